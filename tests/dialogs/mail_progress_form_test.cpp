// The mail progress window: its layout from the prompt, the bar and the
// Cancel button, and Cancel, Escape or the close box all cancelling.
#include "dialogs/mail_progress_form.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace quarvel::dialogs {
namespace {

// Builds the progress window with a maximum of 100 and checks it in two ways: where the prompt,
// bar and button land, and how it reacts to being cancelled. The caller's side of the contract is
// update(), which moves the bar and returns whether to go on. Once the window is cancelled,
// update() returns false and the bar no longer moves.
TEST(MailProgressForm, LayoutFollowsPromptBarAndButton) {
    TMailProgressForm form(QStringLiteral("Tour"), QStringLiteral("Sending e-mail|to the team"),
                           QStringLiteral("Cancel"), 100);
    EXPECT_EQ(form.prompt()->text(), QStringLiteral("Sending e-mail\nto the team"));
    const QRect prompt = form.prompt()->geometry();
    const QRect bar = form.progressBar()->geometry();
    const QRect button = form.cancelButton()->geometry();
    EXPECT_EQ(prompt.topLeft(), QPoint(12, 12));
    EXPECT_EQ(bar.top(), prompt.bottom() + 1 + 8);
    EXPECT_EQ(bar.left(), 12);
    EXPECT_EQ(bar.width(), form.width() - 24);
    // The prompt widens the window only when it needs more than 250 pixels; otherwise the width is
    // 274, margins included.
    EXPECT_EQ(form.width(), std::max(250 + 24, prompt.width() + 24));
    const QFontMetrics metrics(form.cancelButton()->font());
    EXPECT_EQ(button.width(), metrics.horizontalAdvance(QStringLiteral("Cancel")) + 16);
    EXPECT_EQ(button.height(), std::max(25, metrics.height() + 4));
    EXPECT_EQ(button.top(), bar.bottom() + 1 + 12);
    EXPECT_EQ(button.left(), (form.width() - button.width()) / 2);
    EXPECT_EQ(form.height(), button.bottom() + 1 + 12);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(MailProgressForm, CancelButtonEscapeAndCloseCancel) {
    for (int way = 0; way < 3; ++way) {
        // Each way needs a form of its own, because a cancelled form stays cancelled.
        TMailProgressForm form(QStringLiteral("Tour"), QStringLiteral("Sending"),
                               QStringLiteral("Cancel"), 100);
        form.show();
        EXPECT_TRUE(form.update(40));
        EXPECT_EQ(form.progressBar()->value(), 40);
        if (way == 0) {
            form.cancelButton()->click();
        } else if (way == 1) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers the key before it returns, and straight to the form, so the test
            // needs neither an event loop nor keyboard focus.
            QCoreApplication::sendEvent(&form, &escape);
        } else {
            form.close();
        }
        EXPECT_TRUE(form.cancelled()) << way;
        EXPECT_FALSE(form.update(80)) << way;
        // The refused update(80) must leave the bar at the 40 set before the cancel.
        EXPECT_EQ(form.progressBar()->value(), 40) << way;
    }
}

} // namespace
} // namespace quarvel::dialogs
