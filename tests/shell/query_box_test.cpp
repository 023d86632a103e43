/*
 * Checks the dialogs in two ways: headless, where each dialog becomes one line on standard output
 * and its answer comes from a queue, and as Qt forms that are measured, clicked and grabbed. Tests
 * that need answers load the queue with EnableHeadlessDialogs first and capture stdout around the
 * call, so result and output can be checked together. The form and font tests create the GUI
 * application before anything else, because widgets and fonts need one. The queue and the dialog
 * font outlive a single call, so their state has to be set or put back by the test that uses them.
 */
#include "dialogs/ask_password.h"
#include "dialogs/dialog_font.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/query_box.h"
#include "dialogs/query_form.h"
#include "gui_app.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quarvel::dialogs;

TEST(HeadlessDialogs, OneLinePerDialogWithLineBreaksWrittenOut) {
    struct Case {
        QString text;
        QString line;
    };
    // "\r\n" counts as one break, while "\r\r" counts as two. An empty text keeps its field, which
    // leaves two spaces between the bars.
    const Case cases[] = {
        {"plain", "dialog: Title | plain | OK|Cancel"},
        {"one\ntwo", "dialog: Title | one\\ntwo | OK|Cancel"},
        {"cr lf\r\nlone cr\rend", "dialog: Title | cr lf\\nlone cr\\nend | OK|Cancel"},
        {"two\r\r", "dialog: Title | two\\n\\n | OK|Cancel"},
        {"", "dialog: Title |  | OK|Cancel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadlessDialogLine("Title", c.text, "OK|Cancel"), c.line);
    }
}

TEST(HeadlessDialogs, QueryBoxPrintsAndTakesTheNextAnswer) {
    struct Case {
        const char* buttons;
        std::vector<std::string> answers; // given before the box
        std::uint16_t result;
    };
    // Answers are one-based. In "Yes|No|" the third caption is empty but still counts, so 3 is
    // valid there and gives 0 for "Yes|No".
    const Case cases[] = {
        {"Yes|No", {"2"}, 2},  {"Yes|No", {"1"}, 1},   {"Yes|No", {"3"}, 0}, // no such button
        {"Yes|No", {"0"}, 0},  {"Yes|No", {"yes"}, 0}, // answers are button numbers
        {"Yes|No", {}, 0},                             // nobody answers: closed
        {"", {"1"}, 0},                                // an empty list has no button
        {"Yes|No|", {"3"}, 3},                         // a trailing "|" makes an empty third button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        // Each case starts from its own answers; the case with an empty list relies on nothing
        // being left over from the one before.
        EnableHeadlessDialogs(c.answers);
        testing::internal::CaptureStdout();
        EXPECT_EQ(QueryBox("Quiz", "Do you|like it?", c.buttons), c.result);
        // The "|" in the message is a line break and is printed as \n, while the bars between the
        // captions are printed unchanged.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("dialog: Quiz | Do you\\nlike it? | ") + c.buttons + "\n");
    }
}

TEST(HeadlessDialogs, AnswersAreUsedInOrderAcrossDialogs) {
    // Two answers for three boxes: the third finds none left and returns 0, as a closed box does.
    EnableHeadlessDialogs({"2", "1"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(QueryBox("A", "first", "x|y"), 2);
    EXPECT_EQ(QueryBox("B", "second", "x|y"), 1);
    EXPECT_EQ(QueryBox("C", "third", "x|y"), 0);
    // The text is dropped, but the capture has to end here: gtest allows one stdout capture at a
    // time.
    testing::internal::GetCapturedStdout();
}

TEST(HeadlessDialogs, PasswordIsComparedWithoutCase) {
    const PasswordTexts texts{"Lock", "Locked.|Type it.", "Password:", "Wrong!",
                              "OK",   "Cancel",           ""};
    struct Case {
        std::vector<std::string> answers;
        PasswordOutcome outcome;
        std::string output;
    };
    const std::string ask = "dialog: Lock | Locked.\\nType it. | OK|Cancel\n";
    // A wrong entry prints a second dialog with OK alone and ends as Refused, without another try.
    // An empty entry ends like no entry at all: Cancelled, with no "Wrong!" line.
    const Case cases[] = {
        {{"sEcReT"}, PasswordOutcome::Accepted, ask},
        {{"guess"}, PasswordOutcome::Refused, ask + "dialog: Lock | Wrong! | OK\n"},
        {{""}, PasswordOutcome::Cancelled, ask}, // OK needs an entry
        {{}, PasswordOutcome::Cancelled, ask},
    };
    for (const Case& c : cases) {
        EnableHeadlessDialogs(c.answers);
        testing::internal::CaptureStdout();
        EXPECT_EQ(AskPassword("Secret", texts), c.outcome);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    }
}

// Sorts the form's buttons by x, because findChildren follows the object tree, which need not be
// the order on screen. The first caller uses it before show(), so it relies on the form having
// placed its buttons during construction.
std::vector<QPushButton*> Buttons(TQueryForm& form) {
    const auto found = form.findChildren<QPushButton*>();
    std::vector<QPushButton*> buttons(found.begin(), found.end());
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

TEST(QueryForm, OneCommonButtonWidthAndTheClickedNumber) {
    quarvel::test::GuiApp();
    TQueryForm form("Title", "Message", {"Yes", "A much longer caption", ""}, true);
    auto buttons = Buttons(form);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->width(), buttons[1]->width());
    EXPECT_EQ(buttons[1]->width(), buttons[2]->width());
    // The longest caption sets the common width: its text plus at least 16 pixels. The second
    // button starts one width plus 8 after the first, and the last one's right edge may lie no
    // further than the form's width minus 12.
    EXPECT_GE(buttons[0]->width(),
              buttons[1]->fontMetrics().horizontalAdvance("A much longer caption") + 16);
    EXPECT_EQ(buttons[1]->x() - buttons[0]->x(), buttons[0]->width() + 8);
    EXPECT_LE(buttons[2]->geometry().right(), form.width() - 12);

    form.show();
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    // Index 1 in the sorted list is button number 2, since numbers start at 1 and 0 means no
    // choice.
    EXPECT_EQ(form.chosenButton(), 2);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(QueryForm, EscapeAndAnEmptyListGiveNoChoice) {
    quarvel::test::GuiApp();
    // The single empty caption gives no button here, so the test leaves by Escape: the number
    // stays 0 and the result is Rejected.
    TQueryForm none("Title", "Nothing to press", {""}, false);
    EXPECT_TRUE(Buttons(none).empty());
    none.show();
    QTest::keyClick(&none, Qt::Key_Escape);
    EXPECT_EQ(none.chosenButton(), 0);
    EXPECT_EQ(none.result(), QDialog::Rejected);
}

TEST(QueryForm, ThePublicationsPictureReplacesTheSign) {
    quarvel::test::GuiApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("sign.bmp");
    QImage picture(48, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // With a height of 40 the bottom row is y = 39. This is the one white pixel, so leaving out
    // its colour must not touch the red area.
    picture.setPixelColor(0, 39, Qt::white); // bottom-left: the transparent colour
    ASSERT_TRUE(picture.save(file, "BMP"));

    struct Case {
        std::string picture;
        QSize sign;
    };
    const Case cases[] = {
        {file.toStdString(), {48, 40}},
        {folder.filePath("missing.bmp").toStdString(), {32, 32}}, // falls back to the sign
        {"", {32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        TQueryForm form("Title", "Message", {"OK"}, true, c.picture);
        QWidget* sign = nullptr;
        // The sign is found by its place, a direct child with its left edge at x = 12. If several
        // match, the last one wins, so another child at that margin could be measured instead.
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->geometry().topLeft().x() == 12) {
                sign = child;
            }
        }
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->size(), c.sign);
        if (c.sign == QSize(48, 40)) {
            form.show();
            const QImage shown = sign->grab().toImage();
            EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red));
            // Compared with white only, since the colour that shows through depends on what is
            // painted behind the sign.
            EXPECT_NE(shown.pixelColor(0, 39), QColor(Qt::white)); // left out
        }
    }
}

TEST(DialogFont, StyleBitsSizeAndName) {
    quarvel::test::GuiApp();
    struct Case {
        int style;
        bool bold, italic, underline, strikeOut;
    };
    // Bits 1, 2, 4 and 8 stand for bold, italic, underline and strike-out. 15 | 16 sets all four
    // and one more bit, which must not disturb them.
    const Case cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false},
        {2, false, true, false, false},  {4, false, false, true, false},
        {8, false, false, false, true},  {15 | 16, true, true, true, true},
    };
    for (const Case& c : cases) {
        const QFont font = MakeDialogFont({"Liberation Sans", 11, c.style, 1});
        SCOPED_TRACE(c.style);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_EQ(font.strikeOut(), c.strikeOut);
        EXPECT_EQ(font.pointSize(), 11);
        EXPECT_EQ(font.family(), "Liberation Sans");
    }

    // Set before the form is built, so that the form takes it during construction. Style 2 is the
    // italic bit.
    SetDialogFont({"Liberation Serif", 14, 2, 1});
    TQueryForm form("Title", "Message", {"OK"}, true);
    EXPECT_EQ(form.font().family(), "Liberation Serif");
    EXPECT_TRUE(form.font().italic());
    // Puts an empty description back, so forms built by later tests in the same process do not get
    // the serif italic font.
    SetDialogFont({});
}

} // namespace
