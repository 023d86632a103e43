// The RTF reader on small hand-written documents: one case per feature,
// each showing the formats the document must carry.
#include "document_probe.h"
#include "richtext/rtf_reader.h"
#include "richtext/text_properties.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace quarvel::richtext;
using quarvel::richtext::testing::FormatAt;
using quarvel::richtext::testing::Read;

namespace {

QTextBlockFormat BlockAt(const QTextDocument& document, const QString& text) {
    return document.find(text).block().blockFormat();
}

std::string Hex(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

} // namespace

TEST(RtfReader, ParagraphsLinesTabsAndSpecialCharacters) {
    auto doc = Read("{\\rtf1\\ansi Hello\\par Wor\\line ld\\tab x\\par "
                    "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\{\\}\\\\}");
    EXPECT_EQ(doc->toPlainText(), QString::fromUtf8("Hello\nWor\nld\tx\n"
                                                    "\u2014\u2013\u2022\u2018\u2019\u201c\u201d"
                                                    " {}\\"));
}

TEST(RtfReader, CharacterFormats) {
    auto doc = Read("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                    "{\\b bold}{\\i italic}{\\ul under}{\\uldb double}{\\strike gone}"
                    "{\\shad shade}{\\cf1 red}{\\highlight2 marked}{\\fs28 big}{\\super up}"
                    "{\\b\\b0 notbold}{\\ul\\ulnone notunder}}");
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("bolditalicunderdoublegoneshaderedmarkedbigup"
                                                 "notboldnotunder"));
    EXPECT_EQ(FormatAt(*doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(*doc, "italic").fontItalic());
    EXPECT_EQ(FormatAt(*doc, "under").underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_TRUE(FormatAt(*doc, "double").boolProperty(kDoubleUnderline));
    EXPECT_TRUE(FormatAt(*doc, "gone").fontStrikeOut());
    EXPECT_TRUE(FormatAt(*doc, "shade").boolProperty(kShadowText));
    EXPECT_EQ(FormatAt(*doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(*doc, "marked").background().color(), QColor(0, 0, 255));
    // 14 pt at 96 dpi.
    EXPECT_EQ(FormatAt(*doc, "big").intProperty(QTextFormat::FontPixelSize), 19);
    EXPECT_EQ(FormatAt(*doc, "up").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_NE(FormatAt(*doc, "notbold").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(*doc, "notunder").underlineStyle(), QTextCharFormat::NoUnderline);
}

TEST(RtfReader, ParagraphFormats) {
    auto doc = Read("{\\rtf1\\ansi\\pard\\qc centred\\par\\pard\\qr right\\par"
                    "\\pard\\qj\\li720\\ri360\\fi-360\\sb240\\sa120 indented\\par"
                    "\\pard\\tx1440\\tqr\\tx2880 a\\tab b\\par\\pard\\sl-480 exact\\par"
                    "\\pard\\sl360\\slmult1 multiple\\par}");
    EXPECT_EQ(BlockAt(*doc, "centred").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(BlockAt(*doc, "right").alignment() & Qt::AlignRight);
    const QTextBlockFormat indented = BlockAt(*doc, "indented");
    EXPECT_TRUE(indented.alignment() & Qt::AlignJustify);
    EXPECT_EQ(indented.leftMargin(), 48);
    EXPECT_EQ(indented.rightMargin(), 24);
    EXPECT_EQ(indented.textIndent(), -24);
    EXPECT_EQ(indented.topMargin(), 16);
    EXPECT_EQ(indented.bottomMargin(), 8);
    const QList<QTextOption::Tab> tabs = BlockAt(*doc, "a\tb").tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0].position, 96);
    EXPECT_EQ(tabs[1].position, 192);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
    EXPECT_EQ(BlockAt(*doc, "exact").lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_EQ(BlockAt(*doc, "exact").lineHeight(), 32);
    EXPECT_EQ(BlockAt(*doc, "multiple").lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_EQ(BlockAt(*doc, "multiple").lineHeight(), 150);
    // The last paragraph needs no mark: it takes the format of the document's end.
    auto last = Read("{\\rtf1\\ansi\\qc\\li720 only}");
    EXPECT_EQ(BlockAt(*last, "only").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(BlockAt(*last, "only").leftMargin(), 48);
}

TEST(RtfReader, FontTableMapsWindowsFamilies) {
    auto doc = Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
                    "Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}plain {\\f1 serif}{\\f2 mono}"
                    "{\\f9 unknown}}");
    EXPECT_EQ(FormatAt(*doc, "plain").fontFamilies().toStringList(),
              QStringList{"Liberation Sans"});
    EXPECT_EQ(FormatAt(*doc, "serif").fontFamilies().toStringList(),
              QStringList{"Liberation Serif"});
    EXPECT_EQ(FormatAt(*doc, "mono").fontFamilies().toStringList(), QStringList{"Liberation Mono"});
    EXPECT_TRUE(FormatAt(*doc, "unknown").fontFamilies().toStringList().isEmpty());
}

TEST(RtfReader, SymbolFontBytesAreSymbols) {
    // Word's bullets and Greek in the Symbol font; \u characters stay as written.
    auto doc = Read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                    "{\\f1 \\'b7 abg\\'a5\\u8364?\\'80}\\f0 abg}");
    EXPECT_EQ(doc->toPlainText(),
              QString::fromUtf8("\u2022 \u03b1\u03b2\u03b3\u221e\u20ac\uf080abg"));
}

TEST(RtfReader, UnicodeWithFallbacksAndHexBytes) {
    // \uc1: one fallback character after each \u; \uc2 two; \uc0 none.
    auto doc = Read("{\\rtf1\\ansi a\\u8364?b{\\uc2\\u1046\\'c6\\'c6c}\\uc0\\u1071 d\\'e9"
                    "\\u-3913?}");
    EXPECT_EQ(doc->toPlainText(), QString::fromUtf8("a\u20acb\u0416c\u042fd\u00e9\uf0b7?"));
}

TEST(RtfReader, SkippedDestinationsAndUnknownWords) {
    auto doc = Read("{\\rtf1\\ansi{\\*\\generator Writer;}{\\stylesheet{\\s1 Heading;}}"
                    "{\\info{\\title T}}{\\*\\unknowndest hidden}{\\header head}"
                    "\\madeupword12 shown{\\*\\panose 0102}\\par}");
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("shown\n"));
}

TEST(RtfReader, HiddenTextAfterDoubleUnderlineIsTheLinkTarget) {
    auto doc = Read("{\\rtf1\\ansi before \\uldb Click\\v GotoPage \"x\"\\'b6Beep\\plain  after "
                    "{\\v dropped}end}");
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("before Click after end"));
    const QTextCharFormat link = FormatAt(*doc, "Click");
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QString::fromUtf8("GotoPage \"x\"\u00b6Beep"));
    EXPECT_TRUE(FormatAt(*doc, "after").anchorHref().isEmpty());
}

TEST(RtfReader, HyperlinkFieldsAndBookmarks) {
    auto doc = Read("{\\rtf1\\ansi {\\*\\bkmkstart top}{\\*\\bkmkend top}Title\\par "
                    "{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\ul "
                    "site}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt back}}"
                    " end{\\*\\bkmkstart last}}");
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("Title\nsite and back end"));
    EXPECT_EQ(FormatAt(*doc, "site").anchorHref(), QStringLiteral("http://example.com/"));
    EXPECT_EQ(FormatAt(*doc, "back").anchorHref(), QStringLiteral(":top"));
    EXPECT_TRUE(FormatAt(*doc, " end").anchorHref().isEmpty());
    QTextCursor first(doc.get());
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().anchorNames(), QStringList{"top"});
    QTextCursor last(doc.get());
    last.movePosition(QTextCursor::End);
    EXPECT_EQ(last.charFormat().anchorNames(), QStringList{"last"});
}

TEST(RtfReader, TablesBecomeOneTextTable) {
    auto doc =
        Read("{\\rtf1\\ansi before\\par"
             "\\trowd\\cellx1440\\cellx4320\\pard\\intbl a1\\cell b1\\cell\\row"
             "\\trowd\\cellx1440\\cellx4320\\pard\\intbl a2\\par\\cell b2\\cell c2\\cell\\row"
             "\\pard after\\par}");
    QTextTable* table = nullptr;
    for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
        table = qobject_cast<QTextTable*>(frame);
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3); // the third cell of row 2 widens the table
    const auto cellText = [&](int row, int column) {
        QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
        cursor.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), "a1");
    EXPECT_EQ(cellText(0, 1), "b1");
    EXPECT_EQ(cellText(1, 0), "a2");
    EXPECT_EQ(cellText(1, 2), "c2");
    EXPECT_EQ(table->format().columnWidthConstraints().value(1).rawValue(), 192);
    EXPECT_TRUE(doc->toPlainText().startsWith("before"));
    EXPECT_TRUE(doc->toPlainText().contains("after"));
}

namespace {

QImage Sample() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    return image;
}

int ImageCount(const QTextDocument& document, QSize* size = nullptr) {
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                ++count;
                const QTextImageFormat image = format.toImageFormat();
                const QVariant resource =
                    document.resource(QTextDocument::ImageResource, QUrl(image.name()));
                EXPECT_FALSE(resource.value<QImage>().isNull());
                if (size) {
                    *size =
                        QSize(static_cast<int>(image.width()), static_cast<int>(image.height()));
                }
            }
        }
    }
    return count;
}

} // namespace

TEST(RtfReader, PicturesOfEveryBlipKind) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Sample().save(&buffer, "PNG");
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    Sample().save(&jpegBuffer, "JPEG");
    QByteArray bmp;
    QBuffer bmpBuffer(&bmp);
    bmpBuffer.open(QIODevice::WriteOnly);
    Sample().save(&bmpBuffer, "BMP");
    const QByteArray dib = bmp.mid(14); // a packed DIB is a BMP without its file header
    // A WMF without the placeable header: the standard header, then a
    // window extent, a rectangle and the end record.
    const std::string wmf = "010009000003"
                            "1d0000000000"
                            "00000000"
                            "0000" // header (9 words)
                            "050000000c02"
                            "64006400" // SetWindowExt 100,100
                            "07000000"
                            "1b04"
                            "5a005a000a000a00" // Rectangle 10,10,90,90
                            "030000000000";    // end
    struct Case {
        const char* name;
        std::string blip;
        QSize shown;
    };
    const Case cases[] = {
        {"png", "\\pngblip\\picw4\\pich3 " + Hex(png), QSize(4, 3)},
        {"jpeg", "\\jpegblip\\picw4\\pich3\\picwgoal120\\pichgoal90 " + Hex(jpeg), QSize(8, 6)},
        {"dib", "\\dibitmap0\\picw4\\pich3\\picscalex200\\picscaley200 " + Hex(dib), QSize(8, 6)},
        {"wmf", "\\wmetafile8\\picw2540\\pich2540\\picwgoal1440\\pichgoal720 " + wmf,
         QSize(96, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Read("{\\rtf1\\ansi a{\\pict" + c.blip + "}b}");
        QSize shown;
        EXPECT_EQ(ImageCount(*doc, &shown), 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(doc->toPlainText().startsWith("a"));
        EXPECT_TRUE(doc->toPlainText().endsWith("b"));
    }
    // \bin data is read as the blip's bytes; \shppict pictures are read and
    // their \nonshppict twins skipped.
    auto binary =
        Read("{\\rtf1\\ansi {\\*\\shppict{\\pict\\pngblip\\bin" + std::to_string(png.size()) + " " +
             png.toStdString() + "}}{\\nonshppict{\\pict\\pngblip " + Hex(png) + "}}}");
    EXPECT_EQ(ImageCount(*binary), 1);
}

// Hostile and damaged documents: the reader keeps what it could read and
// never crashes, overflows or hangs.
TEST(RtfReader, DamagedDocumentsKeepWhatCouldBeRead) {
    std::string deep = "{\\rtf1\\ansi before";
    deep += std::string(100000, '{') + "inside" + std::string(100000, '}');
    deep += " after}";
    struct Case {
        const char* name;
        std::string rtf;
        QString contains;
    };
    const Case cases[] = {
        {"deep groups", deep, "beforeinside after"},
        {"unbalanced open", "{\\rtf1\\ansi {{{{text", "text"},
        {"unbalanced close", "{\\rtf1\\ansi text}}}} more", "text"},
        {"bin past the end", "{\\rtf1\\ansi text{\\pict\\pngblip\\bin999999999 abc", "text"},
        {"huge picw",
         "{\\rtf1\\ansi text{\\pict\\pngblip\\picw2147483647\\pich2147483647"
         "\\picwgoal2147483647\\pichgoal-5 89504e47}",
         "text"},
        {"huge fs", "{\\rtf1\\ansi {\\fs99999999999 big}text}", "bigtext"},
        {"negative fs", "{\\rtf1\\ansi {\\fs-40 small}text}", "smalltext"},
        {"truncated hex", "{\\rtf1\\ansi text\\'", "text"},
        {"truncated hex digit", "{\\rtf1\\ansi text\\'4", "text"},
        {"lone quotes", "{\\rtf1\\ansi text" + std::string(20000, '\\') + "'", "text"},
        {"not a picture", "{\\rtf1\\ansi text{\\pict\\jpegblip 0011223344556677}}", "text"},
        {"huge uc", "{\\rtf1\\ansi \\uc2147483647\\u65 text}", "A"},
        {"huge cellx", "{\\rtf1\\ansi\\trowd\\cellx2147483647\\intbl text\\cell\\row}", "text"},
        {"many cells",
         "{\\rtf1\\ansi\\trowd\\intbl" +
             [] {
                 std::string cells;
                 for (int i = 0; i < 200; ++i) {
                     cells += "c\\cell ";
                 }
                 return cells;
             }() +
             "\\row}",
         "c"},
        {"cell outside a table", "{\\rtf1\\ansi text\\cell\\row\\row\\cell more}", "more"},
        {"long control word", "{\\rtf1\\ansi \\" + std::string(5000, 'a') + " text}", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Read(c.rtf);
        EXPECT_TRUE(doc->toPlainText().contains(c.contains)) << doc->toPlainText().toStdString();
    }
    auto huge = Read("{\\rtf1\\ansi {\\fs99999999999 big}}");
    EXPECT_EQ(FormatAt(*huge, "big").intProperty(QTextFormat::FontPixelSize), 2184); // 1,638 pt
}

TEST(RtfReader, LongTablesContinueAsFurtherTables) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int row = 0; row < 2000; ++row) {
        rtf += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl r" + std::to_string(row) +
               "\\cell x\\cell\\row";
    }
    rtf += "\\pard end}";
    auto doc = Read(rtf);
    EXPECT_TRUE(doc->toPlainText().contains("r1999"));
    EXPECT_TRUE(doc->toPlainText().endsWith("end"));
}
