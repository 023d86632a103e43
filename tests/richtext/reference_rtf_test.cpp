// The reader against RTF that independent writers made: pandoc's RTF of a
// markdown text, and RTF in the code pages 1250, 1251 and 932 whose bytes
// iconv wrote. Plain text and chosen formats are compared with the source.
// Without the tools the cases skip and say which one is missing.
#include "document_probe.h"
#include "richtext/rtf_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace quarvel::richtext;
using quarvel::richtext::testing::FormatAt;

namespace {

// Runs `program` with `input` on standard input; nullopt when it cannot run.
std::optional<QByteArray> RunTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        return std::nullopt;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

const char kMarkdown[] = R"(# Chapter One

A paragraph with **bold words** and *italic words* and a [link to docs](http://example.com/docs).

## Section Two

- first item
- second item

1. numbered one
2. numbered two

| Name  | Value |
|-------|-------|
| alpha | 1     |
| beta  | 2     |

Accents: café, naïve — “quoted”.
)";

} // namespace

TEST(ReferenceRtf, PandocDocumentReadsAsItsSource) {
    const auto rtf = RunTool("pandoc", {"-s", "-f", "markdown", "-t", "rtf"}, kMarkdown);
    if (!rtf) {
        GTEST_SKIP() << "pandoc is not installed";
    }
    QTextDocument doc;
    ReadRtf(rtf->toStdString(), doc);
    const QString text = doc.toPlainText();
    for (const char* expected :
         {"Chapter One",
          "A paragraph with bold words and italic words and a "
          "link to docs.",
          "Section Two", "\u2022\tfirst item", "\u2022\tsecond item", "1.\tnumbered one",
          "2.\tnumbered two", "Accents: caf\u00e9, na\u00efve \u2014 \u201cquoted\u201d."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    }
    // Headings are bold and larger than the body; words keep their marks.
    EXPECT_EQ(FormatAt(doc, "Chapter").fontWeight(), QFont::Bold);
    EXPECT_GT(FormatAt(doc, "Chapter").intProperty(QTextFormat::FontPixelSize),
              FormatAt(doc, "Section").intProperty(QTextFormat::FontPixelSize));
    EXPECT_EQ(FormatAt(doc, "bold words").fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(doc, "paragraph").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(doc, "italic words").fontItalic());
    EXPECT_FALSE(FormatAt(doc, "bold words").fontItalic());
    EXPECT_EQ(FormatAt(doc, "link to").anchorHref(), QStringLiteral("http://example.com/docs"));
    EXPECT_TRUE(FormatAt(doc, "paragraph").anchorHref().isEmpty());
    // List items hang their bullets: the first line starts left of the rest.
    const QTextBlockFormat item = doc.find("first item").block().blockFormat();
    EXPECT_LT(item.textIndent(), 0);
    EXPECT_GT(item.leftMargin(), 0);
    // The table is a table of 3 rows and 2 columns holding the cells' text.
    QTextTable* table = nullptr;
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        table = table ? table : qobject_cast<QTextTable*>(frame);
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 2);
    const auto cell = [&](int row, int column) {
        QTextCursor c = table->cellAt(row, column).firstCursorPosition();
        c.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
        return c.selectedText();
    };
    EXPECT_EQ(cell(0, 0), "Name");
    EXPECT_EQ(cell(1, 0), "alpha");
    EXPECT_EQ(cell(2, 1), "2");
}

// Text in a Windows code page, written as "\'hh" escapes as Windows RTF
// writers do, the code page named by "\ansicpg" or by the font's charset.
TEST(ReferenceRtf, CodePagesThroughIconv) {
    struct Case {
        const char* encoding;
        int codePage;
        int charset;
        const char* utf8;
    };
    const Case cases[] = {
        {"CP1250", 1250, 238, "P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148"},
        {"CP1251", 1251, 204, "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451"},
        {"CP932", 932, 128, "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const auto bytes = RunTool("iconv", {"-f", "UTF-8", "-t", c.encoding}, c.utf8);
        if (!bytes) {
            GTEST_SKIP() << "iconv is not installed";
        }
        std::string escaped;
        for (const char byte : *bytes) {
            const auto u = static_cast<unsigned char>(byte);
            if (u >= 0x80 || byte == '\\' || byte == '{' || byte == '}') {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", u);
                escaped += hex;
            } else {
                escaped += byte;
            }
        }
        const std::string byCodePage = "{\\rtf1\\ansi\\ansicpg" + std::to_string(c.codePage) +
                                       "{\\fonttbl{\\f0\\fnil Arial;}}\\f0 " + escaped + "}";
        const std::string byCharset = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset" +
                                      std::to_string(c.charset) + " Arial;}{\\f1 Arial;}}\\f0 " +
                                      escaped + "\\par\\f1 plain}";
        QTextDocument first;
        ReadRtf(byCodePage, first);
        EXPECT_EQ(first.toPlainText(), QString::fromUtf8(c.utf8));
        QTextDocument second;
        ReadRtf(byCharset, second);
        EXPECT_EQ(second.toPlainText(), QString::fromUtf8(c.utf8) + "\nplain");
    }
}
