#include "container/cursor_file.h"
#include "gui_app.h"
#include "platform/byte_writer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using quarvel::container::DecodeCursorFile;
using quarvel::platform::ByteWriter;

// A 4 by 4, 32-bit device-independent bitmap with its mask, as icon and
// cursor files store a picture: pixel (x, y) is red x*60, green y*60, opaque.
std::vector<std::uint8_t> Picture(int side = 4) {
    ByteWriter w;
    w.u32le(40);       // header size
    w.i32le(side);     // width
    w.i32le(2 * side); // height: colour rows plus mask rows
    w.u16le(1);        // planes
    w.u16le(32);       // bits per pixel
    w.u32le(0);        // no compression
    for (int i = 0; i < 5; ++i) {
        w.u32le(0); // image size, resolutions, colours
    }
    for (int row = side - 1; row >= 0; --row) { // bottom-up
        for (int x = 0; x < side; ++x) {
            w.u8(0);                                   // blue
            w.u8(static_cast<std::uint8_t>(row * 60)); // green
            w.u8(static_cast<std::uint8_t>(x * 60));   // red
            w.u8(255);                                 // alpha
        }
    }
    const int maskRow = ((side + 31) / 32) * 4;
    for (int i = 0; i < side * maskRow; ++i) {
        w.u8(0); // mask: all shown
    }
    return w.take();
}

struct Image {
    int side;
    std::vector<std::uint8_t> bytes;
};

// An icon (type 1) or cursor (type 2) file; for cursors the two fields after
// the colour count are the hot spot.
std::vector<std::uint8_t> IconFile(std::uint16_t type, const std::vector<Image>& images,
                                   std::uint16_t hotX = 0, std::uint16_t hotY = 0) {
    ByteWriter w;
    w.u16le(0);    // reserved
    w.u16le(type); // 1 icon, 2 cursor
    w.u16le(static_cast<std::uint16_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const Image& image : images) {
        w.u8(static_cast<std::uint8_t>(image.side)); // width
        w.u8(static_cast<std::uint8_t>(image.side)); // height
        w.u8(0);                                     // colour count
        w.u8(0);                                     // reserved
        w.u16le(type == 2 ? hotX : 1);               // hot spot x, or planes
        w.u16le(type == 2 ? hotY : 32);              // hot spot y, or bits per pixel
        w.u32le(static_cast<std::uint32_t>(image.bytes.size()));
        w.u32le(offset);
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    for (const Image& image : images) {
        w.append(image.bytes);
    }
    return w.take();
}

void Chunk(ByteWriter& w, const char* id, const std::vector<std::uint8_t>& body) {
    w.append(std::vector<std::uint8_t>(id, id + 4));
    w.u32le(static_cast<std::uint32_t>(body.size()));
    w.append(body);
    if (body.size() % 2) {
        w.u8(0); // chunks are padded to even sizes
    }
}

// An animated cursor: "anih" header, an INFO list, then the "fram" list of frames.
std::vector<std::uint8_t> AnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frames,
                                         std::int32_t riffSizeAdjust = 0) {
    ByteWriter body;
    body.append(std::vector<std::uint8_t>{'A', 'C', 'O', 'N'});
    Chunk(body, "anih", std::vector<std::uint8_t>(36, 0));
    Chunk(body, "LIST", {'I', 'N', 'F', 'O', 'x'}); // odd size: one pad byte follows
    ByteWriter frameList;
    frameList.append(std::vector<std::uint8_t>{'f', 'r', 'a', 'm'});
    for (const auto& frame : frames) {
        Chunk(frameList, "icon", frame);
    }
    Chunk(body, "LIST", frameList.bytes());
    ByteWriter file;
    file.append(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'});
    file.u32le(static_cast<std::uint32_t>(static_cast<std::int32_t>(body.size()) + riffSizeAdjust));
    file.append(body.bytes());
    return file.take();
}

TEST(CursorFile, DecodesCursorsIconsAndTheFirstAnimationFrame) {
    quarvel::test::GuiApp();
    const auto cursor = IconFile(2, {{4, Picture()}}, 1, 2);
    const auto icon = IconFile(1, {{4, Picture()}});
    const auto other = IconFile(2, {{4, Picture()}}, 3, 3);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        QPoint hotspot;
    };
    const Case cases[] = {
        {"cursor", cursor, {1, 2}},
        {"icon: hot spot in the middle", icon, {2, 2}},
        {"animated: first frame", AnimatedCursor({cursor, other}), {1, 2}},
        // A RIFF size larger than the file is not trusted past the end.
        {"animated, lying size", AnimatedCursor({cursor}, 1000), {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picture = DecodeCursorFile(c.bytes);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->image.size(), QSize(4, 4));
        EXPECT_EQ(picture->hotspot, c.hotspot);
        EXPECT_EQ(picture->image.pixelColor(3, 1), QColor(180, 60, 0));
    }
}

TEST(CursorFile, PrefersThePictureNearestTheStandardSize) {
    quarvel::test::GuiApp();
    const auto file = IconFile(2, {{4, Picture(4)}, {32, Picture(32)}, {48, Picture(48)}}, 5, 6);
    const auto picture = DecodeCursorFile(file);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->image.size(), QSize(32, 32));
    EXPECT_EQ(picture->hotspot, QPoint(5, 6));
}

TEST(CursorFile, RefusesBrokenFiles) {
    quarvel::test::GuiApp();
    const auto good = IconFile(2, {{4, Picture()}});
    auto wrongType = good;
    wrongType[2] = 3;
    auto noImages = good;
    noImages[4] = 0;
    auto offsetPastEnd = good;
    offsetPastEnd[18] = 0xFF; // the entry's offset, low byte
    offsetPastEnd[19] = 0xFF;
    auto sizePastEnd = good;
    sizePastEnd[14] = 0xFF; // the entry's size, low byte
    sizePastEnd[15] = 0xFF;
    const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 12);
    auto notAPicture = good;
    for (std::size_t i = 22; i < notAPicture.size(); ++i) {
        notAPicture[i] = 0xEE;
    }
    auto noFrames = AnimatedCursor({});
    auto frameNotACursor = AnimatedCursor({{1, 2, 3, 4}});

    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"wrong type", wrongType},
        {"no images", noImages},
        {"offset past the end", offsetPastEnd},
        {"size past the end", sizePastEnd},
        {"truncated directory", truncated},
        {"not a picture", notAPicture},
        {"animation without frames", noFrames},
        {"frame is no cursor", frameNotACursor},
        {"RIFF but not ACON", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(DecodeCursorFile(bytes).has_value());
    }
}

} // namespace
