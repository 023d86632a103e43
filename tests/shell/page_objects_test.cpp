// The objects service on real pages: look-up order (custom windows first),
// a move that repaints the old and the new place at once and tells the page
// which area was redrawn, restacking with a shared master page, showing on
// and off screen, and the coordinates GetObjectInfo reports.
#include "gui_app.h"
#include "objects/object_factory.h"
#include "objects/quarvel_obj.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"
#include "pubdef/key_line.h"
#include "shell/page_objects.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarvel::shell {
namespace {

using objects::ObjectType;
using objects::TQuarvelObj;

// Records the areas the page says it redrew.
class RedrawProbe : public TQuarvelObj {
public:
    // As a child of a page's background the probe receives that page's messages and is deleted
    // with it. One pixel in the corner keeps it clear of the places the tests look at.
    explicit RedrawProbe(QWidget* parent) : TQuarvelObj(parent) { setGeometry(0, 0, 1, 1); }
    int objectMessage(const objects::ObjectMessage& message) override {
        if (message.id == objects::OM_PAGESHOWN && message.wParam == 1) {
            redrawn.push_back(message.rect);
        }
        return 0;
    }
    std::vector<QRect> redrawn;
};

// Builds a window with a page list of three pages and the service under test on top of it. Page 0,
// with the empty name, serves as the master page; tests add objects first and then call showPage.
class PageObjectsTest : public ::testing::Test {
protected:
    PageObjectsTest() {
        window.resize(200, 150);
        // The window is the parent and deletes the page list, so the plain pointer owns nothing.
        pages = new pages::TQVPageList(&window);
        pages->setGeometry(0, 0, 200, 150);
        for (const char* name : {"", "One", "Two"}) {
            // Passing the current count as the position appends each page, so the indexes are 0, 1
            // and 2.
            pages::TQVPage* page = pages->AddPage(name, pages->PageCount());
            page->CreateBackground()->SetDisplayRect(QRect(0, 0, 200, 150));
        }
        PageObjectsEnvironment environment;
        // Both callbacks read the members when called, so a custom window added later in a test is
        // seen by the service.
        environment.pages = [this] { return pages; };
        environment.customBackgrounds = [this] { return custom; };
        environment.pauses = false;
        service = std::make_unique<PageObjects>(std::move(environment));
    }

    pages::TQuarvelBackground* background(int page) { return pages->Page(page)->Background(); }

    // Keys are split at single spaces, so "NAME=Twin W=11" is applied as two key lines and a value
    // cannot contain a space. When a parent is given, the page number is not used.
    TQuarvelObj* add(int page, const std::string& keys, QWidget* parent = nullptr) {
        QWidget* container = parent != nullptr ? parent : background(page);
        TQuarvelObj* object = objects::CreateObject(ObjectType::Rectangle, container, nullptr);
        std::size_t start = 0;
        while (start < keys.size()) {
            std::size_t end = keys.find(' ', start);
            // The last key has no space after it; its end becomes the string's length, and the
            // next start lies past it and ends the loop.
            end = end == std::string::npos ? keys.size() : end;
            object->applyKey(pubdef::DecodeKeyLine(keys.substr(start, end - start)));
            start = end + 1;
        }
        return object;
    }

    void showPage(int index) {
        pages->SetPageIndex(index);
        // Puts the master page's background into the current page, so it has to follow the page
        // change.
        pages::ShareMasterPage(*pages, index);
        window.show();
        // Showing and painting go through the event queue; without this the tests would look at a
        // window not yet laid out or painted.
        QCoreApplication::processEvents();
    }

    QImage screen() { return pages->grab().toImage(); }

    // Declared before the window because members are initialised in this order, and a QWidget
    // needs an existing QApplication.
    QApplication& app = test::GuiApp();
    QWidget window;
    pages::TQVPageList* pages = nullptr;
    std::vector<QWidget*> custom;
    // Declared last and so destroyed first, while the window and pages it works on still exist.
    std::unique_ptr<PageObjects> service;
};

TEST_F(PageObjectsTest, LooksInCustomWindowsThenTheCurrentPageThenTheOthers) {
    // Each object has its own width, which tells the tests below which one the look-up found. Two
    // names differ only in case from their twins, as the look-up ignores it.
    add(2, "NAME=Twin W=11");
    add(1, "NAME=Twin W=22");
    add(0, "NAME=Shared W=33");
    add(2, "NAME=shared W=44");
    showPage(1);
    auto width = [&](const char* name) {
        engine::ScriptObject* found = service->findObject(name);
        return found != nullptr ? service->objectInfo(*found, engine::ObjectInfo::Width) : "none";
    };
    EXPECT_EQ(width("TWIN"), "22");
    EXPECT_EQ(width("SHARED"), "33"); // the master page comes before page 2
    EXPECT_EQ(width("missing"), "none");

    QWidget customWindow;
    // Declared after its parent window, so it is destroyed first and the window does not try to
    // delete it.
    pages::TQuarvelBackground customBackground(&customWindow);
    custom.push_back(&customBackground);
    TQuarvelObj* borrowed = add(0, "NAME=twin W=55", &customBackground);
    EXPECT_EQ(width("Twin"), "55");

    // The object a custom window shows is where that window is, counted
    // from the main window's client area.
    window.move(40, 30);
    customWindow.setGeometry(260, 210, 80, 60);
    customWindow.show();
    QCoreApplication::processEvents();
    // Taken from the real geometry, not from the numbers asked for, as the window system may place
    // windows elsewhere.
    const QPoint expected = customWindow.geometry().topLeft() - window.geometry().topLeft();
    // The object sits in its window's corner, so equal window positions would let a wrong answer
    // of 0, 0 pass.
    ASSERT_NE(expected, QPoint(0, 0));
    EXPECT_EQ(service->objectInfo(*borrowed, engine::ObjectInfo::Left),
              std::to_string(expected.x()));
    EXPECT_EQ(service->objectInfo(*borrowed, engine::ObjectInfo::Top),
              std::to_string(expected.y()));
}

TEST_F(PageObjectsTest, AMoveRepaintsTheOldAndTheNewPlaceAndTellsThePage) {
    // Fill colour 65280 is 0x00FF00, pure green. The box covers 10 to 29 both ways, so pixel (15,
    // 15) lies inside it.
    TQuarvelObj* box = add(1, "NAME=Box X=10 Y=10 W=20 H=20 FILLCOLOR=65280 LINEWIDTH=0");
    auto* probe = new RedrawProbe(background(1));
    background(1)->setColor(0xFFFFFF);
    showPage(1);
    ASSERT_EQ(screen().pixel(15, 15), qRgb(0, 255, 0));

    service->moveObject(*box, 100, 50);
    QCoreApplication::processEvents();
    const QImage after = screen();
    EXPECT_EQ(after.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(after.pixel(105, 55), qRgb(0, 255, 0));
    ASSERT_EQ(probe->redrawn.size(), 1U);
    // One message covers both places: the union runs from (10, 10) and is 110 wide and 60 high.
    EXPECT_EQ(probe->redrawn[0], QRect(10, 10, 20, 20).united(QRect(100, 50, 20, 20)));
    EXPECT_EQ(service->objectInfo(*box, engine::ObjectInfo::Left), "100");
    EXPECT_EQ(service->objectInfo(*box, engine::ObjectInfo::Top), "50");
}

TEST_F(PageObjectsTest, AnObjectOffScreenChangesOnlyItsVisibility) {
    TQuarvelObj* away = add(2, "NAME=Away X=0 Y=0 W=10 H=10");
    auto* probe = new RedrawProbe(background(1));
    showPage(1);
    // Page 1 is on screen and the object is on page 2, so the effect has nothing to draw and the
    // probe must hear nothing.
    service->setObjectShown(*away, false, "Fade", 0);
    EXPECT_EQ(service->objectInfo(*away, engine::ObjectInfo::Visible), "FALSE");
    service->setObjectShown(*away, true, "Fade", 0);
    EXPECT_EQ(service->objectInfo(*away, engine::ObjectInfo::Visible), "TRUE");
    EXPECT_TRUE(probe->redrawn.empty());
}

TEST_F(PageObjectsTest, AShownObjectAppearsWithItsEffectAndThePageIsTold) {
    // Fill colour 255 comes out as red: the low byte is the red part.
    TQuarvelObj* box = add(0, "NAME=OnMaster X=20 Y=30 W=16 H=12 FILLCOLOR=255 LINEWIDTH=0");
    auto* probe = new RedrawProbe(background(1));
    showPage(1); // the master page shows on page 1
    service->setObjectShown(*box, false, "Wipe Right", 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen().pixel(25, 35), qRgb(255, 255, 255));
    // An effect may be given by number as well as by name.
    service->setObjectShown(*box, true, "3", 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen().pixel(25, 35), qRgb(255, 0, 0));
    // One area for hiding and one for showing. The box belongs to page 0, yet the probe on page 1
    // is told, because that is the page on screen.
    EXPECT_EQ(probe->redrawn, (std::vector<QRect>{QRect(20, 30, 16, 12), QRect(20, 30, 16, 12)}));
}

TEST_F(PageObjectsTest, RestackingKeepsASharedMasterPageAtTheBack) {
    TQuarvelObj* first = add(1, "NAME=First");
    TQuarvelObj* second = add(1, "NAME=Second");
    showPage(1);
    // Qt keeps child widgets in stacking order, the backmost first, so the filtered list shows who
    // covers whom.
    auto order = [&] {
        std::vector<QObject*> children;
        for (QObject* child : background(1)->children()) {
            if (child == first || child == second || child == background(0)) {
                children.push_back(child);
            }
        }
        return children;
    };
    ASSERT_EQ(order(), (std::vector<QObject*>{background(0), first, second}));
    service->objectToFront(*first);
    EXPECT_EQ(order(), (std::vector<QObject*>{background(0), second, first}));
    // "Back" means behind the page's other objects but still in front of the master page, which
    // would otherwise hide what lies behind it.
    service->objectToBack(*first);
    EXPECT_EQ(order(), (std::vector<QObject*>{background(0), first, second}));
    // The restacked order is also the order of the look-up.
    service->objectToFront(*first);
    // Now both objects have the same name and "second" lies further back, so the look-up finds the
    // backmost match first.
    first->setName("Second");
    EXPECT_EQ(service->findObject("Second"), static_cast<engine::ScriptObject*>(second));
}

TEST_F(PageObjectsTest, AGroupGivesItsObjectsItsEnabledState) {
    TQuarvelObj* group = objects::CreateObject(ObjectType::Group, background(1), nullptr);
    group->setGeometry(30, 40, 50, 50);
    // The position is relative to the group, whose left edge is at 30, so the reported left is 30
    // + 5 = 35.
    TQuarvelObj* inner = add(1, "NAME=Inner X=5 Y=6 W=10 H=10", group);
    showPage(1);
    service->setObjectEnabled(*group, false);
    EXPECT_EQ(service->objectInfo(*inner, engine::ObjectInfo::Enabled), "FALSE");
    service->setObjectEnabled(*group, true);
    EXPECT_EQ(service->objectInfo(*inner, engine::ObjectInfo::Enabled), "TRUE");
    EXPECT_EQ(service->objectInfo(*inner, engine::ObjectInfo::Left), "35");
    // The target is in page coordinates and the object stays in its group: 60 - 30 and 70 - 40
    // give the position (30, 30) inside it.
    service->moveObject(*inner, 60, 70);
    EXPECT_EQ(inner->parentWidget(), group);
    EXPECT_EQ(inner->pos(), QPoint(30, 30));
}

} // namespace
} // namespace quarvel::shell
