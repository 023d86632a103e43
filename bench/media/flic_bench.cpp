// Decoding a 320 × 200 FLC of 500 frames (a byte-run first frame, then
// word deltas of sprites moving over a busy picture), ours against ffmpeg's
// flic decoder on the same file in the same run, per frame.
//
// ffmpeg runs as "ffmpeg -i x.flc -f null -" with -stream_loop, so that it
// decodes the file 40 times over, and -benchmark, which reports the CPU time
// it used; a run that decodes one frame is subtracted (start-up, probing).
// CPU time rather than wall time keeps a busy machine from deciding the
// ratio. Ours reads the frames from the file and applies them to the frame
// buffer, as the player's thread does, the same 40 times (the colour
// conversion for drawing is timed apart). Best of 5 for every figure.
//
//   bench_media [FILE.flc]      (default: written by tests/media/flic_writer.py)

#include "container/byte_sources.h"
#include "media/flic_file.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPasses = 40;
constexpr int kRuns = 5;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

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

// Our CPU seconds for kPasses decodings of the file, best of kRuns.
double OursSeconds(const std::filesystem::path& path, bool convert) {
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        const double start = CpuSeconds();
        for (int pass = 0; pass < kPasses; ++pass) {
            DecodeAll(path, convert);
        }
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

// ffmpeg's own CPU time ("bench: utime=...s"), best of kRuns; negative on failure.
double FfmpegSeconds(const std::string& arguments) {
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        const std::string command = "ffmpeg -hide_banner -nostdin -benchmark " + arguments +
                                    " -f null - 2>&1 | grep -a -o 'utime=[0-9.]*'";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        double seconds = -1;
        if (std::fscanf(pipe, "utime=%lf", &seconds) != 1) {
            seconds = -1;
        }
        pclose(pipe);
        if (seconds < 0) {
            return -1;
        }
        best = std::min(best, seconds);
    }
    return best;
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
    const std::string input = "-i '" + path.string() + "'";
    const double ffmpegAll =
        FfmpegSeconds("-stream_loop " + std::to_string(kPasses - 1) + " " + input);
    const double ffmpegOne = FfmpegSeconds(input + " -frames:v 1");
    if (ffmpegAll < 0 || ffmpegOne < 0) {
        std::fprintf(stderr, "ffmpeg gave no benchmark figures\n");
        return 1;
    }
    const double ours = OursSeconds(path, false);
    const double oursDrawn = OursSeconds(path, true);

    const double decoded = static_cast<double>(frames) * kPasses;
    const double ffmpegPerFrame = (ffmpegAll - ffmpegOne) / (decoded - 1);
    const double oursPerFrame = ours / decoded;
    std::printf("flic %s, %d frames, decoded %d times (CPU time)\n", path.filename().c_str(),
                frames, kPasses);
    std::printf("  ffmpeg   %8.2f us/frame\n", ffmpegPerFrame * 1e6);
    std::printf("  ours     %8.2f us/frame   ratio %.2fx\n", oursPerFrame * 1e6,
                ffmpegPerFrame / oursPerFrame);
    // ffmpeg hands out palette frames: the conversion to pixels for drawing
    // is the player's own cost, shown for scale.
    std::printf(
        "  ours + colour conversion (not in ffmpeg's figure) %8.2f us/frame   ratio %.2fx\n",
        oursDrawn / decoded * 1e6, ffmpegPerFrame / (oursDrawn / decoded));
    return 0;
}
