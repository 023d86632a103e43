// Articles: files of every format from the host, names with variables,
// the remembered scroll position, bookmark jumps, Up and Down, copying,
// the font override, and the find dialog's search.
#include "objects/article.h"
#include "rich_text_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quarvel::objects {
namespace {

using Articles = RichTextObjects;

// Sixty lines make the text taller than the viewer, which the scroll tests need. The bookmark
// "End" stands before the last paragraph, and that paragraph holds the link "top" to the bookmark
// "Start".
std::string LongRtf() {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 60; ++i) {
        rtf += "Line " + std::to_string(i) + "\\par ";
    }
    rtf += "{\\*\\bkmkstart End}The end \\uldb top\\v :Start\\plain\\par}";
    return "{\\rtf1\\ansi {\\*\\bkmkstart Start}" + rtf.substr(12);
}

TEST_F(Articles, FilesInEveryFormat) {
    struct Case {
        const char* name;
        std::string content;
        QString shown;
    };
    const Case cases[] = {
        {"a.rtf", "{\\rtf1\\ansi {\\b Rich} text}", "Rich text"},
        {"b.TXT", "^BCaret^b text\r\n", "Caret text \n"}, // the last, empty line ends the paragraph
        {"c.htm", "<p>Html <b>text</b></p>", "Html text"},
        {"d.dat", "Plain\r\ntext", "Plain\ntext"},
        {"missing.rtf", "", ""}, // neither in the archive nor on disk: empty, no message
    };
    // The format follows from the extension in either case, as b.TXT shows: its caret codes are
    // read, while the .dat file comes out as plain text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty content stands for a file the host does not have. The host's files are listed
        // under upper-case names, so the name is converted the same way here.
        if (!c.content.empty()) {
            host.files[platform::CurrentCodePage().upper(c.name)] = c.content;
        }
        auto* article = Make<TQuarvelArticle>(ObjectType::Article,
                                              {("FILENAME=" + std::string(c.name)).c_str()});
        Send(OM_PAGEENTER);
        // The viewer must exist once the page is entered, even for the missing file; the check
        // stops the test before PlainText is asked.
        ASSERT_NE(article->Article(), nullptr);
        EXPECT_EQ(article->PlainText(), c.shown);
        Send(OM_PAGELEAVE);
        // The object goes before the next case makes its own, so each file is read by a fresh
        // article.
        delete article;
    }
}

TEST_F(Articles, ANameWithAVariableLoadsAgainFromTheTop) {
    host.values["[F]"] = "one";
    host.files["ONE.RTF"] = LongRtf();
    host.files["TWO.RTF"] = "{\\rtf1\\ansi Second file}";
    auto* article = Make<TQuarvelArticle>(ObjectType::Article, {"FILENAME=![F].rtf"});
    Send(OM_PAGEENTER);
    EXPECT_EQ(article->ResolvedFile(), "one.rtf"); // one leading "!" goes
    article->Article()->setVerticalPosition(200);
    // Read back and not taken as 200, because the scroll bar limits the position to its maximum.
    // It must be above 0, or keeping it would prove nothing.
    const int scrolled = article->Article()->verticalPosition();
    EXPECT_GT(scrolled, 0);
    // Leaving and entering the page again keeps the position.
    Send(OM_PAGELEAVE);
    EXPECT_EQ(article->SavedTop(), scrolled);
    Send(OM_PAGEENTER);
    EXPECT_EQ(article->Article()->verticalPosition(), scrolled);
    // The change alone loads TWO.RTF; no page message is sent. The saved position belonged to the
    // old text and goes back to 0.
    host.setVariable("F", "two");
    EXPECT_EQ(article->PlainText(), "Second file");
    EXPECT_EQ(article->SavedTop(), 0);
}

TEST_F(Articles, BookmarkJumpsPutTheParagraphAtTheTop) {
    host.files["LONG.RTF"] = LongRtf();
    auto* article = Make<TQuarvelArticle>(ObjectType::Article, {"FILENAME=long.rtf"});
    // Asked before the viewer exists: done once the page is entered.
    article->JumpToBookmark("end");
    Send(OM_PAGEENTER);
    TSpecialWPRichText* viewer = article->Article();
    // Finds the paragraph by its text, so the expected place comes from the document's layout and
    // not from the bookmark code being tested.
    const QTextBlock last =
        viewer->document()->findBlock(viewer->document()->find("The end").position());
    const int top =
        static_cast<int>(viewer->document()->documentLayout()->blockBoundingRect(last).top());
    EXPECT_GT(top, 0);
    // The last paragraph cannot reach the top edge when too little text follows it; the view then
    // stops at the scroll bar's maximum.
    EXPECT_EQ(viewer->verticalPosition(), std::min(top, viewer->verticalScrollBar()->maximum()));
    // A link to ":Start" jumps back and runs no script.
    QTextCursor link(viewer->document());
    // One character into the word, so the cursor's rectangle lies inside the link and not on its
    // edge. The rectangle is in the coordinates of the viewport, which is why the jump to the end
    // has to come before the click.
    link.setPosition(viewer->document()->find("top").selectionStart() + 1);
    Click(viewer->viewport(), viewer->cursorRect(link).center());
    // Runs whatever the click has queued before the position is read.
    QApplication::processEvents();
    EXPECT_EQ(viewer->verticalPosition(), 0);
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(Articles, UpAndDownScrollByALine) {
    host.files["LONG.RTF"] = LongRtf();
    auto* article = Make<TQuarvelArticle>(ObjectType::Article, {"FILENAME=long.rtf"});
    Send(OM_PAGEENTER);
    TSpecialWPRichText* viewer = article->Article();
    // The expected distance is taken from the scroll bar, so the test does not depend on the
    // font's height. Two Downs and one Up from the top leave one step.
    const int step = viewer->verticalScrollBar()->singleStep();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(viewer, &down);
    QApplication::sendEvent(viewer, &down);
    EXPECT_EQ(viewer->verticalPosition(), 2 * step);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(viewer, &up);
    EXPECT_EQ(viewer->verticalPosition(), step);
}

TEST_F(Articles, CopyingLeavesHiddenScriptsBehind) {
    host.values["[WHO]"] = "";
    host.files["C.TXT"] = "Say ^LHello=AlertBox \"a\" \"b\"^l [Who]there\r\n";
    auto* article = Make<TQuarvelArticle>(ObjectType::Article, {"FILENAME=c.txt"});
    Send(OM_PAGEENTER);
    TSpecialWPRichText* viewer = article->Article();
    // Emptied first, so the next check sees only what this copy puts there.
    QApplication::clipboard()->clear();
    viewer->selectAll();
    viewer->copySelection(); // AllowCopy is off: nothing is copied
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    article->setAllowCopy(true);
    EXPECT_TRUE(viewer->textInteractionFlags() & Qt::TextSelectableByMouse);
    viewer->selectAll();
    viewer->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "Say Hello there \n");
    // The clipboard carries the text in several forms. The script behind "Hello" must be missing
    // from the HTML form too, not just from the plain text.
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->html().contains("AlertBox"));
    EXPECT_EQ(article->SelectedText(), "Say Hello there \n");
    article->setAllowCopy(false);
    // Taking the permission away also drops the selection made while it was on.
    EXPECT_FALSE(viewer->textCursor().hasSelection());
}

TEST_F(Articles, OverrideFontPutsEveryRunInTheObjectsFont) {
    // The file sets its own fonts and size, and \fs40 is in half points, so 20 points. Both runs
    // must lose them, whichever font they name.
    host.files["F.RTF"] =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}{\\f1 Arial;}}\\f0\\fs40 mono {\\f1 sans}}";
    auto* article =
        Make<TQuarvelArticle>(ObjectType::Article, {"FILENAME=f.rtf", "OVERRIDEFONT=Yes",
                                                    "FONT=Times New Roman", "FONTSIZE=9"});
    Send(OM_PAGEENTER);
    for (const char* word : {"mono", "sans"}) {
        QTextCursor at(article->Article()->document());
        // A cursor reports the format of the character before it, so the end of the word gives the
        // word's own format.
        at.setPosition(article->Article()->document()->find(word).selectionEnd());
        // The resolved family is compared: Times New Roman is replaced by Liberation Serif here.
        // Nine points are 9 × 96 / 72 = 12 pixels at 96 dots an inch.
        EXPECT_EQ(at.charFormat().font().family(), "Liberation Serif") << word;
        EXPECT_EQ(at.charFormat().font().pixelSize(), 12) << word;
    }
}

TEST_F(Articles, FindLoadsAnArticleOfAnotherPage) {
    host.files["S.RTF"] = "{\\rtf1\\ansi Once upon a time\\par the end}";
    auto* article = Make<TQuarvelArticle>(ObjectType::Article, {"FILENAME=s.rtf"});
    // No OM_PAGEENTER is sent, so the article has no viewer when the search begins and must load
    // the file for it.
    SearchableObject& search = *article;
    // "upon" and "end" are both in the text but in different paragraphs, and "*" does not reach
    // across the break.
    EXPECT_FALSE(search.findText("UPON*END", -1).has_value()); // one paragraph at most
    EXPECT_EQ(article->Article(), nullptr);                    // given back
    const auto match = search.findText("UPON*TIME", -1);
    ASSERT_TRUE(match.has_value());
    // "Once " takes 5 characters, and "upon a time" is 11 long: the match covers what "*" stood
    // for as well.
    EXPECT_EQ(match->position, 5);
    EXPECT_EQ(match->length, 11);
    EXPECT_NE(article->Article(), nullptr); // kept to show the match
}

} // namespace
} // namespace quarvel::objects
