// Operations on loaded documents: bookmarks, links, the finder with its
// wildcard, merge fields with nested references, and the format detection.
#include "document_probe.h"
#include "richtext/caret_text.h"
#include "richtext/document_loader.h"
#include "richtext/document_text.h"
#include "richtext/rtf_reader.h"

#include <QTextDocument>
#include <gtest/gtest.h>
#include <map>

using namespace quarvel::richtext;
using quarvel::richtext::testing::Read;

TEST(DocumentText, BookmarksAndLinkTargets) {
    auto doc = Read(ConvertCaretText("Intro ^LJump=:Part Two^l and ^LRun=Beep|Beep^l\r\n\r\n"
                                     "^MPart Two^mSecond part\r\n",
                                     true));
    const auto bookmark = FindBookmark(*doc, "part two"); // without regard to case
    ASSERT_TRUE(bookmark.has_value());
    EXPECT_EQ(*bookmark, doc->toPlainText().indexOf("Second"));
    EXPECT_FALSE(FindBookmark(*doc, "Part Three").has_value());
    EXPECT_EQ(LinkTargets(*doc),
              (std::vector<QString>{":Part Two", QString::fromUtf8("Beep\u00b6Beep")}));
}

TEST(DocumentText, FinderComparesWithoutCaseAndTakesOneWildcardPerParagraph) {
    auto doc = Read("{\\rtf1\\ansi The Apple tree\\par apple pie and apricot jam\\par apr\\par "
                    "il}");
    struct Case {
        const char* text;
        int from;
        int position; // -1: no match
        int length;
    };
    const Case cases[] = {
        {"APPLE", 0, 4, 5},     {"APPLE", 5, 15, 5}, {"APPLE", 16, -1, 0},
        {"AP*JAM", 0, 15, 25},  // from "apple" to "jam", in the second paragraph
        {"TREE*JAM", 0, -1, 0}, // the wildcard never crosses a paragraph
        {"APR*IL", 0, -1, 0},   {"", 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto match = FindInDocument(*doc, QString::fromUtf8(c.text), c.from);
        if (c.position < 0) {
            EXPECT_FALSE(match.has_value());
            continue;
        }
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->position, c.position);
        EXPECT_EQ(match->length, c.length);
    }
}

TEST(DocumentText, MergeFieldsShowVariablesAndFollowTheirChanges) {
    std::map<QString, QString> variables{{"[NAME]", "Bob"}, {"[P]", "NAME"}};
    const FieldValue value = [&](const QString& reference) {
        // As the variable store substitutes: inner references first.
        QString resolved = reference;
        if (resolved == "[[P]]") {
            resolved = "[" + variables["[P]"] + "]";
        }
        return variables[resolved.toUpper()];
    };
    auto doc = Read("{\\rtf1\\ansi Hello [Name], {\\b [[P]]} and [Missing]. "
                    "\\uldb link [Name]\\v GotoPage \"[Name]\"\\plain  [unclosed\\par}");
    MarkVariables(*doc, value);
    EXPECT_EQ(doc->toPlainText(),
              QString::fromUtf8("Hello Bob, Bob and \u200b. link [Name] [unclosed\n"));
    EXPECT_TRUE(HasFieldFor(*doc, "[NAME]"));
    EXPECT_TRUE(HasFieldFor(*doc, "[P]"));
    EXPECT_FALSE(HasFieldFor(*doc, "[OTHER]"));
    EXPECT_EQ(CopiedText(doc->toPlainText()).count(QChar(0x200b)), 0);

    variables["[NAME]"] = "Alice";
    variables["[MISSING]"] = "found";
    RefreshFields(*doc, value);
    EXPECT_EQ(doc->toPlainText(), "Hello Alice, Alice and found. link [Name] [unclosed\n");
    // A value spanning lines stays in its paragraph.
    variables["[NAME]"] = "two\r\nlines";
    RefreshFields(*doc, value);
    EXPECT_EQ(doc->blockCount(), 2);
    // Marking twice makes no second field of a field's text.
    variables["[NAME]"] = "[NAME]";
    RefreshFields(*doc, value);
    MarkVariables(*doc, value);
    EXPECT_TRUE(doc->toPlainText().startsWith("Hello [NAME], [NAME]"));
}

TEST(DocumentLoader, FormatsByExtensionAndContent) {
    struct Case {
        std::string bytes;
        const char* name;
        bool caretByExtension;
        DocumentKind kind;
    };
    const Case cases[] = {
        {"{\\rtf1 x}", "a.rtf", true, DocumentKind::Rtf},
        {"  {\\rtf1 x}", "a.doc", true, DocumentKind::Rtf},
        {"{\\rtf1 x}", "A.TXT", true, DocumentKind::CaretText},
        {"^Bbold", "notes.Txt", true, DocumentKind::CaretText},
        {"^Bbold", "notes.txt", false, DocumentKind::PlainText},
        {"<p>hi</p>", "page.HTM", true, DocumentKind::Html},
        {"<!DOCTYPE html><p>hi</p>", "page.dat", true, DocumentKind::Html},
        {"just text", "readme", true, DocumentKind::PlainText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectDocumentKind(c.bytes, c.name, c.caretByExtension), c.kind);
    }
    QTextDocument html;
    LoadDocument("<html><body><p>caf\xc3\xa9 <a href=\"Beep\">go</a></p></body></html>",
                 DocumentKind::Html, true, html);
    EXPECT_EQ(html.toPlainText(), QString::fromUtf8("caf\u00e9 go"));
    EXPECT_EQ(LinkTargets(html), std::vector<QString>{"Beep"});
    QTextDocument plain;
    LoadDocument("line one\r\nline \xe9", DocumentKind::PlainText, true, plain);
    EXPECT_EQ(plain.toPlainText(), QString::fromUtf8("line one\nline \u00e9"));
    QTextDocument cyrillic;
    LoadDocument("\xc4\xe0", DocumentKind::PlainText, true, cyrillic, 1251);
    EXPECT_EQ(cyrillic.toPlainText(), QString::fromUtf8("\u0414\u0430"));
}
