// Playing a transition onto the window through the overlay.
#include "pages/page_list.h"
#include "pages/page_show.h"
#include "pages/transition_overlay.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace quarvel::pages {
namespace {

TEST(TransitionPresenter, RevealsThePageAndLeavesNothingOver) {
    QWidget window;
    window.resize(120, 80);
    TQVPageList pages(&window);
    pages.setGeometry(0, 0, 120, 80);
    for (const char* name : {"", "Red", "Blue"}) {
        TQuarvelBackground* background = pages.AddPage(name, pages.PageCount())->CreateBackground();
        background->SetDisplayRect(QRect(0, 0, 120, 80));
    }
    pages.Page(1)->Background()->setColor(0x0000FF); // red
    pages.Page(2)->Background()->setColor(0xFF0000); // blue
    pages.SetPageIndex(1);
    window.show();

    for (const char* effect : {"Slide Left", "Blocks", "Dissolve", "Circle"}) {
        TransitionPresenter presenter(pages);
        // Runs the steps without waiting between them.
        presenter.setPauses(false);
        // Goes back and forth between pages 1 and 2, so each effect reveals the other colour.
        const int next = pages.PageIndex() == 1 ? 2 : 1;
        // The old page has to be captured before SetPageIndex replaces it; afterwards it is no
        // longer on the screen.
        presenter.captureScreen();
        pages.SetPageIndex(next);
        // A picture of the new page, which is already the current one while the effect plays above
        // it.
        const QImage picture = ComposePage(pages, next);
        EXPECT_TRUE(presenter.present(picture, effect, 10)) << effect;
        // The three pages are the list's only direct child widgets again; an overlay left behind
        // would be a fourth.
        EXPECT_EQ(pages.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3)
            << "the overlay is gone after " << effect;
        EXPECT_EQ(pages.grab().toImage().pixelColor(60, 40),
                  next == 1 ? QColor(Qt::red) : QColor(Qt::blue))
            << effect;
    }
    // Nothing to draw on while the pages are hidden.
    pages.hide();
    TransitionPresenter presenter(pages);
    EXPECT_FALSE(presenter.present(ComposePage(pages, 1), "Wipe Up", 5));
}

} // namespace
} // namespace quarvel::pages
