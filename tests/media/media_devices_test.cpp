// Sound, MIDI and video files as media list entries, heard through the
// null output's clock: one entry per name, one wave and one MIDI file at a
// time, loops that start again, ends that leave the list; the player's own
// levels; MIDI rendered by the synthesiser; tones.
#include "media/media_devices.h"
#include "media/midi_render.h"
#include "media/mpv_device.h"
#include "media/sound_levels.h"
#include "media_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace quarvel::media {
namespace {

// Keeps this thread's event loop turning where a plain sleep would hold queued events back. With
// nothing pending processEvents returns at once, so the loop spins until the time is up.
void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Notes media events as text lines for the length of a test. The observer holds `this`, so a
// Recorder must stay where it was made, and it has to exist before the first play to catch it.
struct Recorder {
    Recorder() {
        token = TheMediaList().AddObserver([this](const MediaEntry& entry, MediaEvent event) {
            lines.push_back(MediaLine(entry, event));
        });
    }
    ~Recorder() {
        // The observer goes first, so the stops that follow don't reach `lines`. Stopping
        // everything leaves the next test an empty list, even when an ASSERT ended this one early.
        TheMediaList().RemoveObserver(token);
        StopAllMedia();
    }
    int token = 0;
    std::vector<std::string> lines;
};

class MediaDevices : public ::testing::Test {
protected:
    void SetUp() override { SetNullAudioOutput(true); }
};

TEST_F(MediaDevices, ASoundPlaysToItsEndAndAWaitReturnsAfterIt) {
    Recorder recorder;
    QElapsedTimer clock;
    clock.start();
    const PlayOutcome outcome =
        PlayMedia({.file = MakeTone("short.wav", 0.4), .mode = MediaMode::Wait});
    // One-shot waves are expected from 2 up; the looping wave below gets 1.
    EXPECT_GE(outcome.device, 2);
    EXPECT_TRUE(outcome.error.empty());
    // The tone lasts 400 ms; 50 ms are allowed for a clock that runs slightly ahead of it.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"media: sound | SHORT.WAV | play",
                                                        "media: sound | SHORT.WAV | end"}));
    EXPECT_EQ(TheMediaList().Count(), 0);
}

TEST_F(MediaDevices, OneEntryPerNameAndOneWaveFileAtATime) {
    Recorder recorder;
    const std::filesystem::path first = MakeTone("first.wav", 3);
    ASSERT_NE(PlayMedia({.file = first}).device, 0);
    EXPECT_EQ(PlayMedia({.file = first}).device, 0); // already playing: goes on
    EXPECT_EQ(TheMediaList().Count(), 1);
    ASSERT_NE(PlayMedia({.file = MakeTone("second.wav", 3)}).device, 0);
    EXPECT_EQ(TheMediaList().Count(), 1);
    // The old wave's stop has to come before the new one's play. The refused second play of the
    // first file leaves no line.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"media: sound | FIRST.WAV | play",
                                                        "media: sound | FIRST.WAV | stop",
                                                        "media: sound | SECOND.WAV | play"}));
}

TEST_F(MediaDevices, ALoopingWaveGoesOnPastItsEndUntilStopped) {
    Recorder recorder;
    const PlayOutcome outcome =
        PlayMedia({.file = MakeTone("loop.wav", 0.2), .mode = MediaMode::Loop});
    EXPECT_EQ(outcome.device, 1);
    // 700 ms is more than three passes of the 0.2 s tone, so an entry that ended with its file
    // would be gone by now.
    PumpFor(700);
    // ASSERT, as Ids()[0] below needs an entry to be there.
    ASSERT_EQ(TheMediaList().Count(), 1);
    EXPECT_EQ(TheMediaList().Find(TheMediaList().Ids()[0])->kind, MediaKind::LoopingWave);
    StopMedia("sound");
    EXPECT_EQ(TheMediaList().Count(), 0);
    EXPECT_EQ(recorder.lines.back(), "media: sound | LOOP.WAV | stop");
}

TEST_F(MediaDevices, BadFilesStartNothingAndSayWhy) {
    Recorder recorder;
    const std::filesystem::path text = WriteFile("notes.wav", {'h', 'e', 'l', 'l', 'o'});
    std::vector<std::uint8_t> half = MidiTune(8);
    // 20 bytes keep the 14-byte header, the track's tag and two of the four bytes of its length,
    // so the cut falls inside the track header.
    half.resize(20);
    const std::filesystem::path cut = WriteFile("cut.mid", half);
    for (const std::filesystem::path& file : {text, cut}) {
        const PlayOutcome outcome = PlayMedia({.file = file});
        EXPECT_EQ(outcome.device, 0) << file;
        EXPECT_FALSE(outcome.error.empty()) << file;
    }
    // A refused file must not show up as a play followed by a stop: observers hear nothing of it.
    EXPECT_TRUE(recorder.lines.empty());
}

// Listing /proc/self/fd also counts the descriptor the iterator itself has open. It is in both the
// earlier and the later count, so the comparison still holds.
int Entries(const char* folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST_F(MediaDevices, ManyPlaysLeaveOneDeviceAndNoThreadsOrFiles) {
    Recorder recorder;
    const std::filesystem::path a = MakeTone("a.wav", 1);
    const std::filesystem::path b = MakeTone("b.wav", 1);
    PlayMedia({.file = a}); // the libraries' own threads start with the first device
    StopAllMedia();
    // Gives threads and descriptors of the stopped device time to go before the base counts are
    // taken.
    PumpFor(100);
    const int threads = Entries("/proc/self/task");
    const int files = Entries("/proc/self/fd");
    for (int i = 0; i < 1000; ++i) {
        PlayMedia({.file = a}); // already playing after the first: nothing new
    }
    for (int i = 0; i < 30; ++i) {
        // Past the first round the names alternate, so a play replaces the entry before it, and a
        // device that isn't released would add up over the 30 rounds.
        PlayMedia({.file = i % 2 == 0 ? a : b});
    }
    EXPECT_EQ(TheMediaList().Count(), 1);
    StopAllMedia();
    PumpFor(100);
    // At most, not equal: something still winding down at the base count may have gone since.
    EXPECT_LE(Entries("/proc/self/task"), threads);
    EXPECT_LE(Entries("/proc/self/fd"), files);
}

TEST_F(MediaDevices, MidiRendersToSoundOfTheTunesLength) {
    ASSERT_FALSE(SoundFontPath().empty()) << "timgm6mb-soundfont is not installed";
    const std::vector<std::uint8_t> tune = MidiTune(4); // four half-second notes
    const auto samples = RenderMidi(tune);
    ASSERT_TRUE(samples.has_value());
    // Samples of the left and right channel alternate, hence the division by 2. Four half-second
    // notes give at least 2 s, and the upper bound leaves room for the last note to ring out.
    const double seconds = static_cast<double>(samples->size()) / 2 / kMidiSampleRate;
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 6.0);
    // Starts like a MIDI file but ends inside the header's length field.
    const std::vector<std::uint8_t> noMidi{'M', 'T', 'h', 'd', 1, 2, 3};
    EXPECT_FALSE(RenderMidi(noMidi).has_value());

    Recorder recorder;
    const std::filesystem::path file = WriteFile("tune.mid", tune);
    ASSERT_NE(PlayMedia({.file = file}).device, 0);
    ASSERT_NE(PlayMedia({.file = WriteFile("other.mid", MidiTune(2))}).device, 0);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"media: midi | TUNE.MID | play",
                                                        "media: midi | TUNE.MID | stop",
                                                        "media: midi | OTHER.MID | play"}));
}

TEST_F(MediaDevices, VideoShowsInTheWindowAtItsPlace) {
    QWidget window;
    window.resize(400, 300);
    // A -1 asks for the centre in x and y and for the clip's own size in width and height.
    const PlayRequest request{.file = MakeClip("clip.mp4", 1),
                              .window = &window,
                              .container = QRect(0, 0, 400, 300),
                              .x = -1,
                              .y = -1,
                              .width = -1,
                              .height = -1};
    // Declared after the window, so it is destroyed first: a video still playing after a failed
    // ASSERT is stopped while its window exists.
    Recorder recorder;
    ASSERT_NE(PlayMedia(request).device, 0);
    const MediaEntry* entry = TheMediaList().Find(TheMediaList().Ids()[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->hasVideo);
    StopMedia("video");
    EXPECT_EQ(TheMediaList().Count(), 0);
    EXPECT_EQ(recorder.lines.back(), "media: video | CLIP.MP4 | stop");
}

// Places count from the container's corner, not the window's. In the first case x is 10 + (400 -
// 160) / 2 = 130 and y is 20 + (320 - 120) / 2 = 120; in the second, 5 and 6 become 15 and 26.
TEST(VideoRect, OwnSizeAndCentringByMinusOne) {
    const struct {
        int x, y, w, h;
        QRect expected;
    } cases[] = {
        {-1, -1, -1, -1, QRect(130, 120, 160, 120)},
        {5, 6, -1, -1, QRect(15, 26, 160, 120)},
        {-1, 0, 100, 50, QRect(160, 20, 100, 50)},
    };
    for (const auto& c : cases) {
        PlayRequest request{
            .container = QRect(10, 20, 400, 320), .x = c.x, .y = c.y, .width = c.w, .height = c.h};
        EXPECT_EQ(VideoRect(request, 160, 120), c.expected) << c.x << " " << c.y;
    }
}

TEST(SoundLevels, LinesReadBackWhatWasSet) {
    SetLineVolume("Wave", 128);
    // Line names are matched whatever their case.
    EXPECT_EQ(GetLineVolume("WAVE"), 128);
    SetLineVolume("Aux", 77); // the CD line
    EXPECT_EQ(GetLineVolume("cd"), 77);
    // A name that is no known line sets the master level.
    SetLineVolume("anything", 255);
    EXPECT_EQ(GetLineVolume("master"), 255);
    SetLineVolume("Microphone", 100); // a line the player has none of
    EXPECT_EQ(GetLineVolume("Microphone"), 0);
    // 65792 less 65536 leaves 256, under one step of 257, so it reads back as 0.
    SetLineVolume("Midi", 256); // 256 x 257 kept to 16 bits
    EXPECT_EQ(GetLineVolume("Midi"), 0);
    SetLineVolume("Master", 51);
    // Wave is still at 128 from the top of the test. Master scales it: 0.2 × 0.502 gives about 10
    // percent.
    EXPECT_NEAR(DevicePercent(SoundLine::Wave), 100.0 * 51 / 255 * 128 / 255, 0.5);
    // Levels outlive the test, so they go back to full for others in the same process.
    SetLineVolume("Master", 255);
    SetLineVolume("Wave", 255);
    SetLineVolume("Midi", 255);
    SetLineVolume("CD", 255);
}

TEST_F(MediaDevices, AToneLastsItsTimeWhateverItsSign) {
    Recorder recorder;
    QElapsedTimer clock;
    clock.start();
    SoundTone(-440);
    // SoundTone returns after the tone has sounded, so the time can be taken right here; the line
    // shows the frequency without its sign.
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_EQ(recorder.lines.front(), "media: tone | 440 | play");
}

} // namespace
} // namespace quarvel::media
