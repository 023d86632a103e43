// Caret-coded text: the RTF it becomes, and what our reader shows of it.
#include "document_probe.h"
#include "richtext/caret_text.h"
#include "richtext/rtf_reader.h"
#include "richtext/text_properties.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

using namespace quarvel::richtext;
using quarvel::richtext::testing::FormatAt;

namespace {

std::unique_ptr<QTextDocument> Convert(std::string_view text, bool wordWrap = true) {
    auto document = std::make_unique<QTextDocument>();
    ReadRtf(ConvertCaretText(text, wordWrap), *document);
    return document;
}

Qt::Alignment AlignmentOf(QTextDocument& document, const QString& text) {
    return document.find(text).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

constexpr std::string_view kPrefix = "\\ql\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20 ";

} // namespace

TEST(CaretText, HeaderAndLinesAsWritten) {
    const std::string rtf = ConvertCaretText("Hello {x}\r\n\r\nA^Bb^b", true);
    const std::string header =
        "{\\rtf1\\ansi\\ansicpg1252\\deflang1033{\\colortbl\\red0\\green0\\blue0;"
        "\\red128\\green0\\blue0;\\red0\\green128\\blue0;\\red128\\green128\\blue0;"
        "\\red0\\green0\\blue128;\\red128\\green0\\blue128;\\red0\\green128\\blue128;"
        "\\red128\\green128\\blue128;\\red192\\green192\\blue192;\\red255\\green0\\blue0;"
        "\\red0\\green255\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue255;"
        "\\red0\\green255\\blue255;\\red255\\green255\\blue0;\\red255\\green255\\blue255;}"
        "\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\tx10080 ";
    EXPECT_EQ(rtf, header + std::string(kPrefix) + "Hello \\{x\\} " + std::string(kPrefix) +
                       "\\par\r\n" + std::string(kPrefix) + "A\\b b\\b0  }");
}

TEST(CaretText, CentringLastsUntilItsEndCode) {
    auto doc = Convert("^CTitle\r\n\r\nBody\r\n\r\n^cLeft\r\n\r\n^GRight\r\nmore ^gstill\r\n\r\n"
                       "after\r\n");
    EXPECT_EQ(AlignmentOf(*doc, "Title"), Qt::AlignHCenter);
    EXPECT_EQ(AlignmentOf(*doc, "Body"), Qt::AlignHCenter);
    EXPECT_EQ(AlignmentOf(*doc, "Left"), Qt::AlignLeft);
    // "g" after text in the paragraph ends right alignment only from the next one.
    EXPECT_EQ(AlignmentOf(*doc, "Right"), Qt::AlignRight);
    EXPECT_EQ(AlignmentOf(*doc, "after"), Qt::AlignLeft);
    EXPECT_EQ(doc->toPlainText(), "Title \nBody \nLeft \nRight more still \nafter \n");
}

TEST(CaretText, CharacterCodes) {
    auto doc = Convert("^F14x^fy ^Bbold^b ^Iit^i ^Uund^u ^Xgone^x ^P9red^p ^T12tab ^Zdrop "
                       "^^caret end^");
    // The blank that joins lines follows the last caret, so it is a code.
    EXPECT_EQ(doc->toPlainText(), "xy bold it und gone red \ttab drop ^caret end");
    EXPECT_EQ(FormatAt(*doc, "x").intProperty(QTextFormat::FontPixelSize), 19); // 14 pt
    EXPECT_EQ(FormatAt(*doc, "y").intProperty(QTextFormat::FontPixelSize), 13); // 10 pt
    EXPECT_EQ(FormatAt(*doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(*doc, "it").fontItalic());
    EXPECT_EQ(FormatAt(*doc, "und").underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_TRUE(FormatAt(*doc, "gone").fontStrikeOut());
    EXPECT_EQ(FormatAt(*doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(FormatAt(*doc, "tab").foreground().style() != Qt::NoBrush);
}

TEST(CaretText, SizesStayWithinWhatAFontCanBe) {
    auto doc = Convert("^F-5small ^F99999999999big ^F0zero");
    EXPECT_EQ(FormatAt(*doc, "small").intProperty(QTextFormat::FontPixelSize), 1);
    EXPECT_EQ(FormatAt(*doc, "big").intProperty(QTextFormat::FontPixelSize), 2184);
    EXPECT_EQ(FormatAt(*doc, "zero").intProperty(QTextFormat::FontPixelSize), 1);
    EXPECT_NE(ConvertCaretText("^F-5x", true).find("\\fs2 "), std::string::npos);
}

TEST(CaretText, LinksHideTheirScriptAndSplitItAtBars) {
    auto doc = Convert("see ^LClick=AlertBox \"a|b\" \"c\"|GotoPage \"p\"^l after");
    EXPECT_EQ(doc->toPlainText(), "see Click after ");
    const QTextCharFormat link = FormatAt(*doc, "Click");
    EXPECT_TRUE(link.boolProperty(kDoubleUnderline));
    // The bar inside quotes stays; the one outside becomes the line separator.
    EXPECT_EQ(link.anchorHref(), QString::fromUtf8("AlertBox \"a|b\" \"c\"\u00b6GotoPage \"p\""));
    EXPECT_TRUE(FormatAt(*doc, "after").anchorHref().isEmpty());
}

TEST(CaretText, BookmarkNamesCannotBreakTheDocument) {
    // A name holding RTF's own characters is escaped; a stray end code does
    // not close the document.
    auto doc = Convert("^Msec{2}\\^mText here^m and more\r\nnext line");
    EXPECT_EQ(doc->toPlainText(), "Text here and more next line ");
    QTextCursor at(doc.get());
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().anchorNames(), QStringList{"sec{2}\\"});
}

TEST(CaretText, WithoutWordWrapEveryLineIsAParagraph) {
    auto doc = Convert("one\r\ntwo\r\n\r\nthree", false);
    EXPECT_EQ(doc->toPlainText(), "one\ntwo\n\nthree ");
}

TEST(CaretText, LongLinesAndLineFeedsAloneLoseNothing) {
    const std::string longLine(kCaretLineLimit + 100, 'a');
    auto doc = Convert(longLine + "\nsecond");
    EXPECT_EQ(doc->toPlainText().count('a'), static_cast<int>(longLine.size()));
    EXPECT_TRUE(doc->toPlainText().endsWith("second "));
}
