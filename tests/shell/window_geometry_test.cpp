// Window styles on the offscreen screen (800 x 800, work area the whole
// screen): flags from the frame bits, where the window and the page go,
// scroll bars, shaped windows from the image cache, non-movable windows
// snapping back, the variables announced on moves, dragging by the page.

#include "container/image_cache.h"
#include "gui_app.h"
#include "shell/page_scroller.h"
#include "shell/window_moves.h"
#include "shell/window_shape.h"
#include "shell/window_style.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quarvel;
using namespace quarvel::shell;

// The same pixels, however the rectangles are split.
bool SameArea(const QRegion& a, const QRegion& b) {
    // The exclusive-or keeps the pixels that lie in exactly one of the two regions, so an empty
    // result means equal areas. Two empty regions also count as the same.
    return (a ^ b).isEmpty();
}

// A flag named in neither list of a row is not checked, so each row pins down only what it is
// about. No application object is needed, because the layout is computed from fixed numbers.
TEST(WindowStyle, FrameBitsBecomeWindowFlags) {
    struct Case {
        int style;
        // Frame bits: 31 sets 1, 2, 4, 8 and 16, and 63 adds 32, with which the maximize button
        // appears.
        int props;
        // In these rows 1 keeps the window on top, 2 keeps it at the bottom, and 0 must not set
        // the on-top flag.
        int order;
        Qt::WindowFlags present;
        Qt::WindowFlags absent;
    };
    // Used by the row that leaves out bit 8: the bits 16 and 32 are set there, yet neither button
    // may appear.
    const Qt::WindowFlags boxes = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    const Case cases[] = {
        {0, 31, 0, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint,
         Qt::FramelessWindowHint | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint},
        {0, 63, 1, Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint,
         Qt::FramelessWindowHint},
        // Boxes only with the system menu.
        {0, 1 | 2 | 16 | 32, 0, Qt::WindowTitleHint, Qt::WindowSystemMenuHint | boxes},
        // No title bar but a thin border: a customised frame, not frameless.
        {0, 0, 0, Qt::CustomizeWindowHint,
         Qt::WindowTitleHint | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint},
        {0, 12, 2, Qt::WindowStaysOnBottomHint, Qt::WindowTitleHint | Qt::FramelessWindowHint},
        {1, 31, 0, Qt::FramelessWindowHint, Qt::WindowTitleHint},
        {2, 31, 0, Qt::FramelessWindowHint, Qt::WindowTitleHint},
        {3, 31, 1, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, Qt::WindowTitleHint},
    };
    for (const Case& c : cases) {
        // Page, work area and screen are the same for every row, so differences in the flags can
        // come only from the style, the frame bits and the order.
        const pages::WindowLayout layout =
            pages::ComputeWindowLayout(c.style, c.props, {100, 100}, {0, 0, 800, 800}, {800, 800});
        const Qt::WindowFlags flags = WindowFlagsFor(layout, c.order);
        // Comparing with the whole mask demands every listed flag; a plain non-zero test would
        // pass with just one of them.
        EXPECT_EQ(flags & c.present, c.present) << c.style << "/" << c.props;
        EXPECT_EQ(flags & c.absent, Qt::WindowFlags()) << c.style << "/" << c.props;
    }
}

// The rows fix the rule: style 0 drags with bit 4 set and bit 1 clear (12 yes, 13 no, 8 no), style
// 2 needs only bit 4 (4 and 5 yes, 0 no), and styles 1 and 3 do not drag even with bit 4 set.
TEST(WindowStyle, DragByBackgroundRule) {
    struct Case {
        int style, props;
        bool drags;
    };
    const Case cases[] = {{0, 12, true}, {0, 13, false}, {0, 8, false}, {2, 4, true},
                          {2, 5, true},  {2, 0, false},  {1, 4, false}, {3, 12, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DragsByBackground(c.style, c.props), c.drags) << c.style << "/" << c.props;
    }
}

TEST(WindowStyle, GeometryOnTheScreen) {
    test::GuiApp();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected rectangles below are worked out for an 800 x 800 area, so on another screen
    // size the test stops here instead of failing row by row.
    ASSERT_EQ(area.size(), QSize(800, 800));
    struct Case {
        int style;
        QSize page;
        // The client area in screen coordinates, as geometry() gives it, without the frame.
        QRect window;
        // Position of the page container inside the window, not on the screen.
        QPoint container;
        bool horizontalBar, verticalBar;
    };
    // Centring gives (800 - 400) / 2 = 200 and (800 - 300) / 2 = 250 in the first row. The 1000 x
    // 300 page needs both bars because the horizontal one takes some of the 300 pixels of height;
    // the 1000 x 500 page in an 800 high window has room to spare and needs only one. For 301 x
    // 201 the halves 249.5 and 299.5 become 250 and 300.
    const Case cases[] = {
        {0, {400, 300}, {200, 250, 400, 300}, {0, 0}, false, false},
        // Larger than the work area: shrunk to it, and scrolled.
        {0, {1000, 300}, {0, 250, 800, 300}, {0, 0}, true, true},
        {1, {300, 200}, {0, 0, 800, 800}, {250, 300}, false, false},
        // The page sits at (0, 0) where it does not fit, and scrolls there.
        {1, {1000, 500}, {0, 0, 800, 800}, {0, 150}, true, false},
        {3, {301, 201}, area, {250, 300}, false, false},
        // A shaped window never scrolls.
        {2, {1000, 900}, {0, 0, 800, 800}, {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        // The window owns the container as its child and deletes it at the end of each round, so
        // no state passes from one row to the next.
        auto* container = new QWidget(&window);
        WindowStyleRequest request;
        request.windowStyle = c.style;
        request.page = c.page;
        request.background = Qt::darkBlue;
        ApplyWindowStyle(window, *container, request);
        EXPECT_EQ(window.geometry(), c.window) << c.style << " " << c.page.width();
        EXPECT_EQ(container->pos(), c.container) << c.style << " " << c.page.width();
        // The container keeps the full page size even where the window is smaller; scrolling moves
        // it and does not shrink it.
        EXPECT_EQ(container->size(), c.page);
        PageScroller* scroller = nullptr;
        // The scroller is looked up among the window's direct children, so this test also relies
        // on ApplyWindowStyle leaving it there.
        for (QObject* child : window.children()) {
            if (auto* own = dynamic_cast<PageScroller*>(child)) {
                scroller = own;
            }
        }
        // An assertion, not an expectation, because the lines below dereference the pointer.
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->horizontalShown(), c.horizontalBar) << c.style << " " << c.page.width();
        EXPECT_EQ(scroller->verticalShown(), c.verticalBar) << c.style << " " << c.page.width();
        if (c.horizontalBar) {
            // Both rows with a horizontal bar start with the page at x = 0, so a bar value of 50
            // must put the container at -50.
            scroller->horizontal()->setValue(50);
            EXPECT_EQ(container->x(), -50);
        }
        // Only for styles 1 and 3 is the background colour compared; the other rows leave it
        // unchecked.
        if (c.style == 1 || c.style == 3) {
            EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::darkBlue));
        }
    }
}

// One window goes through both settings in turn, so the second call must replace the limits that
// the first one left behind.
TEST(WindowStyle, NonSizeableFrameKeepsItsSizeSizeableGoesDownToNothing) {
    test::GuiApp();
    QWidget window;
    auto* container = new QWidget(&window);
    WindowStyleRequest request;
    request.page = {300, 200};
    request.windowProps = 31;
    ApplyWindowStyle(window, *container, request);
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
    request.windowProps = 29; // no sizeable frame
    ApplyWindowStyle(window, *container, request);
    // Equal minimum and maximum sizes are what fix the window at the page's 300 x 200. The value
    // 29 is 31 without bit 2.
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    EXPECT_EQ(window.maximumSize(), QSize(300, 200));
}

// Pictures from memory: each name is a BMP made from a QImage.
class MemoryPictures final : public container::PictureSource {
public:
    // Keyed by the exact entry name, upper and lower case being different. Fill it before the
    // cache asks for a name, or the lookup reports the entry as absent.
    std::map<std::string, QImage> pictures;
    // Returns 0 when the picture was read, 1 when there is no such name and 2 when the BMP bytes
    // could not be loaded. The image is encoded afresh on each call, so the cache goes through the
    // real decoding path.
    int loadEntry(std::string_view name, imaging::TQVImageView& view) override {
        auto it = pictures.find(std::string(name));
        if (it == pictures.end()) {
            return 1;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        it->second.save(&buffer, "BMP");
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        // The span points into the local byte array, which lives only until this function returns.
        return view.LoadFromStream({data, static_cast<std::size_t>(bytes.size())}) ? 0 : 2;
    }
    // The file functions report nothing found, so a picture can come only from the map above.
    bool loadFile(std::string_view, imaging::TQVImageView&) override { return false; }
    std::int64_t fileTime(std::string_view) override { return 0; }
    std::optional<QSize> entryPictureSize(std::string_view) override { return std::nullopt; }
    std::optional<QSize> filePictureSize(std::string_view) override { return std::nullopt; }
};

// The window takes the full picture size while the region loses one column and one row: a 6 x 4
// picture gives a 6 x 4 window and a region inside 5 x 3.
TEST(WindowShape, CutToThePictureLessItsLastColumnAndRow) {
    test::GuiApp();
    // 6 x 4, white (the bottom-left colour) around a red 3 x 2 block at (1, 1).
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 1; y <= 2; ++y) {
        for (int x = 1; x <= 3; ++x) {
            picture.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    // A single colour makes the bottom-left pixel match every other one, which gives the case of a
    // shape with nothing left.
    QImage full(5, 3, QImage::Format_RGB32);
    full.fill(Qt::red);
    MemoryPictures source;
    source.pictures["shape.bmp"] = picture;
    source.pictures["full.bmp"] = full;
    // The source is declared before the cache that reads from it, so it is destroyed after it.
    container::ImageCache cache(source);

    struct Case {
        const char* file;
        // Either the marker for the picture's own bottom-left colour or a colour with red in the
        // lowest byte: 0x0000FF is pure red.
        std::int64_t colour;
        // No value means that no shape was made; an empty region means that a shape was made and
        // nothing of it is left. The two must not be mixed up.
        std::optional<QRegion> region;
        QSize size;
    };
    const Case cases[] = {
        {"shape.bmp", container::kOwnTransparentColour, QRegion(1, 1, 3, 2), {6, 4}},
        {"shape.bmp", 0x0000FF, QRegion(0, 0, 5, 3), {6, 4}}, // red is transparent: the ring stays
        {"full.bmp", container::kOwnTransparentColour, QRegion(), {5, 3}},
        {"absent.bmp", container::kOwnTransparentColour, std::nullopt, {50, 40}},
        {"", container::kOwnTransparentColour, std::nullopt, {50, 40}},
    };
    for (const Case& c : cases) {
        QWidget window;
        // A size that no picture has, so a resize shows, and so does a missing picture that
        // wrongly changes the window.
        window.resize(50, 40);
        const std::optional<QRegion> region = BuildShape(window, cache, c.file, c.colour);
        if (!c.region) {
            EXPECT_FALSE(region.has_value()) << c.file;
            EXPECT_TRUE(window.mask().isEmpty()) << c.file;
            EXPECT_EQ(window.size(), c.size);
            continue;
        }
        ASSERT_TRUE(region.has_value()) << c.file;
        EXPECT_EQ(window.size(), c.size) << c.file;
        // Here the row's region only says that a shape is expected; the real one is worked out
        // below as 5 x 3 = 15 pixels less the 3 x 2 = 6 red ones, which leaves 9.
        if (c.colour == 0x0000FF) {
            // The ring around the red block, cut at the last column and row.
            EXPECT_TRUE(SameArea(*region, QRegion(0, 0, 5, 3) - QRegion(1, 1, 3, 2))) << c.file;
        } else if (c.region->isEmpty()) {
            // Every pixel has the bottom-left colour: nothing is left.
            EXPECT_TRUE(region->isEmpty()) << c.file;
        } else {
            EXPECT_TRUE(SameArea(*region, *c.region)) << c.file;
        }
        // The region returned and the mask set on the window must agree, so callers can use
        // either.
        EXPECT_TRUE(SameArea(window.mask(), *region)) << c.file;
        RemoveShape(window);
        EXPECT_TRUE(window.mask().isEmpty());
    }
}

// Each row moves the window by (200, 200), from (100, 110) to (300, 310), and checks where it ends
// up. It then resizes the window and checks the second set of announcements.
TEST(WindowMoves, NonMovableWindowSnapsBackAndMovesAreAnnounced) {
    test::GuiApp();
    struct Case {
        int props;
        bool starting;
        QPoint expected;
    };
    const Case cases[] = {
        {31, false, {300, 310}},      // movable
        {31 & ~4, false, {100, 110}}, // not movable: back where it was shown
        {31 & ~4, true, {300, 310}},  // while starting any move goes
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setGeometry(100, 110, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        std::vector<std::string> announced;
        WindowMoveHost host;
        host.windowProps = c.props;
        host.startingUp = [&] { return c.starting; };
        // The same point that setGeometry used, so a window that snaps back returns to (100, 110).
        host.rememberedPosition = [] { return QPoint(100, 110); };
        host.notifyVariable = [&](std::string_view name) { announced.emplace_back(name); };
        // Made after the window is shown, so the events of showing it are not recorded. It is also
        // destroyed before the window it watches.
        WindowMoveGuard guard(&window, host);
        window.move(window.pos() + QPoint(200, 200)); // the frame moves by as much
        // Lets move events and any delayed snap-back finish before the position is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.geometry().topLeft(), c.expected) << c.props;
        if (!c.starting) {
            // At least two rather than exactly two, since snapping back is itself a move and may
            // announce again.
            ASSERT_GE(announced.size(), 2u);
            EXPECT_EQ(announced[0], "[WINDOWLEFT]");
            EXPECT_EQ(announced[1], "[WINDOWTOP]");
        } else {
            EXPECT_TRUE(announced.empty());
        }
        // Drops what the move announced, so the exact list below belongs to the resize alone.
        announced.clear();
        window.resize(220, 120);
        QCoreApplication::processEvents();
        if (!c.starting) {
            EXPECT_TRUE(guard.resized());
            EXPECT_EQ(announced,
                      (std::vector<std::string>{"[WINDOWWIDTH]", "[WINDOWHEIGHT]", "[CLIENTWIDTH]",
                                                "[CLIENTHEIGHT]", "[WINDOWSTATE]"}));
        }
    }
}

TEST(WindowMoves, DraggingByThePageBackground) {
    test::GuiApp();
    for (bool allowed : {true, false}) {
        QWidget window;
        window.setGeometry(100, 100, 200, 150);
        auto* background = new QWidget(&window);
        background->setGeometry(0, 0, 200, 150);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Declared after the window and its background, so the filter goes first; Qt drops a
        // destroyed filter from the objects it was installed on.
        BackgroundDrag drag(&window, allowed);
        background->installEventFilter(&drag);
        const QPoint start(10, 10);
        QTest::mousePress(background, Qt::LeftButton, {}, start);
        EXPECT_EQ(drag.dragging(), allowed);
        // The pointer goes from (10, 10) to (50, 40), so the window must move by (40, 30), from
        // (100, 100) to (140, 130). The global position is worked out before the event is sent,
        // while the window is still at its old place. No button changes during a move, so the left
        // one appears only among the buttons held.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 30)),
                         QPointF(background->mapToGlobal(start + QPoint(40, 30))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(background, &move);
        // The release ends the drag and must not move the window further, although the same local
        // point now lies elsewhere on the screen.
        QTest::mouseRelease(background, Qt::LeftButton, {}, start + QPoint(40, 30));
        EXPECT_FALSE(drag.dragging());
        // The client area follows the pointer.
        EXPECT_EQ(window.geometry().topLeft(), allowed ? QPoint(140, 130) : QPoint(100, 100))
            << allowed;
    }
}

} // namespace
