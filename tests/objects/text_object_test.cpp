// Text objects: their keys and margins, the viewer while the page is
// current, variables as live fields, links through deferred events, enter
// and leave, the page showing through, and the find dialog's search.
#include "objects/text_object.h"
#include "rich_text_fixture.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

namespace quarvel::objects {
namespace {

using Texts = RichTextObjects;

TEST_F(Texts, KeysAndTheViewerInsideItsMargins) {
    auto* text =
        Make<TQuarvelText>(ObjectType::Text, {"TEXT=Hi", "HMARGIN=7", "VMARGIN=5", "LINEWIDTH=2"});
    EXPECT_EQ(text->HorzMargin(), 7);
    EXPECT_EQ(text->VertMargin(), 5);
    EXPECT_FALSE(text->applyKey(pubdef::DecodeKeyLine("FILENAME=a.txt")));
    EXPECT_EQ(text->WPLabel(), nullptr); // no viewer before its page is entered
    Send(OM_PAGEENTER);
    ASSERT_NE(text->WPLabel(), nullptr);
    EXPECT_EQ(text->WPLabel()->geometry(), QRect(9, 7, 200 - 18, 100 - 14));
    text->setHorzMargin(-3); // a negative margin counts as none
    EXPECT_EQ(text->WPLabel()->geometry(), QRect(2, 7, 196, 86));
    EXPECT_EQ(text->PlainText(), "Hi");
    Send(OM_PAGELEAVE);
    EXPECT_EQ(text->WPLabel(), nullptr);
}

TEST_F(Texts, VariablesShowTheirValuesAndFollowChanges) {
    host.values = {{"[NAME]", "Bob"}, {"[INNER]", "Name"}};
    auto* text = Make<TQuarvelText>(
        ObjectType::Text, {"TEXT={\\rtf1\\ansi Hello [Name] and {\\b [[Inner]]}, [Unset].}"});
    Send(OM_PAGEENTER);
    EXPECT_EQ(text->PlainText(), "Hello Bob and Bob, .");
    host.setVariable("Name", "Alice");
    EXPECT_EQ(text->PlainText(), "Hello Alice and Alice, .");
    host.setVariable("Unset", "now set");
    EXPECT_EQ(text->PlainText(), "Hello Alice and Alice, now set.");
    // The bold field keeps its run's format.
    const QTextCursor found = text->WPLabel()->document()->find("Alice", 12);
    EXPECT_EQ(found.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(Texts, PlainTextTakesTheObjectsFontAndColour) {
    auto* text = Make<TQuarvelText>(ObjectType::Text, {"TEXT=Plain words", "FONT=Times New Roman",
                                                       "FONTSIZE=12", "TEXTCOLOR=255"});
    Send(OM_PAGEENTER);
    const QFont font = text->WPLabel()->document()->defaultFont();
    EXPECT_EQ(font.family(), "Liberation Serif");
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_EQ(text->WPLabel()->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(Texts, ClickedLinksRunTheirScriptAfterTheClick) {
    host.settings.linkColor = 0x00FF00; // green
    auto* text = Make<TQuarvelText>(
        ObjectType::Text,
        {"TEXT={\\rtf1\\ansi\\fs40 \\uldb Go\\v GotoPage \"x\"\\'b6Beep\\plain  on}"});
    Send(OM_PAGEENTER);
    TSpecialWPRichText* viewer = text->WPLabel();
    QTextCursor first(viewer->document());
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().foreground().color(), QColor(0, 255, 0));
    const QPoint link = viewer->cursorRect(first).center() - QPoint(4, 0);
    Click(viewer->viewport(), link);
    EXPECT_TRUE(sink.calls.empty()); // deferred until the click has been handled
    QApplication::processEvents();
    EXPECT_EQ(sink.calls, std::vector<std::string>{"link o GotoPage \"x\"\xB6"
                                                   "Beep"});
    sink.calls.clear();
    QTextCursor plain(viewer->document());
    plain.setPosition(4);
    Click(viewer->viewport(), viewer->cursorRect(plain).center());
    QApplication::processEvents();
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(Texts, EnterAndLeaveWaitForStartUpAndIgnoreTheViewer) {
    auto* text = Make<TQuarvelText>(ObjectType::Text, {"TEXT=x"});
    Send(OM_PAGEENTER);
    host.starting = true;
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(text, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(sink.calls.empty());
    host.starting = false;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(text, &leave);
    QApplication::sendEvent(text, &enter);
    QApplication::sendEvent(text, &enter); // already inside: no second enter
    QApplication::processEvents();
    // The pointer was inside since start-up: it leaves, then enters again.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"exit o", "enter o"}));
}

TEST_F(Texts, TransparentTextShowsThePageBeneath) {
    page.setAutoFillBackground(true);
    QPalette red;
    red.setColor(QPalette::Window, Qt::red);
    page.setPalette(red);
    auto* text = Make<TQuarvelText>(
        ObjectType::Text,
        {"TEXT={\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}\\cf1\\fs48 WWW}", "FILLPATTERN=1",
         "LINEWIDTH=0"},
        QRect(20, 20, 200, 60));
    Send(OM_PAGEENTER);
    const QImage shot = page.grab().toImage();
    int blue = 0;
    int other = 0;
    for (int y = 20; y < 80; ++y) {
        for (int x = 20; x < 220; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 100) {
                ++blue;
            } else if (c.red() < 200 || c.green() > 60) {
                ++other; // neither text nor the page: a fill would show here
            }
        }
    }
    EXPECT_GT(blue, 100);
    EXPECT_LT(other, blue); // only the text's smoothed edges are mixed
    EXPECT_EQ(shot.pixelColor(210, 70), QColor(Qt::red));
    (void)text;
}

TEST_F(Texts, FindLoadsATextOfAnotherPageAndGivesItBack) {
    auto* text = Make<TQuarvelText>(
        ObjectType::Text,
        {"TEXT={\\rtf1\\ansi First line\\par Second \\uldb link\\v Beep\\plain  line}"});
    SearchableObject& search = *text;
    EXPECT_FALSE(search.findText("NOWHERE", -1).has_value());
    EXPECT_EQ(text->WPLabel(), nullptr); // released again: its page is not current
    const auto match = search.findText("LINE", -1);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->position, 6);
    ASSERT_NE(text->WPLabel(), nullptr); // kept for the highlight
    const auto next = search.findText("LINE", match->position);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->position, 23);
    EXPECT_FALSE(search.findText("BEEP", -1).has_value()); // a link's script is no text
    const std::vector<const std::string*> scripts = search.searchedScripts();
    ASSERT_EQ(scripts.size(), 3u); // the link's script, then enter and exit actions
    EXPECT_EQ(*scripts[0], "Beep");
    EXPECT_TRUE(search.highlightMatch(*next));
    EXPECT_EQ(text->WPLabel()->textCursor().selectedText(), "line");
    search.clearHighlight();
    EXPECT_FALSE(text->WPLabel()->textCursor().hasSelection());
}

} // namespace
} // namespace quarvel::objects
