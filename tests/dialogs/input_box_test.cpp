// The input box and the folder chooser: layout, headless answers.
#include "dialogs/folder_browse.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/input_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace quarvel::dialogs {
namespace {

// Measures the input box by reading the geometry of the form's children, then runs that box and
// the folder chooser on queued answers instead of a user. EnableHeadlessDialogs has to come before
// a dialog opens, since it supplies the answers taken one per call. The prompt goes to stdout as a
// line of text, so the headless tests capture stdout around their calls.
TEST(InputBoxForm, LayoutFollowsPromptEditAndButtons) {
    for (const QString& prompt :
         {QStringLiteral("Name?"), QString(200, u'W'), QStringLiteral("first line\nsecond line")}) {
        TInputBoxForm form("Title", prompt, "abc", "OK", "Cancel, please");
        const QRect p = form.prompt()->geometry();
        const QRect e = form.editBox()->geometry();
        const QRect ok = form.okButton()->geometry();
        const QRect cancel = form.cancelButton()->geometry();
        const int clientWidth = form.width();
        EXPECT_EQ(p.topLeft(), QPoint(12, 12));
        // QRect::bottom() is the last row inside the rectangle, so the + 1 steps to the first row
        // below it before the gap of 8.
        EXPECT_EQ(e.top(), p.bottom() + 1 + 8);
        EXPECT_EQ(clientWidth, std::max(269 + 24, p.width() + 24));
        EXPECT_EQ(e.left(), 12);
        EXPECT_EQ(e.width(), clientWidth - 24);
        // Both buttons as wide as the wider caption + 16, centred around the middle.
        const QFontMetrics metrics(form.font());
        EXPECT_EQ(ok.width(), metrics.horizontalAdvance("Cancel, please") + 16);
        EXPECT_EQ(cancel.width(), ok.width());
        // This leaves 8 pixels between the buttons: a width of 293 has its middle at 146, so OK
        // ends before 142 and Cancel starts at 150.
        EXPECT_EQ(ok.left(), clientWidth / 2 - ok.width() - 4);
        EXPECT_EQ(cancel.left(), clientWidth / 2 + 4);
        EXPECT_EQ(ok.top(), e.bottom() + 1 + 12);
        EXPECT_GE(ok.height(), 25);
        EXPECT_EQ(form.height(), ok.bottom() + 1 + 12);
        EXPECT_EQ(form.text(), "abc");
        EXPECT_TRUE(form.okButton()->isDefault());
    }
}

TEST(InputBoxForm, HeadlessPrintsThePromptAndTakesTheAnswerAsText) {
    struct Case {
        std::vector<std::string> answers;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {{"Ann"}, "Ann"},
        {{""}, ""},         // OK on an empty edit
        {{}, std::nullopt}, // nobody answers: cancelled
    };
    for (const Case& c : cases) {
        EnableHeadlessDialogs(c.answers);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ShowInputBox("Who", "Your|name:", "old", "OK", "Cancel"), c.result);
        // The bar in the prompt is a line break, printed here as a backslash and an n so that the
        // record stays on one line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "dialog: Who | Your\\nname: | OK|Cancel\n");
    }
}

TEST(FolderBrowse, HeadlessAnswerIsTheChosenFolder) {
    EnableHeadlessDialogs({"Z:\\data\\", ""});
    testing::internal::CaptureStdout();
    TFolderBrowse browse;
    browse.Title = "Pick";
    browse.Directory = "/tmp";
    EXPECT_TRUE(browse.Execute());
    EXPECT_EQ(browse.Directory, "Z:\\data\\");
    EXPECT_FALSE(browse.Execute()); // an empty answer cancels
    EXPECT_FALSE(browse.Execute()); // so does no answer
    // The second and third lines name the folder chosen first, because a cancelled call leaves
    // Directory as it was.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "dialog: Pick | /tmp | OK|Cancel\ndialog: Pick | Z:\\data\\ | OK|Cancel\n"
              "dialog: Pick | Z:\\data\\ | OK|Cancel\n");
}

} // namespace
} // namespace quarvel::dialogs
