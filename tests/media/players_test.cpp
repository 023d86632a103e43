// The flic and cartoon players on real widgets, with their real threads:
// which frames reach the window, when, where, and what the media list and
// the headless lines say about them.

#include "container/image_cache.h"
#include "flic_test_support.h"
#include "media/cartoon_player.h"
#include "media/flic_decoder.h"
#include "media/flic_player.h"
#include "media/frame_observer.h"
#include "media/media_list.h"
#include "platform/byte_writer.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace quarvel::media {
namespace {

using namespace flictest;

// A flic of solid frames: frame i is colour index i + 1 over the whole
// picture, with colour i + 1 = colours[i] (0xRRGGBB).
std::vector<std::uint8_t> SolidFlic(const std::vector<std::uint32_t>& colours, int width,
                                    int height, int delayMs) {
    // Writes a 128-byte header and then one chunk for each frame. Colour indices are single bytes
    // and start at 1, so up to 255 colours can be told apart.
    platform::ByteWriter out;
    // The size field stays 0, so tests built on this flic do not depend on it.
    out.u32le(0);
    out.u16le(kFlcMagic);
    out.u16le(static_cast<std::uint16_t>(colours.size()));
    out.u16le(static_cast<std::uint16_t>(width));
    out.u16le(static_cast<std::uint16_t>(height));
    out.u16le(8);
    out.u16le(0);
    out.u32le(static_cast<std::uint32_t>(delayMs));
    while (out.size() < 80) {
        out.u8(0);
    }
    // The place of the first frame, stored at byte 80: straight after the 128-byte header.
    out.u32le(128);
    while (out.size() < 128) {
        out.u8(0);
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
        platform::ByteWriter colour;
        // One packet that skips i + 1 entries and then sets one colour, so earlier colours and
        // colour 0 are left as they were. It takes 7 bytes: the count, the skip, the number of
        // colours and three colour bytes.
        colour.u16le(1);
        colour.u8(static_cast<std::uint8_t>(i + 1));
        colour.u8(1);
        colour.u8(static_cast<std::uint8_t>(colours[i] >> 16));
        colour.u8(static_cast<std::uint8_t>(colours[i] >> 8));
        colour.u8(static_cast<std::uint8_t>(colours[i]));
        const auto colourData = colour.take();
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height,
                                               static_cast<std::uint8_t>(i + 1));
        // The frame's size counts its own 16-byte header and the 6-byte header of both inner
        // chunks. For 8 × 6 pixels that is 16 + 6 + 7 + 6 + 48 = 83.
        out.u32le(static_cast<std::uint32_t>(16 + 6 + colourData.size() + 6 + pixels.size()));
        out.u16le(kFrameChunkType);
        out.u16le(2);
        // Four zero words fill the frame header up to its 16 bytes.
        for (int k = 0; k < 4; ++k) {
            out.u16le(0);
        }
        // Each inner chunk's size includes its own 6 bytes: 13 for the colour, and 54 for the
        // pixels of an 8 × 6 frame.
        out.u32le(static_cast<std::uint32_t>(6 + colourData.size()));
        out.u16le(4);
        out.append(colourData);
        out.u32le(static_cast<std::uint32_t>(6 + pixels.size()));
        out.u16le(16);
        out.append(pixels);
    }
    return out.take();
}

// Processes events for `ms` milliseconds.
void Wait(int ms) {
    // A plain sleep would not do here: work the players' threads queue for the window runs only
    // while this thread processes events.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

std::string WindowsPath(const std::filesystem::path& path) {
    // A path with no Windows form is passed on as it is.
    return platform::ToWindowsPath(path).value_or(path.string());
}

// A page background: a white widget with the page at (10, 20) 200 × 100.
class PlayersTest : public ::testing::Test {
protected:
    // White is the mark for "nothing drawn here" in all picture checks. The page starts at (10,
    // 20) and not at the window's corner, so a player that mixes up page and window coordinates
    // misses its pixels.
    void SetUp() override {
        page_.resize(240, 160);
        page_.setAutoFillBackground(true);
        QPalette palette = page_.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page_.setPalette(palette);
        page_.show();
        folder_ = WorkFolder("players");
        token_ = TheMediaList().AddObserver([this](const MediaEntry& entry, MediaEvent event) {
            lines_.push_back(MediaLine(entry, event));
        });
        // The picture is taken inside the callback, because the next frame or the clearing would
        // paint over it. The time is noted before the grab, so the grab's own cost is not in it.
        SetFrameObserver([this](QWidget* window) {
            frames_.push_back({clock_.elapsed(), window->grab().toImage()});
        });
        clock_.start();
    }
    void TearDown() override {
        // Playbacks draw on page_ and call both observers, which capture `this`. They have to stop
        // before the observers are taken away and the members destroyed.
        StopAllMedia();
        SetFrameObserver({});
        TheMediaList().RemoveObserver(token_);
    }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteBytes(folder_ / name, bytes);
        return WindowsPath(folder_ / name);
    }

    // Processes events until the list is empty or `ms` passed.
    void runUntilEmpty(int ms) {
        // Running out of time is not reported here. The callers check Count() afterwards, so a
        // player that hangs fails the test and does not block it.
        QElapsedTimer waited;
        waited.start();
        while (TheMediaList().Count() > 0 && waited.elapsed() < ms) {
            Wait(5);
        }
    }

    // Paints the page afresh, so it shows what a repaint would leave. The mask drops the alpha
    // byte to allow comparison with 0xRRGGBB values.
    QRgb pixelNow(int x, int y) { return page_.grab().toImage().pixel(x, y) & 0xFFFFFF; }

    struct Frame {
        qint64 at;
        QImage picture;
    };

    QWidget page_;
    // In window coordinates this covers x 10 to 209 and y 20 to 119. Requests give positions from
    // its top left corner.
    QRect pageRect_{10, 20, 200, 100};
    std::filesystem::path folder_;
    int token_ = 0;
    std::vector<std::string> lines_;
    std::vector<Frame> frames_;
    QElapsedTimer clock_;
};

TEST_F(PlayersTest, FlicPlaysItsFramesTwiceAtItsPaceThenErasesItsRectangle) {
    const std::string file =
        write("solid.flc", SolidFlic({0xFF0000, 0x00FF00, 0x0000FF}, 8, 6, 60));
    FlicRequest request;
    request.file = file;
    request.repeatCount = 2;
    request.x = 5;
    request.y = 7;
    request.width = 16; // stretched twice
    request.height = 12;
    request.target = &page_;
    request.pageRect = pageRect_;
    PlayFlic(request);
    runUntilEmpty(5000);
    ASSERT_EQ(TheMediaList().Count(), 0);

    // Three frames played twice, in file order, make six calls of the frame observer. The erasing
    // at the end adds none for a flic.
    const QRgb expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF};
    ASSERT_EQ(frames_.size(), 6u);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const QImage& shot = frames_[i].picture;
        // The rectangle at page (10, 20) + (5, 7), 16 × 12, and nothing outside.
        EXPECT_EQ(shot.pixel(15, 27) & 0xFFFFFF, expected[i]);
        // The last pixel inside: 15 + 16 - 1 = 30 across and 27 + 12 - 1 = 38 down. With (15, 27)
        // it proves both the place and the stretching, and the two white pixels after it lie just
        // outside.
        EXPECT_EQ(shot.pixel(30, 38) & 0xFFFFFF, expected[i]);
        EXPECT_EQ(shot.pixel(14, 27) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(shot.pixel(31, 39) & 0xFFFFFF, 0xFFFFFFu);
        if (i > 0) {
            // Each frame stays for the frame delay. The time is taken as the
            // window shows the frame, so a late hand-over may cost one gap a
            // little; the whole run may not be shorter.
            EXPECT_GE(frames_[i].at - frames_[i - 1].at, 30);
        }
    }
    // Six frames have five gaps of 60 ms between them, so 300 ms less 10 for rounding. A single
    // gap is held only to 30 ms, half the delay.
    EXPECT_GE(frames_.back().at - frames_.front().at, 5 * 60 - 10);
    EXPECT_EQ(pixelNow(20, 30), 0xFFFFFFu) << "the last frame stays after the end";
    // The lines name the file's name part.
    const std::string upper = platform::FileNamePart(platform::CurrentCodePage().upper(file));
    EXPECT_EQ(lines_, (std::vector<std::string>{"media: flic | " + upper + " | play",
                                                "media: flic | " + upper + " | end"}));
}

TEST_F(PlayersTest, FlicDefaultsToItsOwnSizeCentredInThePage) {
    // -1 asks for the default of that value alone. The centre comes from the free space: (200 -
    // 40) / 2 = 80 across and (100 - 30) / 2 = 35 down, added to the page's corner.
    EXPECT_EQ(FlicTargetRect(pageRect_, -1, -1, -1, -1, 40, 30), QRect(10 + 80, 20 + 35, 40, 30));
    // Given and default values mix freely: x 3 becomes 10 + 3 = 13 and the width 50 is kept, while
    // y and the height still come from the page and the flic.
    EXPECT_EQ(FlicTargetRect(pageRect_, 3, -1, 50, -1, 40, 30), QRect(13, 20 + 35, 50, 30));
    EXPECT_EQ(FlicTargetRect(pageRect_, -1, 4, -1, 10, 40, 30), QRect(10 + 80, 24, 40, 10));
}

TEST_F(PlayersTest, LoopedFlicPlaysUntilStoppedAndItsEntryGoes) {
    const std::string file = write("loop.flc", SolidFlic({0xFF0000, 0x00FF00}, 4, 4, 20));
    FlicRequest request;
    request.file = file;
    request.repeatCount = 1; // the loop option wins over the count
    request.mode = MediaMode::Loop;
    request.target = &page_;
    request.pageRect = pageRect_;
    PlayFlic(request);
    Wait(300);
    EXPECT_EQ(TheMediaList().Count(), 1);
    // One pass would show two frames. At 20 ms a frame, 300 ms leave room for about fifteen, so
    // more than four is a wide margin for a slow machine.
    EXPECT_GT(frames_.size(), 4u);
    EXPECT_TRUE(TheMediaList().StopMediaByKind(MediaGroup::Video));
    // No events run between the stop and this check, so the entry must be gone when the stop
    // returns.
    EXPECT_EQ(TheMediaList().Count(), 0);
    // The following 100 ms are five frame delays. A frame that the thread had already handed over
    // must be dropped as well, or the count would grow.
    const std::size_t drawn = frames_.size();
    Wait(100);
    EXPECT_EQ(frames_.size(), drawn) << "frames after the stop";
    EXPECT_EQ(lines_.back(), "media: flic | " +
                                 platform::FileNamePart(platform::CurrentCodePage().upper(file)) +
                                 " | stop");
    // The 4 × 4 flic is centred at x 108 to 111 and y 68 to 71, so this pixel was coloured until
    // the stop.
    EXPECT_EQ(pixelNow(110, 70), 0xFFFFFFu);
}

TEST_F(PlayersTest, WaitModeReturnsWhenTheFlicHasEnded) {
    const std::string file = write("wait.flc", SolidFlic({0xFF0000, 0x00FF00, 0x0000FF}, 4, 4, 50));
    FlicRequest request;
    request.file = file;
    request.mode = MediaMode::Wait;
    request.target = &page_;
    request.pageRect = pageRect_;
    QElapsedTimer took;
    took.start();
    PlayFlic(request);
    // Three frames of 50 ms less 10 for rounding. The last frame also has to stay for its delay,
    // since two gaps alone would take only 100 ms.
    EXPECT_GE(took.elapsed(), 140);
    EXPECT_EQ(TheMediaList().Count(), 0);
    // No Wait stands between the call and this check, so the frames have reached the window while
    // PlayFlic was waiting. A wait that held up the window's events would fail here.
    EXPECT_EQ(frames_.size(), 3u);
}

TEST_F(PlayersTest, StartingTheSameFileAgainStopsTheFirst) {
    // One frame of a second, looped, cannot end by itself during the test. The first entry can go
    // only because the second start stops it.
    const std::string file = write("again.flc", SolidFlic({0xFF0000}, 4, 4, 1000));
    FlicRequest request;
    request.file = file;
    request.mode = MediaMode::Loop;
    request.target = &page_;
    request.pageRect = pageRect_;
    const int first = PlayFlic(request);
    const int second = PlayFlic(request);
    // Ids are not used again for the same file: the first finds nothing and the second has its own
    // entry.
    EXPECT_EQ(TheMediaList().Find(first), nullptr);
    EXPECT_NE(TheMediaList().Find(second), nullptr);
    EXPECT_EQ(TheMediaList().Count(), 1);
    EXPECT_TRUE(TheMediaList().StopMediaByName("AGAIN.FLC"));
    EXPECT_EQ(TheMediaList().Count(), 0);
}

TEST_F(PlayersTest, UnreadableFlicsDrawNothingAndEnd) {
    auto truncated = SolidFlic({0xFF0000, 0x00FF00}, 8, 8, 10);
    // The cut leaves the 128-byte header whole and 12 of the 16 bytes of the first frame's header.
    truncated.resize(140);
    auto noFrames = SolidFlic({}, 8, 8, 10);
    // Bytes 6 and 7 hold the frame count, low byte first, and the file ends right after its
    // header.
    noFrames[6] = 0xFF; // 65535 frames, none there
    noFrames[7] = 0xFF;
    auto huge = SolidFlic({0xFF0000}, 8, 8, 10);
    // Bytes 8 to 11 hold the width and height. The file carries pixels for 8 × 8 only, so a player
    // must not believe the header's size.
    huge[8] = 0xFF; // 65535 × 65535
    huge[9] = 0xFF;
    huge[10] = 0xFF;
    huge[11] = 0xFF;
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"truncated.flc", truncated},
        {"noframes.flc", noFrames},
        {"huge.flc", huge},
        {"text.flc", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        frames_.clear();
        FlicRequest request;
        request.file = write(name, bytes);
        // Loop is the hardest mode for a file without a usable frame: a player that only started
        // over would never leave the list, and the count below would show it.
        request.mode = MediaMode::Loop;
        request.target = &page_;
        request.pageRect = pageRect_;
        PlayFlic(request);
        runUntilEmpty(2000);
        EXPECT_EQ(TheMediaList().Count(), 0);
        EXPECT_TRUE(frames_.empty());
    }
    FlicRequest missing;
    // Never written, so here the opening fails and not the reading. It still has to end with an
    // empty list.
    missing.file = WindowsPath(folder_ / "missing.flc");
    missing.target = &page_;
    missing.pageRect = pageRect_;
    PlayFlic(missing);
    runUntilEmpty(2000);
    EXPECT_EQ(TheMediaList().Count(), 0);
}

// A cartoon of `frames` frames, 10 × 8 each, with a 4 × 4 coloured square
// in the middle of a transparent (magenta) frame.
std::string WriteCartoon(const std::filesystem::path& folder, const std::string& name, int frames) {
    const auto path = folder / name;
    // The interpreter is the first word of WriterCommand(); a command without a space is taken
    // whole. A failed run marks the test as failed but does not stop it, and the path is returned
    // all the same. Callers skip first when the command is empty.
    EXPECT_TRUE(Run(WriterCommand().substr(0, WriterCommand().find(' ')) +
                    " '" QUARVEL_SOURCE_DIR "/tests/media/cartoon_writer.py' '" + path.string() +
                    "' " + std::to_string(frames) + " 10 8 4"));
    return WindowsPath(path);
}

// The centre of the coloured square in a window picture, and its colour.
std::optional<std::pair<QPoint, QRgb>> Square(const QImage& shot) {
    // Rows are searched from the top, so the first pixel that is not white is the square's top
    // left corner. Adding 2 gives the centre of a 4 × 4 square. This holds only while nothing else
    // on the page is coloured; magenta shown by mistake would be found first and give a wrong
    // place and colour.
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb colour = shot.pixel(x, y) & 0xFFFFFF;
            if (colour != 0xFFFFFF) {
                return std::pair{QPoint(x + 2, y + 2), colour};
            }
        }
    }
    return std::nullopt;
}

TEST_F(PlayersTest, CartoonInPlaceRunsItsFramesPassesTimesAndDisappears) {
    if (WriterCommand().empty()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    CartoonRequest request;
    request.file = WriteCartoon(folder_, "still.ctn", 3);
    request.window = &page_;
    request.pageRect = pageRect_;
    request.frameDelay = -30; // counts by its absolute value
    request.passes = 2;
    // Equal start and end points keep the cartoon in place. The point is the centre of the frame,
    // not its corner: page (50, 40) is (60, 60) in the window.
    request.startX = request.endX = 50;
    request.startY = request.endY = 40;
    PlayCartoon(request);
    runUntilEmpty(5000);
    ASSERT_EQ(TheMediaList().Count(), 0);
    // Six frames in place, then the clearing.
    ASSERT_EQ(frames_.size(), 7u);
    const QRgb colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const auto square = Square(frames_[i].picture);
        ASSERT_TRUE(square);
        EXPECT_EQ(square->first, QPoint(60, 60));
        // The second pass begins again with the first colour: i = 3 gives 3 % 3 = 0, red.
        EXPECT_EQ(square->second, colours[i % 3]);
        // Transparent pixels of the frame show the page.
        EXPECT_EQ(frames_[i].picture.pixel(56, 57) & 0xFFFFFF, 0xFFFFFFu);
        if (i > 0) {
            // Half of the 30 ms delay, to allow for one late hand-over. The check after the loop
            // holds the whole run to 5 × 30 - 10 = 140 ms.
            EXPECT_GE(frames_[i].at - frames_[i - 1].at, 15);
        }
    }
    EXPECT_GE(frames_[5].at - frames_[0].at, 5 * 30 - 10);
    // For a cartoon the clearing reaches the frame observer too, so the seventh picture is the
    // empty page.
    EXPECT_FALSE(Square(frames_[6].picture)) << "the cartoon stays after the end";
    const std::string upper =
        platform::FileNamePart(platform::CurrentCodePage().upper(request.file));
    EXPECT_EQ(lines_, (std::vector<std::string>{"media: cartoon | " + upper + " | play",
                                                "media: cartoon | " + upper + " | end"}));
}

TEST_F(PlayersTest, MovingCartoonAdvancesItsCentreByTheStep) {
    if (WriterCommand().empty()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    CartoonRequest request;
    request.file = WriteCartoon(folder_, "walk.ctn", 2);
    request.window = &page_;
    request.pageRect = pageRect_;
    request.frameDelay = 5;
    request.passes = 2;
    request.startX = 0;
    request.startY = 50;
    request.endX = 40;
    request.endY = 50;
    const CartoonPath path = CartoonPathFor(pageRect_, 0, 50, 40, 50, 2, 2);
    // The way is split by frames times passes: 40 / (2 × 2) = 10 pixels across and none down.
    EXPECT_EQ(path.step, QPointF(10, 0));
    // The box spans the centres only, without the frame's own size. Its corners are inclusive, so
    // a level path is one pixel high.
    EXPECT_EQ(path.box, QRect(QPoint(10, 70), QPoint(50, 70)));
    PlayCartoon(request);
    runUntilEmpty(5000);
    // Centres 10, 20, .. 50 (page x + 0 .. 40), then the clearing.
    ASSERT_EQ(frames_.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        const auto square = Square(frames_[i].picture);
        ASSERT_TRUE(square);
        EXPECT_EQ(square->first, QPoint(10 + 10 * i, 70)) << "frame " << i + 1;
    }
}

TEST_F(PlayersTest, CartoonDefaultsFollowThePage) {
    const CartoonPath path = CartoonPathFor(pageRect_, -1, -1, -1, -1, 4, 1);
    // Without points the cartoon crosses the middle half of the page at half its height: from 200
    // / 4 = 50 to 150. Four frames in one pass make steps of 100 / 4 = 25.
    EXPECT_EQ(path.start, QPointF(10 + 50, 20 + 50));
    EXPECT_EQ(path.end, QPointF(10 + 150, 20 + 50));
    EXPECT_EQ(path.step, QPointF(25, 0));
}

TEST_F(PlayersTest, SuspendedCartoonLeavesTheWindowAndGoesOnWhenResumed) {
    if (WriterCommand().empty()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    CartoonRequest request;
    request.file = WriteCartoon(folder_, "pause.ctn", 2);
    request.window = &page_;
    request.pageRect = pageRect_;
    request.frameDelay = 20;
    request.mode = MediaMode::Loop;
    request.startX = request.endX = 30;
    request.startY = request.endY = 30;
    PlayCartoon(request);
    Wait(100);
    ASSERT_FALSE(frames_.empty());
    SuspendCartoons();
    // Checked without running events first: the cartoon must be off the page when SuspendCartoons
    // returns.
    EXPECT_FALSE(Square(page_.grab().toImage()));
    // Lets a frame that was already on its way arrive before the count is taken. The allowance of
    // one more covers a late one, while a running cartoon would add about five in the next 100 ms.
    Wait(50);
    const std::size_t drawn = frames_.size();
    Wait(100);
    EXPECT_LE(frames_.size(), drawn + 1) << "a suspended cartoon went on drawing";
    ResumeCartoons(true);
    Wait(100);
    // Past the allowance above, so a single straggler cannot pass for a resumed cartoon.
    EXPECT_GT(frames_.size(), drawn + 1);
    EXPECT_TRUE(Square(page_.grab().toImage()));
    StopAllMedia();
    EXPECT_FALSE(Square(page_.grab().toImage()));
}

TEST_F(PlayersTest, CartoonsThatCannotBeLoadedShowNothing) {
    const std::string notCartoon = write("bad.ctn", {'X', 'Y', 12, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    const std::string offsetPastEnd = write("past.ctn", {'S', 'N', 200, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    const std::string noFrames = write("none.ctn", {'S', 'N', 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B'});
    // The files differ in a few bytes. The first begins with other letters, the second has 200
    // where the others have 12 though it is only 12 bytes long, and the third has 0 where the
    // others have 1. Each must leave the list without even a clearing, which would count as a
    // frame.
    for (const auto& file : {notCartoon, offsetPastEnd, noFrames}) {
        SCOPED_TRACE(file);
        CartoonRequest request;
        request.file = file;
        request.window = &page_;
        request.pageRect = pageRect_;
        request.mode = MediaMode::Loop;
        PlayCartoon(request);
        runUntilEmpty(2000);
        EXPECT_EQ(TheMediaList().Count(), 0);
        EXPECT_TRUE(frames_.empty());
    }
}

TEST(MediaOptions, LoopWinsOverWaitInAnyCase) {
    // Loop wins although "wait" stands first, so the order of the words does not matter. A word
    // that is neither of the two, such as "once", gives Normal.
    EXPECT_EQ(ModeFromOptions("wait,loop"), MediaMode::Loop);
    EXPECT_EQ(ModeFromOptions("Wait"), MediaMode::Wait);
    EXPECT_EQ(ModeFromOptions(""), MediaMode::Normal);
    EXPECT_EQ(ModeFromOptions("once"), MediaMode::Normal);
}

} // namespace
} // namespace quarvel::media
