// Flic files written by an independent writer from the format's rules,
// first checked against ffmpeg's flic decoder frame by frame (so the files
// are what the format says), then decoded by ours, which must give the same
// pixels on every frame.
//
// Known differences, each kept out of the comparison where it shows:
// 64-level colours are 8-bit as value × 4 + 3 here and as bit replication in
// ffmpeg; ffmpeg puts the last byte of an odd-width line into its row padding
// (that file is held against the writer's intent alone).

#include "container/byte_sources.h"
#include "flic_test_support.h"
#include "media/flic_file.h"

#include <gtest/gtest.h>

namespace quarvel::media {
namespace {

using namespace flictest;

int OurSixtyFour(int v) {
    return v * 4 + 3;
}
int FfmpegSixtyFour(int v) {
    return (v << 2) | (v >> 4);
}

// "" when equal, else where the first difference is.
std::string Compare(const std::vector<std::uint32_t>& want, const std::uint32_t* got, int width,
                    int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t w = want[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
            const std::uint32_t g = got[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
            if (w != g) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d: want %06X, got %06X", x, y, w, g);
                return text;
            }
        }
    }
    return {};
}

class FlicReference : public ::testing::Test {
protected:
    void SetUp() override {
        if (WriterCommand().empty()) {
            GTEST_SKIP() << "python3 is not installed";
        }
        folder_ = WorkFolder("flic_reference");
        flics_ = WriteFlics(folder_);
        ASSERT_FALSE(flics_.empty());
    }
    std::filesystem::path folder_;
    std::vector<WrittenFlic> flics_;
};

TEST_F(FlicReference, FfmpegReadsTheWrittenFilesAsMeant) {
    if (!HaveTool("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is not installed (scripts/packages/media.txt)";
    }
    for (const auto& flic : flics_) {
        if (!flic.ffmpegReads) {
            continue;
        }
        SCOPED_TRACE(flic.name);
        const auto raw = folder_ / (flic.name + ".ffmpeg.rgb");
        ASSERT_TRUE(flictest::Run("ffmpeg -v error -y -i '" + flic.file.string() +
                                  "' -f rawvideo -pix_fmt bgra '" + raw.string() + "'"));
        const auto bytes = ReadBytes(raw);
        const std::size_t frameBytes = static_cast<std::size_t>(flic.width) * flic.height * 4;
        ASSERT_GE(bytes.size(), frameBytes * flic.frames);
        for (int frame = 0; frame < flic.frames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame + 1));
            const auto* got =
                reinterpret_cast<const std::uint32_t*>(bytes.data() + frame * frameBytes);
            EXPECT_EQ(
                Compare(MeantPixels(flic, frame, FfmpegSixtyFour), got, flic.width, flic.height),
                "");
        }
    }
}

TEST_F(FlicReference, OurDecoderGivesEveryFrameAsMeant) {
    for (const auto& flic : flics_) {
        SCOPED_TRACE(flic.name);
        std::error_code error;
        auto file = FlicFile::Open(container::OpenFileSource(flic.file, error), 0, UINT64_MAX);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->header().frames, flic.frames);
        EXPECT_EQ(file->header().width, flic.width);
        EXPECT_EQ(file->header().height, flic.height);
        EXPECT_EQ(file->header().frameDelayMs, flic.delayMs);
        FlicCanvas canvas(flic.width, flic.height);
        std::vector<std::uint8_t> chunk;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(flic.width) * flic.height);
        for (int frame = 0; frame < flic.frames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame + 1));
            ASSERT_TRUE(file->nextFrame(chunk));
            const auto outcome = ApplyFlicFrame(chunk, canvas);
            EXPECT_FALSE(outcome.damaged);
            canvas.toRgb32(pixels.data(), flic.width);
            EXPECT_EQ(Compare(MeantPixels(flic, frame, OurSixtyFour), pixels.data(), flic.width,
                              flic.height),
                      "");
        }
        // Playing again starts from the first frame, a full picture.
        file->rewind();
        ASSERT_TRUE(file->nextFrame(chunk));
        ApplyFlicFrame(chunk, canvas);
        canvas.toRgb32(pixels.data(), flic.width);
        EXPECT_EQ(
            Compare(MeantPixels(flic, 0, OurSixtyFour), pixels.data(), flic.width, flic.height),
            "");
    }
}

} // namespace
} // namespace quarvel::media
