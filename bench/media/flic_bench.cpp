// Decoding a 320 × 200 FLC of 500 frames (a byte-run first frame, then
// word deltas of sprites moving over a busy picture), ours against ffmpeg's
// flic decoder on the same file in the same run, per frame.
//
// ffmpeg runs as "ffmpeg -i x.flc -f null -"; its start-up and the demuxer's
// opening are taken out by subtracting a run that decodes one frame. Ours
// reads the frames from the file and applies them to the frame buffer, as
// the player's thread does (the colour conversion for drawing is timed apart).
//
//   bench_media [FILE.flc]      (default: written by tests/media/flic_writer.py)

#include "bench_clock.h"
#include "container/byte_sources.h"
#include "media/flic_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using quarvel::bench::BestSeconds;

int DecodeAll(const std::filesystem::path& path, bool convert) {
    std::error_code error;
    auto file = quarvel::media::FlicFile::Open(quarvel::container::OpenFileSource(path, error), 0,
                                               UINT64_MAX);
    if (file == nullptr) {
        return 0;
    }
    quarvel::media::FlicCanvas canvas(file->header().width, file->header().height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(canvas.width()) * canvas.height());
    std::vector<std::uint8_t> chunk;
    int frames = 0;
    while (frames < file->header().frames && file->nextFrame(chunk)) {
        quarvel::media::ApplyFlicFrame(chunk, canvas);
        if (convert) {
            canvas.toRgb32(pixels.data(), canvas.width());
        }
        ++frames;
    }
    return frames;
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path path;
    if (argc > 1) {
        path = argv[1];
    } else {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("quarvel-bench-flic-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = folder / "bench.flc";
        if (!Run("/usr/bin/python3 '" QUARVEL_SOURCE_DIR "/tests/media/flic_writer.py' --bench '" +
                 folder.string() + "'")) {
            std::fprintf(stderr, "could not write the benchmark file (python3)\n");
            return 1;
        }
    }
    if (!Run("command -v ffmpeg >/dev/null 2>&1")) {
        std::fprintf(stderr, "ffmpeg is not installed\n");
        return 1;
    }
    const int frames = DecodeAll(path, false);
    if (frames < 2) {
        std::fprintf(stderr, "%s: not a flic of several frames\n", path.c_str());
        return 1;
    }
    const std::string input = "ffmpeg -v error -nostdin -i '" + path.string() + "'";
    const double ffmpegAll = BestSeconds(7, [&] { Run(input + " -f null - "); });
    const double ffmpegOne = BestSeconds(7, [&] { Run(input + " -frames:v 1 -f null - "); });
    const double ours = BestSeconds(7, [&] { DecodeAll(path, false); });
    const double oursDrawn = BestSeconds(7, [&] { DecodeAll(path, true); });

    const double ffmpegPerFrame = (ffmpegAll - ffmpegOne) / (frames - 1);
    const double oursPerFrame = ours / frames;
    std::printf("flic %s, %d frames\n", path.filename().c_str(), frames);
    std::printf("  ffmpeg   %8.2f us/frame\n", ffmpegPerFrame * 1e6);
    std::printf("  ours     %8.2f us/frame   ratio %.2fx\n", oursPerFrame * 1e6,
                ffmpegPerFrame / oursPerFrame);
    std::printf("  ours + colour conversion %8.2f us/frame   ratio %.2fx\n",
                oursDrawn / frames * 1e6, ffmpegPerFrame / (oursDrawn / frames));
    return 0;
}
