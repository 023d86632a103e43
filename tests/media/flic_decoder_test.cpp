// Damaged flic data: counts that claim more than the picture or the chunk
// holds are cut at the line's or the picture's edge and never write outside
// the frame buffer (the build runs under AddressSanitizer; the row padding
// and the neighbouring rows are checked as well, as ASan cannot see them).

#include "container/byte_sources.h"
#include "media/flic_decoder.h"
#include "media/flic_file.h"
#include "platform/byte_writer.h"

#include <gtest/gtest.h>

namespace quarvel::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A frame chunk holding one sub-chunk of `type` with `data`.
Bytes Frame(std::uint16_t type, const Bytes& data, int subChunks = 1) {
    platform::ByteWriter out;
    out.u32le(static_cast<std::uint32_t>(16 + 6 + data.size()));
    out.u16le(kFrameChunkType);
    out.u16le(static_cast<std::uint16_t>(subChunks));
    for (int i = 0; i < 4; ++i) {
        out.u16le(0); // delay, reserved, width, height overrides
    }
    out.u32le(static_cast<std::uint32_t>(6 + data.size()));
    out.u16le(type);
    out.append(data);
    return out.take();
}

// Fills the canvas (padding included) with 0xEE so untouched bytes show.
FlicCanvas Marked(int width, int height) {
    FlicCanvas canvas(width, height);
    std::fill(canvas.pixels().begin(), canvas.pixels().end(), std::uint8_t{0xEE});
    return canvas;
}

bool PaddingUntouched(const FlicCanvas& canvas) {
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = canvas.width(); x < canvas.stride(); ++x) {
            if (canvas.row(y)[x] != 0xEE) {
                return false;
            }
        }
    }
    return true;
}

TEST(FlicDecoding, PacketsRunningPastTheirLineAreCutAtTheLinesEnd) {
    struct Case {
        const char* what;
        std::uint16_t type;
        Bytes data;
    };
    const Case cases[] = {
        // Byte run: line 0 is a run of 100 where the line holds 6.
        {"byte run repeat", 15, {1, 100, 7}},
        {"byte run literal", 15, {1, static_cast<std::uint8_t>(-10), 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        // Line delta: line 0, 1 line, 1 packet: skip 4, literal 5 bytes.
        {"line delta literal", 12, {0, 0, 1, 0, 1, 4, 5, 7, 7, 7, 7, 7}},
        {"line delta repeat", 12, {0, 0, 1, 0, 1, 4, static_cast<std::uint8_t>(-100), 7}},
        // Word delta: 1 line, 1 packet: skip 2, 3 words (6 bytes) from x = 2.
        {"word delta literal", 7, {1, 0, 1, 0, 2, 3, 7, 7, 7, 7, 7, 7}},
        {"word delta repeat", 7, {1, 0, 1, 0, 5, static_cast<std::uint8_t>(-50), 7, 7}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        FlicCanvas canvas = Marked(6, 3);
        const auto outcome = ApplyFlicFrame(Frame(test.type, test.data), canvas);
        EXPECT_TRUE(outcome.pictureChanged);
        EXPECT_TRUE(outcome.damaged);
        EXPECT_TRUE(PaddingUntouched(canvas));
        EXPECT_EQ(canvas.row(1)[0], 0xEE) << "the next line was written";
        EXPECT_EQ(canvas.row(0)[5], 7) << "the line's own end was not written";
    }
}

TEST(FlicDecoding, LinesPastThePictureAreDropped) {
    struct Case {
        const char* what;
        std::uint16_t type;
        Bytes data;
    };
    const Case cases[] = {
        // Line delta starting at line 2 of 3 and claiming 40 lines.
        {"line delta line count", 12, {2, 0, 40, 0, 1, 0, 2, 9, 9, 1, 0, 2, 9, 9}},
        // Line delta starting far below the picture.
        {"line delta first line", 12, {0xFF, 0x7F, 1, 0, 1, 0, 1, 9}},
        // Word delta skipping 1000 lines, then a packet.
        {"word delta line skip", 7, {1, 0, 0x18, 0xFC, 1, 0, 0, 1, 9, 9}},
        // Word delta claiming 40 lines of one packet each.
        {"word delta line count", 7, {40, 0, 1, 0, 0, 1, 9, 9, 1, 0, 0, 1, 9,
                                      9,  1, 0, 0, 1, 9, 9, 1, 0, 0, 1, 9, 9}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        FlicCanvas canvas = Marked(6, 3);
        const auto outcome = ApplyFlicFrame(Frame(test.type, test.data), canvas);
        EXPECT_TRUE(outcome.damaged);
        EXPECT_TRUE(PaddingUntouched(canvas));
    }
}

TEST(FlicDecoding, ChunksClaimingMoreThanTheyHoldStopAtTheirEnd) {
    FlicCanvas canvas = Marked(4, 2);
    // A full copy of 8 bytes whose sub-chunk claims 5000 and gives 3.
    Bytes frame = Frame(16, {1, 2, 3});
    frame[16] = 0x88;
    frame[17] = 0x13;
    auto outcome = ApplyFlicFrame(frame, canvas);
    EXPECT_TRUE(outcome.damaged);
    EXPECT_EQ(canvas.row(0)[2], 3);
    EXPECT_EQ(canvas.row(0)[3], 0xEE);

    // A frame chunk claiming 65535 sub-chunks, holding one.
    FlicCanvas black = Marked(4, 2);
    outcome = ApplyFlicFrame(Frame(13, {}, 65535), black);
    EXPECT_TRUE(outcome.pictureChanged);
    EXPECT_TRUE(outcome.damaged);
    EXPECT_EQ(black.row(1)[3], 0);

    // Colour packets past the 256th colour and past the data.
    FlicCanvas colours(4, 2);
    outcome = ApplyFlicFrame(Frame(4, {2, 0, 255, 2, 1, 2, 3, 4, 5, 6, 0, 0}), colours);
    EXPECT_TRUE(outcome.damaged);
    EXPECT_EQ(colours.colours()[255], 0xFF010203u);

    // A sub-chunk shorter than its own header ends the frame.
    Bytes tiny = Frame(13, {});
    tiny[16] = 2;
    FlicCanvas untouched = Marked(4, 2);
    outcome = ApplyFlicFrame(tiny, untouched);
    EXPECT_FALSE(outcome.pictureChanged);
    EXPECT_TRUE(outcome.damaged);
}

TEST(FlicHeaderReading, RefusesWhatCannotBePlayed) {
    auto header = [](std::uint16_t magic, std::uint16_t width, std::uint16_t height) {
        platform::ByteWriter out;
        out.u32le(128);
        out.u16le(magic);
        out.u16le(3);
        out.u16le(width);
        out.u16le(height);
        out.u16le(8);
        out.u16le(0);
        out.u32le(5); // FLI: 5 × 15 ms; FLC: 5 ms
        while (out.size() < 80) {
            out.u8(0);
        }
        out.u32le(300);
        while (out.size() < 128) {
            out.u8(0);
        }
        return out.take();
    };
    EXPECT_FALSE(ReadFlicHeader(header(0xAF13, 10, 10)));
    EXPECT_FALSE(ReadFlicHeader(header(kFlcMagic, 0, 10)));
    EXPECT_FALSE(ReadFlicHeader(header(kFlcMagic, 10, 0)));
    EXPECT_FALSE(ReadFlicHeader(header(kFlcMagic, 4097, 10)));
    EXPECT_FALSE(ReadFlicHeader(header(kFlcMagic, 65535, 65535)));
    const Bytes whole = header(kFlcMagic, 10, 10);
    EXPECT_FALSE(ReadFlicHeader(std::span(whole).first(127)));

    const auto fli = ReadFlicHeader(header(kFliMagic, 320, 200));
    ASSERT_TRUE(fli);
    EXPECT_EQ(fli->frameDelayMs, 75);
    EXPECT_EQ(fli->firstFrameOffset, 128u);
    const auto flc = ReadFlicHeader(header(kFlcMagic, 4096, 1));
    ASSERT_TRUE(flc);
    EXPECT_EQ(flc->frameDelayMs, 5);
    EXPECT_EQ(flc->firstFrameOffset, 300u);

    auto noOffset = header(kFlcMagic, 8, 8);
    std::fill(noOffset.begin() + 80, noOffset.begin() + 84, std::uint8_t{0});
    EXPECT_EQ(ReadFlicHeader(noOffset)->firstFrameOffset, 128u);
}

TEST(FlicFileReading, EndsAtTheFilesEndWhateverTheHeaderCounts) {
    platform::ByteWriter out;
    out.u32le(0);
    out.u16le(kFliMagic);
    out.u16le(65535); // frames, none of which follow
    out.u16le(8);
    out.u16le(8);
    while (out.size() < 128) {
        out.u8(0);
    }
    Bytes bytes = out.take();
    auto file = FlicFile::Open(container::MemorySource(bytes), 0, bytes.size());
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> chunk;
    EXPECT_FALSE(file->nextFrame(chunk));

    // A frame chunk whose size runs past the end is read as far as it goes,
    // and then the file ends; a size of 0 ends it at once.
    Bytes frame = Frame(13, {});
    frame[0] = 0xFF;
    frame[1] = 0xFF;
    Bytes cut = bytes;
    cut.insert(cut.end(), frame.begin(), frame.end());
    file = FlicFile::Open(container::MemorySource(cut), 0, cut.size());
    ASSERT_TRUE(file->nextFrame(chunk));
    EXPECT_EQ(chunk.size(), frame.size());
    EXPECT_FALSE(file->nextFrame(chunk));

    Bytes zero = bytes;
    zero.insert(zero.end(), 16, 0);
    file = FlicFile::Open(container::MemorySource(zero), 0, zero.size());
    EXPECT_FALSE(file->nextFrame(chunk));
}

TEST(FlicFileReading, PassesOverChunksThatAreNotFrames) {
    platform::ByteWriter out;
    out.u32le(0);
    out.u16le(kFlcMagic);
    out.u16le(1);
    out.u16le(4);
    out.u16le(2);
    while (out.size() < 80) {
        out.u8(0);
    }
    out.u32le(128);
    while (out.size() < 128) {
        out.u8(0);
    }
    out.u32le(10); // a prefix chunk
    out.u16le(0xF100);
    out.u32le(0);
    out.append(Frame(13, {}));
    Bytes bytes = out.take();
    auto file = FlicFile::Open(container::MemorySource(bytes), 0, bytes.size());
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> chunk;
    ASSERT_TRUE(file->nextFrame(chunk));
    FlicCanvas canvas = Marked(4, 2);
    EXPECT_TRUE(ApplyFlicFrame(chunk, canvas).pictureChanged);
    EXPECT_EQ(canvas.row(1)[3], 0);
}

} // namespace
} // namespace quarvel::media
