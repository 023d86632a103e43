// Edit fields: the reader's typing and the variable both ways, masks,
// length, case, password, multiple lines, drops and find.
#include "input_test_support.h"
#include "objects/edit_field.h"
#include "objects/edit_field_layout.h"

#include <QDropEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

using testing::InputPage;
using testing::Type;
using testing::TypeText;

// Puts edit fields on a test page and checks both directions between the reader and the variable.
// A typed key changes the widget, then the variable, then runs the change action; a value set by a
// script goes to the widget and runs no action. The page's host keeps the variables and the
// field's writes, and its sink logs the actions with the value they saw. Later tests apply the
// same path to line breaks, limits, masks and drops, and they start the page before typing or
// setting variables. The layout test needs no page, since it only computes rectangles.
TEST(EditField, EveryKeystrokeWritesTheVariableThenRunsTheAction) {
    InputPage p;
    auto* edit =
        p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=E", "VARNAME=E", "W=120", "H=24"});
    p.start();
    edit->LineEdit()->setFocus();
    TypeText(edit->LineEdit(), "abc");
    EXPECT_EQ(p.host.writes, (std::vector<std::string>{"[E]=a", "[E]=ab", "[E]=abc"}));
    // Each action ran after its keystroke, seeing the value written.
    EXPECT_EQ(p.sink.calls,
              (std::vector<std::string>{"change E a", "change E ab", "change E abc"}));
}

TEST(EditField, AScriptsValueIsShownWithoutTheAction) {
    InputPage p;
    auto* edit = p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=E", "VARNAME=E"});
    p.start();
    // The lower-case name still reaches the field bound to "E".
    p.host.setVar("e", "xyz");
    // Lets posted events run first, so an empty action log means that no action ran, not that one
    // is still waiting.
    QApplication::processEvents();
    EXPECT_EQ(edit->LineEdit()->text(), "xyz");
    EXPECT_EQ(edit->LineEdit()->cursorPosition(), 3);
    EXPECT_TRUE(p.sink.calls.empty());
    // A script's own setVar is not logged as a write, so an entry here would mean that the field
    // had echoed the value back.
    EXPECT_TRUE(p.host.writes.empty());

    // Long values are cut to what an edit holds, whatever their size.
    p.host.setVar("E", std::string(70000, 'q'));
    EXPECT_EQ(edit->EditText().size(), 60000u);
    // 10 << 20 is 10,485,760 characters, again cut to 60000. The new letter shows that the text
    // was really replaced.
    p.host.setVar("E", std::string(10 << 20, 'w'));
    EXPECT_EQ(edit->EditText(), std::string(60000, 'w'));
    EXPECT_TRUE(p.sink.calls.empty());
}

TEST(EditField, StartWritesTheInitialTextWithoutTheAction) {
    InputPage p;
    auto* edit =
        p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=E", "VARNAME=E", "TEXT=[x]hi"});
    // The start message is sent by hand here because the flag has to stay set during the broadcast
    // and while the events it posted are run.
    p.host.starting = true;
    ObjectMessage start;
    start.id = OM_START;
    BroadcastObjectMessage(&p.page, start);
    QApplication::processEvents();
    p.host.starting = false;
    EXPECT_EQ(edit->EditText(), "[x]hi"); // as written: no substitution
    EXPECT_EQ(p.host.values["[E]"], "[x]hi");
    EXPECT_TRUE(p.sink.calls.empty());
}

TEST(EditField, MultipleLinesKeepCrLfInTheVariableAndLfOnScreen) {
    InputPage p;
    auto* edit = p.make<TQuarvelEditField>(
        ObjectType::EditField, {"NAME=M", "VARNAME=M", "EDITMULTILINE=Yes", "W=200", "H=80"});
    p.start();
    // Stops the test here if the field has no multi-line editor, since the lines below use the
    // pointer.
    ASSERT_NE(edit->TextEdit(), nullptr);
    // Mixes all three kinds of line break. "\r\n" has to count as one; taken as two it would put
    // an empty line before "four".
    p.host.setVar("M", "one\rtwo\nthree\r\nfour");
    EXPECT_EQ(edit->TextEdit()->toPlainText(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(edit->EditText(), "one\r\ntwo\r\nthree\r\nfour");
    edit->TextEdit()->setFocus();
    edit->TextEdit()->moveCursor(QTextCursor::End);
    // Return arrives as a bare "\r", yet the variable gets "\r\n" before the "5".
    Type(edit->TextEdit(), Qt::Key_Return, "\r");
    TypeText(edit->TextEdit(), "5");
    EXPECT_EQ(p.host.values["[M]"], "one\r\ntwo\r\nthree\r\nfour\r\n5");
}

TEST(EditField, LengthCaseAndPassword) {
    InputPage p;
    auto* limited = p.make<TQuarvelEditField>(ObjectType::EditField,
                                              {"NAME=L", "VARNAME=L", "EDITLEN=4", "EDITCASE=1"});
    auto* huge = p.make<TQuarvelEditField>(ObjectType::EditField,
                                           {"NAME=H", "VARNAME=H", "EDITLEN=2000000000"});
    auto* secret = p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=P", "EDITPASSWORD=Yes"});
    // Qt's multi-line editors have no maximum length of their own, unlike QLineEdit, so the limit
    // of 3 has to be enforced by the field.
    auto* lines = p.make<TQuarvelEditField>(
        ObjectType::EditField, {"NAME=ML", "VARNAME=ML", "EDITMULTILINE=Yes", "EDITLEN=3"});
    p.start();
    TypeText(limited->LineEdit(), "abcdef");
    EXPECT_EQ(p.host.values["[L]"], "ABCD");
    EXPECT_EQ(huge->MaxLength(), kEditTextLimit);
    EXPECT_EQ(secret->LineEdit()->echoMode(), QLineEdit::Password);
    TypeText(lines->TextEdit(), "xyz12");
    EXPECT_EQ(p.host.values["[ML]"], "xyz");
}

TEST(EditField, MaskedTypingStoresTheMasksText) {
    InputPage p;
    auto* edit = p.make<TQuarvelEditField>(ObjectType::EditField,
                                           {"NAME=Z", "VARNAME=Z", "EDITMASK=(999) 000;0;_"});
    p.start();
    EXPECT_EQ(edit->LineEdit()->text(), "(___) ___");
    edit->LineEdit()->setFocus();
    // Typing starts at the front wherever focusing left the cursor. Position 0 holds the literal
    // "(", which the first digit skips.
    edit->LineEdit()->setCursorPosition(0);
    TypeText(edit->LineEdit(), "12x3456");
    EXPECT_EQ(edit->LineEdit()->text(), "(123) 456");
    // The "0" in the mask's second field leaves the literals out, so "(123) 456" is stored as
    // "123456". The typed "x" fitted no digit position and was dropped.
    EXPECT_EQ(p.host.values["[Z]"], "123456");
    Type(edit->LineEdit(), Qt::Key_Backspace);
    // Backspace blanks the last digit, and the trailing blank is not stored.
    EXPECT_EQ(p.host.values["[Z]"], "12345");
    // A script's value shows through the mask.
    p.host.setVar("Z", "98");
    EXPECT_EQ(edit->LineEdit()->text(), "(98_) ___");
}

TEST(EditField, LeavingAnUnfinishedMaskSetsLastErrorAndEscRestores) {
    InputPage p;
    // All three digits are required, so "12" leaves the text incomplete and the field may not be
    // left.
    auto* edit = p.make<TQuarvelEditField>(ObjectType::EditField,
                                           {"NAME=Z", "VARNAME=Z", "EDITMASK=000;1;_"});
    auto* other = p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=O", "Y=40"});
    p.start();
    edit->LineEdit()->setFocus();
    edit->LineEdit()->setCursorPosition(0);
    TypeText(edit->LineEdit(), "12");
    other->LineEdit()->setFocus(Qt::TabFocusReason);
    // Lets posted events run before the checks, so a focus change that was queued has taken place.
    QApplication::processEvents();
    EXPECT_EQ(p.host.values["[LASTERROR]"], "Invalid input value. Use ESC to abandon changes.");
    EXPECT_TRUE(edit->LineEdit()->hasFocus());

    EXPECT_TRUE(AbandonUnfinishedMaskedEdit(QApplication::focusWidget()));
    EXPECT_EQ(edit->LineEdit()->text(), "___");
    // Esc brings back the empty text. With "1" in the second field blanks are stored as spaces, so
    // the variable holds three of them, not an empty string.
    EXPECT_EQ(p.host.values["[Z]"], "   ");
    // Nothing left to abandon: Esc goes on to the window.
    EXPECT_FALSE(AbandonUnfinishedMaskedEdit(QApplication::focusWidget()));

    // A complete text leaves freely.
    p.host.values.erase("[LASTERROR]");
    TypeText(edit->LineEdit(), "123");
    other->LineEdit()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(other->LineEdit()->hasFocus());
    EXPECT_EQ(p.host.values.count("[LASTERROR]"), 0u);
}

TEST(EditField, DroppedTextGoesInAtTheDropPointWhileThePageIsCurrent) {
    InputPage p;
    auto* edit =
        p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=D", "VARNAME=D", "W=300", "H=24"});
    p.start();
    const std::string text(300, 'a');
    p.host.setVar("D", text);
    MaskedLineEdit* line = edit->LineEdit();
    line->end(false);
    (void)line->grab(); // painted, so scrolled to its end
    const QPoint point(line->width() - 40, line->height() / 2);
    const int at = line->cursorPositionAt(point);
    // The view is scrolled to its end, so this point lies late in the 300 letters. A position
    // worked out without the scroll would be far smaller.
    ASSERT_GT(at, 255);

    QMimeData data;
    data.setText("XY");
    // A drag reaches its target only when the target takes it on entering.
    const auto drag = [&] {
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        return enter.isAccepted();
    };
    EXPECT_FALSE(drag()); // the page was not entered

    ObjectMessage enter;
    enter.id = OM_PAGEENTER;
    // Sent to this field alone rather than broadcast; it is what makes the same drag acceptable.
    edit->objectMessage(enter);
    ASSERT_TRUE(drag());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop inserts and replaces nothing: the letters on both sides of the position are kept,
    // and the variable is written as with typing.
    EXPECT_EQ(p.host.values["[D]"], text.substr(0, at) + "XY" + text.substr(at));
}

TEST(EditField, FindMatchesTheWholeText) {
    InputPage p;
    auto* edit = p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=F", "TEXT=Hello World"});
    p.start();
    const auto match = edit->findText("WORLD", -1);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->position, -1);
    // Continues one past the match at -1. The field counts as a single match, so a search from 0
    // finds nothing and a repeated search comes to an end.
    EXPECT_FALSE(edit->findText("WORLD", -1 + 1));
    EXPECT_FALSE(edit->findText("MOON", -1));
}

TEST(EditFieldLayout, SingleLineSitsInsideTheOutline) {
    // 120 x 24 with a 1-pixel outline and a 13-pixel text: 4 in from the
    // outline, centred on the area's height, one pixel higher than the text.
    EXPECT_EQ(SingleLineEditRect({120, 24}, 1, 13), QRect(6, 5, 111, 14));
    EXPECT_EQ(SingleLineEditRect({120, 24}, 0, 13), QRect(4, 6, 115, 14));
    // The outline and margins need more than the 4 pixels there are; the width stops at 0 instead
    // of going negative.
    EXPECT_EQ(SingleLineEditRect({4, 4}, 3, 13).width(), 0);
    EXPECT_EQ(MultiLineEditRect({100, 50}, 2), QRect(2, 2, 96, 46));
    // The rectangles below are built from two corner points, both included, so (1, 2) to (1, 7) is
    // 1 wide and 6 high. The lines share no pixel: (1, 1) belongs to the top line and (18, 8) to
    // the right one.
    const EditBevel bevel = EditBevelPixels({20, 10}, 1);
    ASSERT_EQ(bevel.shadow.size(), 2u);
    EXPECT_EQ(bevel.shadow[0], QRect(QPoint(1, 2), QPoint(1, 7)));  // up the left side
    EXPECT_EQ(bevel.shadow[1], QRect(QPoint(1, 1), QPoint(17, 1))); // along the top
    EXPECT_EQ(bevel.face[0], QRect(QPoint(2, 8), QPoint(17, 8)));   // along the bottom
    EXPECT_EQ(bevel.face[1], QRect(QPoint(18, 2), QPoint(18, 8)));  // up the right side
}

} // namespace
} // namespace quarvel::objects
