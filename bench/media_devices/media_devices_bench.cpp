// The media devices, measured against references taken in the same run:
//
//  1. PlaySoundFile to the device playing (its clock has moved), median of
//     50 starts on the null output, as a ratio to the 30-ms budget.
//  2. A 640x480 30-fps clip of 10 s played into a page-sized video view:
//     frames drawn, frames dropped, and the process's CPU time as a ratio
//     to "ffmpeg -i clip -f null -" decoding the same clip (its own CPU
//     time, from -benchmark).
//  3. MIDI rendering: seconds of sound per second of rendering.
//
//   bench_media_devices            (test media made with sox and ffmpeg)

#include "media/media_devices.h"
#include "media/midi_render.h"
#include "media/mpv_device.h"
#include "media/video_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quarvel;

constexpr double kStartBudgetMs = 30;
constexpr int kStarts = 50;
// This length sets the generated clip, the time limit of the playback loop and the number of
// frames expected, so the three stay in step.
constexpr int kClipSeconds = 10;
constexpr int kClipFps = 30;

// Adds user and system time of the whole process, including threads started by libraries, so
// decoding off the main thread is counted. Callers take the difference of two readings.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// The clock starts before PlayMedia, so opening the file is part of the latency. The starts
// alternate between two files, so no start repeats the file played just before it.
double StartLatency(const std::filesystem::path& folder) {
    std::vector<double> times;
    for (int i = 0; i < kStarts; ++i) {
        const std::filesystem::path file = folder / ("start" + std::to_string(i % 2) + ".wav");
        QElapsedTimer clock;
        clock.start();
        const int device = media::PlayMedia({.file = file}).device;
        // Playing: the device's clock has moved.
        while (media::DevicePositionMs(device) <= 0 && clock.elapsed() < 2000) {
            // Events are handled between the polls, for at most about 1 ms at a time, which keeps
            // the reading fine-grained. The loop gives up after 2000 ms, so a device whose clock
            // never moves adds a sample of about 2000 ms instead of hanging the run.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // Stopping comes after the time is stored, so it is not measured, and the next start does
        // not compete with a sound still playing.
        media::StopAllMedia();
    }
    std::sort(times.begin(), times.end());
    // With 50 samples this is index 25, the upper of the two middle values.
    return times[times.size() / 2];
}

// Runs ffmpeg once over the clip and reads its own CPU time back from a log file. A line with
// "utime=1.200s stime=0.100s" gives 1.3. If no such line is found the result is 0, which main
// prints as a ratio of 0.0.
double FfmpegCpu(const std::filesystem::path& clip) {
    const std::filesystem::path log = clip.parent_path() / "ffmpeg-bench.txt";
    // ffmpeg writes its messages to stderr, so that stream goes to the log. The benchmark line is
    // logged at info level; a quieter level would remove the figures parsed below.
    Run("ffmpeg -loglevel info -benchmark -i '" + clip.string() + "' -f null - 2>'" + log.string() +
        "' >/dev/null");
    FILE* in = std::fopen(log.string().c_str(), "r");
    char line[512];
    double user = 0, sys = 0;
    while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
        const char* found = std::strstr(line, "bench: utime=");
        if (found != nullptr) {
            std::sscanf(found, "bench: utime=%lfs stime=%lfs", &user, &sys);
        }
    }
    if (in != nullptr) {
        std::fclose(in);
    }
    return user + sys;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    // Set before the first sound starts, so that the latency runs use the null output.
    media::SetNullAudioOutput(true);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("quarvel-bench-media-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // These are the two files StartLatency alternates between, so the names must match the ones it
    // builds from i % 2.
    for (int i = 0; i < 2; ++i) {
        Run("sox -q -n -r 44100 -c 2 '" +
            (folder / ("start" + std::to_string(i) + ".wav")).string() + "' synth 2 sine 440");
    }
    const std::filesystem::path clip = folder / "clip.mp4";
    // Both lavfi sources are endless; -t after the inputs is what ends the clip at ten seconds.
    Run("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=640x480:rate=" +
        std::to_string(kClipFps) + " -f lavfi -i sine=f=500 -t " + std::to_string(kClipSeconds) +
        " -pix_fmt yuv420p -c:v libx264 -preset veryfast '" + clip.string() + "'");

    // 1. Start latency.
    const double start = StartLatency(folder);
    std::printf("sound start: median %.1f ms of %d; ratio to the %.0f-ms budget %.2f\n", start,
                kStarts, kStartBudgetMs, start / kStartBudgetMs);

    // 2. Video into a page.
    QWidget page;
    page.resize(640, 480);
    page.show();
    std::string error;
    auto device = media::MpvDevice::Open(clip.string(), true, error);
    if (device == nullptr) {
        std::fprintf(stderr, "clip: %s\n", error.c_str());
        return 1;
    }
    // The page owns the view as its parent, so it is not deleted here.
    auto* view = new media::VideoView(&page);
    view->setGeometry(0, 0, 640, 480);
    view->show();
    device->setVideoView(view);
    QEventLoop loop;
    // The end of the clip quits the loop. The callback holds a reference to loop, which is
    // declared after the device; the reset below destroys the device while the loop still exists.
    device->onEnd = [&loop](media::DeviceEnd) { loop.quit(); };
    // If the end is never reported, the loop still quits after (10 + 10) * 1000 = 20,000 ms.
    QTimer::singleShot((kClipSeconds + 10) * 1000, &loop, &QEventLoop::quit);
    // Read after the device and view are set up, so opening the clip does not count towards our
    // CPU time.
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    device->play();
    loop.exec(); // as the player's own event loop runs
    const double ours = CpuSeconds() - cpuBefore;
    // The counters live in the device, so they are read before the reset. The device is gone
    // before ffmpeg runs and cannot take CPU from it.
    const int drawn = device->framesRendered();
    const long long dropped = device->framesDropped();
    device.reset();
    const double reference = FfmpegCpu(clip);
    std::printf("video 640x480 %d fps %d s: %d frames drawn of %d, %lld dropped, %.1f s wall; "
                "CPU %.2f s against ffmpeg's %.2f s: ratio %.2f\n",
                kClipFps, kClipSeconds, drawn, kClipFps * kClipSeconds, dropped,
                wall.elapsed() / 1000.0, ours, reference, reference > 0 ? ours / reference : 0.0);

    // 3. MIDI.
    std::vector<std::uint8_t> midi{'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                   1,   0x01, 0xe0, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    // Points just past the 14-byte file header and the 8-byte track header, at offset 22. The last
    // four bytes before it are the track length, still zero here and filled in once the events are
    // written.
    const std::size_t start_of_track = midi.size();
    for (int i = 0; i < 120; ++i) { // 120 half-second notes: one minute
        // Keeps the notes between 48 and 83: i = 6 gives 42 % 36 = 6, so note 54.
        const auto note = static_cast<std::uint8_t>(48 + (i * 7) % 36);
        // Each note is nine bytes: note on at once, then note off after the delta 0x83 0x60, which
        // is 3 * 128 + 96 = 480 ticks. The header sets 480 ticks to a quarter note, and with no
        // tempo event MIDI's default of 120 beats a minute makes that half a second.
        midi.insert(midi.end(), {0x00, 0x90, note, 100, 0x83, 0x60, 0x80, note, 0});
    }
    // A track must close with this end-of-track event, and its four bytes belong to the length.
    midi.insert(midi.end(), {0x00, 0xff, 0x2f, 0x00});
    const auto length = static_cast<std::uint32_t>(midi.size() - start_of_track);
    // The length is stored big-endian: 120 * 9 + 4 = 1084 bytes becomes 00 00 04 3c. Adding or
    // removing events above needs no change here.
    midi[start_of_track - 4] = static_cast<std::uint8_t>(length >> 24);
    midi[start_of_track - 3] = static_cast<std::uint8_t>(length >> 16);
    midi[start_of_track - 2] = static_cast<std::uint8_t>(length >> 8);
    midi[start_of_track - 1] = static_cast<std::uint8_t>(length);
    media::RenderMidi(midi); // the bank loads once
    QElapsedTimer render;
    render.start();
    const auto samples = media::RenderMidi(midi);
    const double renderSeconds = render.nsecsElapsed() / 1e9;
    // The samples are interleaved stereo, so the count is halved before dividing by the rate. A
    // render that returned nothing counts as 0 seconds.
    const double soundSeconds =
        samples ? static_cast<double>(samples->size()) / 2 / media::kMidiSampleRate : 0;
    std::printf("MIDI: %.1f s of sound rendered in %.3f s: %.0fx real time\n", soundSeconds,
                renderSeconds, renderSeconds > 0 ? soundSeconds / renderSeconds : 0.0);
    std::filesystem::remove_all(folder);
    return 0;
}
