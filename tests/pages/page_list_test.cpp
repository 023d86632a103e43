/*
 * Checks how a page list switches, inserts, names and clears its pages, how page 0's background is
 * lent to other pages, and how windows are sized and framed. The page tests build on one fixture
 * of four pages, where index 0 is the master page and a log records the page-change callbacks.
 * ShareMasterPage moves the master background between pages, and ShowPage sends the objects their
 * leave, enter and shown messages. The layout tests compare computed rectangles without making a
 * widget.
 */
#include "objects/object_host.h"
#include "objects/shapes.h"
#include "pages/page_list.h"
#include "pages/page_show.h"
#include "pages/window_layout.h"

#include <gtest/gtest.h>
#include <vector>

namespace quarvel::pages {
namespace {

// Four pages at indexes 0 to 3, each with a background. The callbacks hold this, so a Pages must
// stay where it was built and not be copied or moved.
struct Pages {
    TQVPageList list;
    std::vector<std::string> events;
    bool allow = true;
    Pages() {
        list.resize(100, 80);
        for (const char* name : {"", "One", "Two", "Three"}) {
            list.AddPage(name, list.PageCount())->CreateBackground();
        }
        // Set after the pages are added, so the log holds only what a test itself causes.
        list.OnPageChange = [this](int i) {
            events.push_back("change " + std::to_string(i));
            return allow;
        };
        list.OnPageChanged = [this](int i) { events.push_back("changed " + std::to_string(i)); };
    }
};

TEST(PageList, SetPageIndexEventsAndRefusal) {
    Pages p;
    p.list.SetPageIndex(2);
    EXPECT_EQ(p.list.PageIndex(), 2);
    EXPECT_TRUE(p.list.Page(2)->isVisibleTo(&p.list));
    EXPECT_EQ(p.events, (std::vector<std::string>{"change 2", "changed 2"}));

    p.events.clear();
    p.list.SetPageIndex(2); // the page already shown: nothing
    EXPECT_TRUE(p.events.empty());

    // A refused change still asks OnPageChange, hence "change 3" in the log, but OnPageChanged
    // stays silent and both indexes are back at 2.
    p.allow = false;
    p.list.SetPageIndex(3);
    EXPECT_EQ(p.list.PageIndex(), 2);
    EXPECT_EQ(p.list.NextPageIndex(), 2);
    EXPECT_EQ(p.events, std::vector<std::string>{"change 3"});

    EXPECT_THROW(p.list.SetPageIndex(4), EInvalidPageIndex);
    EXPECT_THROW(p.list.SetPageIndex(-1), EInvalidPageIndex);
    EXPECT_THROW(p.list.AddPage("x", 9), EInvalidPageIndex);
    try {
        p.list.SetPageIndex(17);
    } catch (const EInvalidPageIndex& e) {
        EXPECT_STREQ(e.what(), "Invalid page index.");
    }
}

TEST(PageList, NamesAndInsertion) {
    Pages p;
    EXPECT_EQ(p.list.IndexOfName("two"), 2);
    EXPECT_EQ(p.list.IndexOfName("Four"), -1);
    EXPECT_EQ(p.list.IndexOfName(""), 0); // the master page's caption is empty
    p.list.SetPageIndex(2);
    p.list.AddPage("Inserted", 1); // at or before the shown page: it moves up
    EXPECT_EQ(p.list.PageIndex(), 3);
    EXPECT_EQ(p.list.Page(3)->Caption(), "Two");
    // Unlike SetPageIndex, Page answers an index out of range with null. The list holds five pages
    // by now, so 7 is past the end.
    EXPECT_EQ(p.list.Page(7), nullptr);
    p.list.show(); // resizes reach hidden widgets only once they are shown
    p.list.resize(50, 40);
    EXPECT_EQ(p.list.Page(2)->size(), QSize(50, 40));
    EXPECT_EQ(p.list.Page(2)->Background()->size(), QSize(50, 40));
}

TEST(PageList, MasterPageSharing) {
    Pages p;
    TQuarvelBackground* master = p.list.Page(0)->Background();
    new objects::TQuarvelRect(master);
    TQuarvelBackground* one = p.list.Page(1)->Background();
    TQuarvelBackground* two = p.list.Page(2)->Background();
    one->setBackgroundStyle(BackgroundStyle::pbGradient);
    one->setGradientColor1(0x00FF00);
    two->setShowMasterPage(false);

    // Sharing reparents the one master background into page 1's and gives it that page's style and
    // gradient colours.
    ShareMasterPage(p.list, 1);
    EXPECT_EQ(master->parentWidget(), one);
    EXPECT_EQ(master->Style(), BackgroundStyle::pbGradient);
    EXPECT_EQ(master->GradientColor1(), 0x00FF00);
    // This rectangle is appended after the master background. Qt paints siblings in child order,
    // so the master has to stay at index 0 or it would cover the page's own objects.
    new objects::TQuarvelRect(one);
    ShareMasterPage(p.list, 1);
    EXPECT_EQ(one->children().indexOf(master), 0); // behind the page's own objects

    // Page 2 wants no master page: the background returns to page 0 and is plain white again.
    ShareMasterPage(p.list, 2);
    EXPECT_EQ(master->parentWidget(), p.list.Page(0));
    EXPECT_EQ(master->Style(), BackgroundStyle::pbSolid);
    EXPECT_EQ(master->Color(), 0xFFFFFF);

    ShareMasterPage(p.list, 3); // shows it again, on page 3's look
    EXPECT_EQ(master->parentWidget(), p.list.Page(3)->Background());
}

TEST(PageList, ObjectsReachTheHostOfTheirPageList) {
    Pages p;
    struct Marquee : objects::ObjectHost {
        bool showMarquee() const override { return true; }
    } host;
    auto* onMaster = new objects::TQuarvelRect(p.list.Page(0)->Background());
    auto* onPage = new objects::TQuarvelRect(p.list.Page(1)->Background());
    EXPECT_EQ(&onPage->Host(), &objects::NullObjectHost());
    p.list.setObjectHost(&host);
    EXPECT_EQ(&onPage->Host(), &host);
    EXPECT_EQ(&onMaster->Host(), &host);
    ShareMasterPage(p.list, 1); // the master background now sits in page 1's
    EXPECT_EQ(&onMaster->Host(), &host);
    // host is declared after p and so destroyed before it; the list must let go of it first.
    // Host() returns a reference, so NullObjectHost fills in.
    p.list.setObjectHost(nullptr);
    EXPECT_EQ(&onPage->Host(), &objects::NullObjectHost());
    objects::TQuarvelRect loose(nullptr); // on no page
    EXPECT_EQ(&loose.Host(), &objects::NullObjectHost());
}

TEST(PageShow, MessagesInOrder) {
    Pages p;
    std::vector<std::string> log;
    struct Probe : objects::TQuarvelRect {
        Probe(QWidget* parent, std::string n, std::vector<std::string>& l)
            : TQuarvelRect(parent), name(std::move(n)), log(l) {}
        std::string name;
        std::vector<std::string>& log;
        int objectMessage(const objects::ObjectMessage& m) override {
            log.push_back(name + " " + std::to_string(m.id));
            return 0;
        }
    };
    new Probe(p.list.Page(0)->Background(), "master", log);
    new Probe(p.list.Page(1)->Background(), "one", log);
    new Probe(p.list.Page(2)->Background(), "two", log);
    // The first ShowPage only sets the scene; its messages are cleared so that the log holds just
    // the move from 1 to 2.
    ShowPage(p.list, 1);
    log.clear();
    ShowPage(p.list, 2);
    const std::vector<std::string> expected = {
        "one 1227", "master 1227", // OM_PAGELEAVE to the old page, then the master
        "two 1228", "master 1228", // OM_PAGEENTER
        "two 1229", "master 1229", // OM_PAGESHOWN
    };
    EXPECT_EQ(log, expected);
}

TEST(WindowLayout, StylesAndFrameBits) {
    const QRect work(0, 0, 1000, 700);
    const QSize screen(1000, 740);
    const WindowLayout framed = ComputeWindowLayout(0, 31, {640, 480}, work, screen);
    EXPECT_EQ(framed.window, QRect(180, 110, 640, 480));
    EXPECT_EQ(framed.container, QPoint(0, 0));
    EXPECT_FALSE(framed.scrollBars);

    const WindowLayout tooBig = ComputeWindowLayout(0, 31, {1200, 900}, work, screen);
    EXPECT_EQ(tooBig.window.size(), QSize(1000, 700));
    EXPECT_TRUE(tooBig.scrollBars);
    // Once the frame is known the whole window fits: the client is what the
    // frame leaves, and the frame's corner is the work area's.
    const QMargins frame(1, 20, 1, 5);
    const WindowLayout fitted =
        ComputeWindowLayout(0, 31, {1200, 900}, work, screen, false, {}, frame);
    EXPECT_EQ(fitted.window, QRect(1, 20, 998, 675));
    EXPECT_TRUE(fitted.scrollBars);
    const WindowLayout framedFits =
        ComputeWindowLayout(0, 31, {640, 480}, work, screen, false, {}, frame);
    // The outer size is centred: 642 x 505, with halves 321 and 252 (rounded down). Adding the
    // left and top margins puts the client at (180, 118).
    EXPECT_EQ(framedFits.window, QRect(500 - 321 + 1, 350 - 252 + 20, 640, 480));

    const WindowLayout full = ComputeWindowLayout(1, 31, {640, 480}, work, screen);
    EXPECT_EQ(full.window, QRect(0, 0, 1000, 740));
    EXPECT_EQ(full.container, QPoint(500 - 320, 370 - 240));
    const WindowLayout fullBig = ComputeWindowLayout(1, 31, {1280, 480}, work, screen);
    // 1280 is wider than the screen: centring would give 500 - 640 = -140, so x stays at 0 and
    // scroll bars appear.
    EXPECT_EQ(fullBig.container.x(), 0);
    EXPECT_TRUE(fullBig.scrollBars);

    // With the task bar on the left the centring still uses the size only.
    const WindowLayout shifted =
        ComputeWindowLayout(0, 31, {640, 480}, QRect(60, 0, 940, 700), screen);
    // 470 - 320 = 150; the work area's left edge at 60 is not added.
    EXPECT_EQ(shifted.window.left(), 940 / 2 - 320);

    const WindowFrame none = FrameFromBits(0, 0);
    EXPECT_FALSE(none.titleBar || none.systemMenu || none.sizeable);
    EXPECT_TRUE(none.thinBorder);
    const WindowFrame boxes = FrameFromBits(8 | 16 | 1, 0);
    EXPECT_TRUE(boxes.systemMenu && boxes.minimizeBox && boxes.titleBar);
    EXPECT_FALSE(boxes.maximizeBox);
    EXPECT_FALSE(FrameFromBits(0, 2).thinBorder);
}

} // namespace
} // namespace quarvel::pages

namespace quarvel::pages {
namespace {

TEST(PageList, ClearWhileTheMasterPageIsShared) {
    Pages p;
    new objects::TQuarvelRect(p.list.Page(0)->Background());
    // The master background is now a Qt child of page 2's, so deleting page 2 could take it along
    // before page 0 frees it. Clear has to avoid that double delete.
    ShareMasterPage(p.list, 2);
    p.list.Clear(); // the master background goes with page 0, once
    EXPECT_EQ(p.list.PageCount(), 0);
    TQVPage* fresh = p.list.AddPage({}, 0);
    EXPECT_NE(fresh->CreateBackground(), nullptr);
}

} // namespace
} // namespace quarvel::pages
