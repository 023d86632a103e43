// Picture and animator objects on a test page whose host has an image
// cache over pictures in memory: the keys and their value rules, scroll
// bars, file names with variables, drawing checked pixel by pixel, and the
// animator's loops, done event, rewinding, restart and refusals.
#include "container/image_cache.h"
#include "gif_writer.h"
#include "memory_pictures.h"
#include "objects/animator.h"
#include "objects/object_factory.h"
#include "objects/picture.h"
#include "test_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <map>

namespace quarvel::objects {
namespace {

using pubdef::DecodeKeyLine;

using testing::MemoryPictures;

// Builds picture and animator objects from key lines and checks the state, pixels and events that
// come out. PictureHost answers the objects from maps in memory, so a test fills those maps first,
// then has Make create the object and apply its keys. Still pictures are checked by grabbing the
// widget, where Gradient's colours tell which source pixel landed where. Animators also need
// Enter, which brings them onto the page, and WaitUntil, which keeps the event loop running so
// that frames can advance; their done events end up in the Sink.
struct PictureHost : ObjectHost {
    MemoryPictures source;
    container::ImageCache cache{source};
    std::map<std::string, std::string> variables;
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::string substitute(std::string_view text) override {
        std::string out(text);
        for (const auto& [name, value] : variables) {
            // The search starts over at the beginning after each replacement, so a value may
            // itself hold a name, but must not contain its own, or this loop would not end.
            for (std::size_t at; (at = out.find(name)) != std::string::npos;) {
                out.replace(at, name.size(), value);
            }
        }
        return out;
    }
    container::ImageCache* imageCache() override { return &cache; }
    std::optional<std::vector<std::uint8_t>> fileBytes(const std::string& name,
                                                       std::size_t limit) override {
        auto it = files.find(name);
        // A file above the caller's limit looks the same as a missing one: both give nullopt.
        if (it == files.end() || it->second.size() > limit) {
            return std::nullopt;
        }
        return it->second;
    }
};

// Logs click, enter, exit and done as "verb name" in the order they arrive, so one vector
// comparison checks content, order and count. Cancel, play and hyperlink events leave no trace
// here.
struct Sink : ObjectEventSink {
    std::vector<std::string> calls;
    void RunClickAction(TQuarvelObj& o) override { calls.push_back("click " + o.Name()); }
    void RunEnterAction(TQuarvelObj& o) override { calls.push_back("enter " + o.Name()); }
    void RunExitAction(TQuarvelObj& o) override { calls.push_back("exit " + o.Name()); }
    void RunDoneAction(TQuarvelObj& o, std::string_view) override {
        calls.push_back("done " + o.Name());
    }
    void RunCancelAction(TQuarvelObj&) override {}
    void RunPlayAction(TQuarvelObj&) override {}
    void RunHyperlink(TQuarvelObj&, std::string_view) override {}
};

// Red grows by 5 per column and green by 7 per row, so a colour names its position: (30, 20) is
// (150, 140, 90). Both wrap at 256 and repeat only after 256 pixels, so a drawing shifted by a few
// pixels cannot pass. Blue is 90 throughout, which keeps colours with another blue out of the
// picture.
QImage Gradient(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, qRgb((x * 5) & 0xFF, (y * 7) & 0xFF, 90));
        }
    }
    return picture;
}

// T must be the class that the factory creates for the type, since the cast is not checked. Keys
// are applied in list order while the object is marked as being read. The fixed name "o" is what
// the sink's entries end with.
template <typename T>
T* Make(ObjectType type, TestPage& page, std::initializer_list<const char*> keys,
        ObjectEventSink* sink = nullptr) {
    auto* object = static_cast<T*>(CreateObject(type, &page, sink));
    object->setName("o");
    object->setBeingRead(true);
    for (const char* key : keys) {
        object->applyKey(DecodeKeyLine(key));
    }
    object->setBeingRead(false);
    return object;
}

class PictureObject : public ::testing::Test {
protected:
    void SetUp() override {
        host.source.pictures["a.bmp"] = Gradient(40, 30);
        host.source.pictures["big.bmp"] = Gradient(400, 300);
        host.source.pictures["flat.bmp"] = Gradient(40, 1);
        page.resize(400, 400);
        page.show(); // the animator composes frames as they are painted
    }
    PictureHost host;
    // Declared after the host, so the page is destroyed first and its pointer to the host stays
    // valid for its whole life.
    TestPage page{&host};
};

TEST_F(PictureObject, ValueRulesOfTheKeys) {
    auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                    {"PICTZOOMFACTOR=5", "OPACITY=0", "FILENAME=!a.bmp"});
    // Values too small are raised and not refused: a zoom of 5 becomes 10 and an opacity of 0
    // becomes 1.
    EXPECT_EQ(p->ZoomFactor(), 10);
    EXPECT_EQ(p->Opacity(), 1);
    EXPECT_EQ(p->ResolvedFile(), "a.bmp"); // one leading "!" is dropped
    EXPECT_EQ(p->ImageWidth(), 40);
    EXPECT_EQ(p->ImageHeight(), 30);
    // The setters correct values too: a negative zoom loses its sign, and an opacity of 40 comes
    // down to 32.
    p->setZoomFactor(-150);
    EXPECT_EQ(p->ZoomFactor(), 150);
    p->setOpacity(40);
    EXPECT_EQ(p->Opacity(), 32);
}

TEST_F(PictureObject, MissingOrFlatPicturesAreNotValid) {
    for (const char* file : {"FILENAME=none.bmp", "FILENAME="}) {
        auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page, {file});
        EXPECT_FALSE(p->ImageValid()) << file;
        EXPECT_EQ(p->ImageWidth(), 0);
        EXPECT_EQ(p->ImageHeight(), 0);
        p->grab(); // paints the outline and fill only
    }
    host.source.pictures["zero.bmp"] = QImage();
    auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page, {"FILENAME=zero.bmp"});
    EXPECT_FALSE(p->ImageValid());
    // An aspect fit works out its scale from the picture's size, so painting in this mode must
    // cope with a width and height of zero.
    p->setPaintMode(PicturePaintMode::StretchAspect);
    p->grab();
}

TEST_F(PictureObject, StretchModesHaveNoScrollBars) {
    auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                    {"W=200", "H=100", "FILENAME=big.bmp", "SCROLLBAR=Yes"});
    ASSERT_NE(p->HorzScrollBar(), nullptr);
    // The bar's range ends where the picture's right edge meets the end of the view: with 400
    // columns and a bar as wide as the view, the last offset is 400 minus that width.
    EXPECT_EQ(p->HorzScrollBar()->maximum(), 400 - p->HorzScrollBar()->width());
    // A stretched picture fits its object, so there is nothing to scroll: the change of mode turns
    // the property off and removes both bars, although the key asked for them.
    p->setPaintMode(PicturePaintMode::Stretch);
    EXPECT_FALSE(p->ScrollBars());
    EXPECT_EQ(p->HorzScrollBar(), nullptr);
    EXPECT_EQ(p->VertScrollBar(), nullptr);
}

TEST_F(PictureObject, ScrolledPictureIsDrawnOpaqueAtItsOffset) {
    // With no outline, object pixel (0, 0) is the picture's first visible pixel. OPACITY=8 would
    // blend the colours with the fill, so the exact matches below show that a scrolled picture
    // ignores it.
    auto* p = Make<TQuarvelPicture>(
        ObjectType::Picture, page,
        {"W=200", "H=100", "LINEWIDTH=0", "FILENAME=big.bmp", "SCROLLBAR=Yes", "OPACITY=8"});
    p->HorzScrollBar()->setValue(30);
    p->VertScrollBar()->setValue(20);
    EXPECT_EQ(p->ScrollX(), 30);
    EXPECT_EQ(p->ScrollY(), 20);
    const QImage shot = p->grab().toImage();
    const QImage source = Gradient(400, 300);
    for (const QPoint at : {QPoint(0, 0), QPoint(50, 40), QPoint(100, 70)}) {
        // At offset (30, 20), object pixel (50, 40) must show source pixel (80, 60). Setting the
        // alpha byte on both sides limits the comparison to the colours, whatever alpha the
        // grabbed image reports.
        EXPECT_EQ(shot.pixel(at) | 0xFF000000u, source.pixel(at + QPoint(30, 20)) | 0xFF000000u)
            << at.x() << "," << at.y();
    }
}

TEST_F(PictureObject, AspectFitDrawsFourHundredByThreeHundredAsTwoHundredByOneFifty) {
    auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                    {"W=200", "H=200", "LINEWIDTH=0", "FILLCOLOR=16777215",
                                     "FILENAME=big.bmp", "PICTSTYLE=2", "CENTERED=Yes"});
    // 400 x 300 fits 200 x 200 at half size, giving 200 x 150. Centring leaves (200 - 150) / 2 =
    // 25 rows of fill above, so the picture takes rows 25 to 174. Its last pixel (199, 174) then
    // samples source (2 * 199, 2 * (174 - 25)) = (398, 298).
    const QImage shot = p->grab().toImage();
    const QImage source = Gradient(400, 300);
    EXPECT_EQ(shot.pixel(0, 24) | 0xFF000000u, qRgb(255, 255, 255)); // above: the fill
    EXPECT_EQ(shot.pixel(0, 25) | 0xFF000000u, source.pixel(0, 0) | 0xFF000000u);
    EXPECT_EQ(shot.pixel(199, 174) | 0xFF000000u, source.pixel(398, 298) | 0xFF000000u);
    EXPECT_EQ(shot.pixel(0, 175) | 0xFF000000u, qRgb(255, 255, 255)); // below
}

TEST_F(PictureObject, VariableInTheFileNameReloadsAndScrollsHome) {
    host.variables["[IMG]"] = "big.bmp";
    auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                    {"W=200", "H=100", "FILENAME=[IMG]", "SCROLLBAR=Yes"});
    EXPECT_EQ(p->ImageWidth(), 400);
    p->HorzScrollBar()->setValue(50);
    // Writing to the map tells no one, so the object keeps its old picture until a message
    // arrives.
    host.variables["[IMG]"] = "a.bmp";
    ObjectMessage changed;
    changed.id = OM_VARIABLECHANGED;
    // The value of [IMG] is already different here, so an object that reloaded on any variable's
    // message would show 40 and fail.
    changed.variableName = "[OTHER]";
    p->objectMessage(changed);
    EXPECT_EQ(p->ImageWidth(), 400) << "another variable changes nothing";
    changed.variableName = "[IMG]";
    p->objectMessage(changed);
    EXPECT_EQ(p->ResolvedFile(), "a.bmp");
    EXPECT_EQ(p->ImageWidth(), 40);
    // The old offset of 50 lies beyond the new picture's 40 columns, so it has to be reset on
    // reload.
    EXPECT_EQ(p->ScrollX(), 0);
    EXPECT_EQ(p->ScrollY(), 0);
}

TEST_F(PictureObject, CursorsFollowPanningAndTheClickAction) {
    // The picture is smaller than its object and has no scroll bars, so the panning cursor depends
    // on the key and not on whether anything can move.
    auto* pan = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                      {"W=100", "H=100", "FILENAME=a.bmp", "PICTMOUSEPAN=Yes"});
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), QPointF(50, 50), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pan, &move);
    EXPECT_EQ(pan->cursor().shape(), Qt::SizeAllCursor);
    auto* click = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                        {"W=100", "H=100", "FILENAME=a.bmp", "OBJACTION=Exit"});
    QApplication::sendEvent(click, &move);
    EXPECT_EQ(click->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PictureObject, DraggingPansBothScrollBars) {
    auto* p = Make<TQuarvelPicture>(
        ObjectType::Picture, page,
        {"W=200", "H=100", "FILENAME=big.bmp", "SCROLLBAR=Yes", "PICTMOUSEPAN=Yes"});
    // Qt takes the button that changed apart from the buttons held down: a move changes none but
    // still holds the left one, and a release no longer counts its button as held.
    const auto send = [p](QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(p->mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(p, &event);
    };
    send(QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {70, 40}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {60, 45}, Qt::NoButton, Qt::LeftButton);
    // The first move adds 100 - 70 = 30 and 50 - 40 = 10, the second 70 - 60 = 10 and 40 - 45 =
    // -5, which makes 40 and 5.
    EXPECT_EQ(p->ScrollX(), 40); // anchor minus pointer, move by move
    EXPECT_EQ(p->ScrollY(), 5);
    send(QEvent::MouseButtonRelease, {60, 45}, Qt::LeftButton, Qt::NoButton);
    // If the drag were still on, this move would add another 60 - 10 = 50 columns.
    send(QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(p->ScrollX(), 40) << "panning ends with the button";
    EXPECT_EQ(p->HorzScrollBar()->value(), 40);
}

TEST_F(PictureObject, TransparentColourLeavesItsPixelsUnpainted) {
    QImage holed = Gradient(20, 10);
    // Five magenta pixels in row 2 become the hole; 16711935 is 0xFF00FF, the same colour as a
    // number.
    for (int x = 0; x < 5; ++x) {
        holed.setPixel(x, 2, qRgb(255, 0, 255));
    }
    host.source.pictures["holed.bmp"] = holed;
    auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                    {"W=40", "H=20", "LINEWIDTH=0", "FILLCOLOR=65280",
                                     "FILENAME=holed.bmp", "PICTTRANSCOLOR=16711935",
                                     "PICTZOOMFACTOR=200"});
    const QImage shot = p->grab().toImage();
    // At 200 % each source pixel covers 2 x 2 on screen, so (3, 4) shows source (1, 2), inside the
    // hole, and (12, 4) shows (6, 2), just beyond it. The fill, 65280 or 0x00FF00, is green.
    EXPECT_EQ(shot.pixel(3, 4) | 0xFF000000u, qRgb(0, 255, 0)) << "the fill shows through";
    EXPECT_EQ(shot.pixel(12, 4) | 0xFF000000u, holed.pixel(6, 2) | 0xFF000000u);
    EXPECT_EQ(shot.pixel(0, 0) | 0xFF000000u, holed.pixel(0, 0) | 0xFF000000u);
}

// A zoom of 100,000 % draws a few screen pixels of a picture 40,000 wide:
// sampled through the clip, no copy at that size, for every drawing path.
TEST_F(PictureObject, HugeZoomsDrawOnlyWhatShows) {
    const QImage source = Gradient(40, 30);
    // Scaling the entire picture first would need 40,000 x 30,000 pixels, 1.2 billion. The three
    // values choose opaque drawing, a transparent colour that the gradient does not contain, and
    // blending.
    for (const char* extra : {"OPACITY=32", "PICTTRANSCOLOR=255", "OPACITY=16"}) {
        auto* p = Make<TQuarvelPicture>(
            ObjectType::Picture, page,
            {"W=60", "H=40", "LINEWIDTH=0", "FILENAME=a.bmp", "PICTZOOMFACTOR=100000", extra});
        EXPECT_EQ(p->ZoomFactor(), 100000);
        const QImage shot = p->grab().toImage();
        // One source pixel is 1,000 screen pixels wide here, so the object shows nothing but
        // source (0, 0). Half opacity mixes that colour with the fill, so that case only has to
        // paint without trouble.
        if (std::string_view(extra) != "OPACITY=16") {
            EXPECT_EQ(shot.pixel(30, 20) | 0xFF000000u, source.pixel(0, 0) | 0xFF000000u) << extra;
        }
    }
}

// A placeable WMF whose blue rectangle covers its whole 100 x 100 frame.
std::vector<std::uint8_t> BlueSquareWmf() {
    std::vector<std::uint8_t> out;
    // Words are written low byte first, and u32 puts its low word first, so 0x9AC6CDD7 goes out as
    // D7 CD C6 9A.
    const auto u16 = [&out](int v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    };
    const auto record = [&](int function, std::initializer_list<int> words) {
        // A record's size counts 16-bit words and includes its own three words of size and
        // function: Rectangle with four parameters has size 7.
        u32(static_cast<std::uint32_t>(3 + words.size()));
        u16(function);
        for (const int w : words) {
            u16(w);
        }
    };
    u32(0x9AC6CDD7); // placeable key, handle, frame 0,0 to 100,100 at 96 per inch
    for (const int v : {0, 0, 0, 100, 100, 96}) {
        u16(v);
    }
    u32(0);
    u16(0);
    u16(1); // standard header: memory, 9 words, version 3
    u16(9);
    u16(0x0300);
    u32(0);
    u16(8);
    u32(0);
    u16(0);
    record(0x020B, {0, 0});                 // SetWindowOrg
    record(0x020C, {100, 100});             // SetWindowExt
    // The colour is 0x00BBGGRR split into low and high word, so 0x0000 and 0x00FF make 0x00FF0000,
    // pure blue.
    record(0x02FC, {0, 0x0000, 0x00FF, 0}); // CreateBrushIndirect: solid blue
    // Objects are selected by slot, numbered in order of creation: the brush is 0 and the pen is
    // 1. Swapping the create records would select the wrong ones.
    record(0x012D, {0});                    // SelectObject
    record(0x02FA, {5, 0, 0, 0, 0});        // CreatePenIndirect: null pen
    record(0x012D, {1});
    // With a null pen a rectangle comes out one unit short at the right and bottom, so 101 is
    // needed to fill all 100.
    record(0x041B, {101, 101, 0, 0}); // Rectangle bottom, right, top, left
    // The closing record: three words long, function 0, no parameters.
    u32(3);
    u16(0);
    return out;
}

TEST_F(PictureObject, MetafilesPlayAtTheObjectsSizeWhenStretched) {
    host.source.raw["square.wmf"] = {BlueSquareWmf(), QSize(100, 100)};
    auto* p = Make<TQuarvelPicture>(ObjectType::Picture, page,
                                    {"W=50", "H=200", "LINEWIDTH=0", "FILLCOLOR=16777215",
                                     "FILENAME=square.wmf", "PICTSTYLE=1"});
    EXPECT_TRUE(p->IsMetafile());
    const QImage shot = p->grab().toImage();
    // Played at its own 100 x 100, the metafile would end at row 99 and leave (45, 190) white, so
    // blue there shows that it fills the 50 x 200 object.
    for (const QPoint at : {QPoint(2, 2), QPoint(45, 190), QPoint(25, 100)}) {
        EXPECT_EQ(shot.pixel(at) | 0xFF000000u, qRgb(0, 0, 255)) << at.x() << "," << at.y();
    }
}

// --- animator -------------------------------------------------------------------------

using quarvel::testing::SolidFrame;
using quarvel::testing::WriteGif;

// Each frame covers the whole 6 x 4 screen in one palette colour: red, green, then blue. The delay
// is in hundredths of a second, so the default of 1 asks for 10 ms.
std::vector<std::uint8_t> ThreeFrames(int delayCs = 1) {
    return WriteGif(6, 4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                    {SolidFrame(0, 0, 6, 4, 1, delayCs), SolidFrame(0, 0, 6, 4, 2, delayCs),
                     SolidFrame(0, 0, 6, 4, 3, delayCs)});
}

// Returns when the condition holds or the time is up, without saying which, so callers check the
// state afterwards. A condition that is always false makes it a plain wait during which events are
// still handled.
void WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Sends the messages straight to one object, entering before shown, in the order of a page visit.
void Enter(TQuarvelObj* object) {
    object->objectMessage({.id = OM_PAGEENTER});
    object->objectMessage({.id = OM_PAGESHOWN});
}

TEST_F(PictureObject, AnimatorRunsItsDoneActionOnceAfterTheLastLoop) {
    host.files["a.gif"] = ThreeFrames();
    Sink sink;
    auto* a = Make<TQuarvelAnimator>(ObjectType::Animator, page,
                                     {"FILENAME=a.gif", "LOOPTIMES=3", "AUTOREWIND=No"}, &sink);
    Enter(a);
    ASSERT_TRUE(a->HasGif());
    EXPECT_EQ(a->size(), QSize(6 + 2, 4 + 2)) << "AutoSizing: the GIF plus the outline";
    EXPECT_TRUE(a->Playing());
    WaitUntil([&] { return !sink.calls.empty(); }, 3000);
    QApplication::processEvents();
    // A surplus event can only be caught by waiting on: a second "done o" or a fourth loop would
    // show in the checks below.
    WaitUntil([] { return false; }, 400); // no further loops, no second run
    EXPECT_EQ(sink.calls, std::vector<std::string>{"done o"});
    EXPECT_FALSE(a->Playing());
    EXPECT_EQ(a->LoopsDone(), 3);
    EXPECT_EQ(a->CurrentFrame(), 2) << "without AutoRewind the last frame stays";
    // Three loops show nine frames, yet the count stays at three, so later loops reuse what the
    // first one composed.
    EXPECT_EQ(a->Frames()->composedCount(), 3) << "each frame composed once";
}

TEST_F(PictureObject, AnimatorRestartsFromTheFirstFrameWhenThePageIsShownAgain) {
    // 50 ms per frame gives the polling below time to catch frame 1 before the next one replaces
    // it.
    host.files["a.gif"] = ThreeFrames(5);
    auto* a = Make<TQuarvelAnimator>(ObjectType::Animator, page, {"FILENAME=a.gif"});
    Enter(a);
    WaitUntil([&] { return a->CurrentFrame() == 1; }, 2000);
    ASSERT_EQ(a->CurrentFrame(), 1);
    a->objectMessage({.id = OM_PAGELEAVE});
    EXPECT_FALSE(a->HasGif()) << "released with the page";
    EXPECT_TRUE(a->Playing()) << "remembered for the next visit";
    // The GIF was released, so entering has to load it anew, and play begins at frame 0 although
    // the page was left on frame 1.
    Enter(a);
    EXPECT_EQ(a->CurrentFrame(), 0);
    EXPECT_TRUE(a->Animating());
}

TEST_F(PictureObject, AnimatorLoopsForEverWithLoopCountZeroAndStopsByScript) {
    host.files["a.gif"] = ThreeFrames();
    Sink sink;
    // Without a LOOPTIMES key the animation has no last loop, so no done event may arrive.
    auto* a = Make<TQuarvelAnimator>(ObjectType::Animator, page, {"FILENAME=a.gif"}, &sink);
    Enter(a);
    WaitUntil([] { return false; }, 700); // two loops and more
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_TRUE(a->Animating());
    a->StopGif(true);
    EXPECT_FALSE(a->Playing());
    EXPECT_FALSE(a->Animating());
    // The page is still current, so playing resumes at once without another page message.
    a->PlayGif(-2); // the sign is dropped
    EXPECT_EQ(a->LoopCount(), 2);
    EXPECT_TRUE(a->Animating());
}

TEST_F(PictureObject, AnimatorDelaysHaveAFloorAndNoCeiling) {
    EXPECT_EQ(FrameDelay(0), kShortDelayPlaysMs);
    EXPECT_EQ(FrameDelay(10), kShortDelayPlaysMs);
    EXPECT_EQ(FrameDelay(20), 20);
    // 65,535 hundredths, the largest delay a GIF's 16-bit field can hold, is 655,350 ms, which
    // must be neither capped nor cut to 16 bits.
    EXPECT_EQ(FrameDelay(655350), 655350);
    host.files["slow.gif"] = ThreeFrames(65535);
    auto* a = Make<TQuarvelAnimator>(ObjectType::Animator, page, {"FILENAME=slow.gif"});
    Enter(a);
    QApplication::processEvents();
    EXPECT_EQ(a->CurrentFrame(), 0);
    EXPECT_EQ(a->Frames()->delayMs(0), 655350);
}

TEST_F(PictureObject, AnimatorRefusesHugeGifsWithThePlaceholder) {
    // A 16384 x 16384 screen with 1,000 one-pixel frames, some outside it.
    std::vector<testing::GifFrameSpec> frames;
    for (int i = 0; i < 1000; ++i) {
        frames.push_back(SolidFrame(i % 2 == 0 ? 16000 : 0, i * 16, 1, 1, 1));
    }
    // The file itself is small because each frame is a single pixel, but one composed screen would
    // hold 16384 x 16384, about 268 million pixels. The refusal therefore has to look at the
    // dimensions and not at the file's length.
    host.files["huge.gif"] = WriteGif(16384, 16384, {0, 0xFF0000}, frames);
    auto* huge = Make<TQuarvelAnimator>(ObjectType::Animator, page, {"FILENAME=huge.gif"});
    Enter(huge);
    EXPECT_FALSE(huge->HasGif());
    EXPECT_TRUE(huge->ShowsPlaceholder());
    huge->grab();
    // Frames outside a small screen are clipped away.
    host.files["out.gif"] =
        WriteGif(8, 8, {0, 0xFF0000}, {SolidFrame(0, 0, 8, 8, 0), SolidFrame(500, 500, 4, 4, 1)});
    auto* out = Make<TQuarvelAnimator>(ObjectType::Animator, page, {"FILENAME=out.gif"});
    Enter(out);
    ASSERT_TRUE(out->HasGif());
    out->grab();
    // Damaged bytes leave the animator empty, without the placeholder.
    host.files["bad.gif"] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    auto* bad = Make<TQuarvelAnimator>(ObjectType::Animator, page, {"FILENAME=bad.gif"});
    Enter(bad);
    EXPECT_FALSE(bad->HasGif());
    EXPECT_FALSE(bad->ShowsPlaceholder());
}

} // namespace
} // namespace quarvel::objects
