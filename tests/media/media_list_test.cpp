// The media list: what StopMedia's words select, the order of stopping, and
// what the observers (the headless lines) hear.

#include "media/media_list.h"

#include <gtest/gtest.h>

namespace quarvel::media {
namespace {

// Records its stop in a shared log.
class LoggedPlayback final : public MediaPlayback {
public:
    // Keeps a reference to the log, so the log must outlive the playback. The fixture meets this
    // by stopping all media in TearDown, before its vectors go.
    LoggedPlayback(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    void stop() override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// TheMediaList() is shared by all tests of the program, so each test must leave it empty and
// without its observer. The ids and the change count carry on from test to test.
class MediaListTest : public ::testing::Test {
protected:
    void SetUp() override {
        token_ = TheMediaList().AddObserver([this](const MediaEntry& entry, MediaEvent event) {
            lines_.push_back(MediaLine(entry, event));
        });
    }
    // The stops come first, while the observer and both vectors still exist. The observer captures
    // `this`, so it must not stay registered after the test.
    void TearDown() override {
        StopAllMedia();
        TheMediaList().RemoveObserver(token_);
    }
    // Returns the id the list gave, which the tests use to remove, stop or wait for the entry.
    int add(const std::string& file, bool video, const std::string& device) {
        MediaEntry entry;
        entry.file = file;
        entry.hasVideo = video;
        entry.deviceName = device;
        entry.playback = std::make_shared<LoggedPlayback>(file, stopped_);
        return TheMediaList().Add(std::move(entry));
    }
    std::vector<std::string> stopped_;
    std::vector<std::string> lines_;
    int token_ = 0;
};

TEST_F(MediaListTest, StopMediaWordsSelectWhatStops) {
    struct Case {
        const char* word;
        std::vector<std::string> stopped;
    };
    // Stops run from the newest entry to the oldest: "sound" gives SONG.MID before TUNE.WAV,
    // though the wave was added first. A path selects by its name part in any case, so
    // z:\elsewhere\anim.flc finds C:\A\ANIM.FLC.
    const Case cases[] = {
        {"sound", {"C:\\A\\SONG.MID", "C:\\A\\TUNE.WAV"}},
        {"VIDEO", {"C:\\A\\ANIM.FLC", "C:\\A\\CLIP.AVI"}},
        {"z:\\elsewhere\\anim.flc", {"C:\\A\\ANIM.FLC"}},
        {"song.mid", {"C:\\A\\SONG.MID"}},
        {"nothing.wav", {}},
        {"", {"C:\\A\\ANIM.FLC", "C:\\A\\SONG.MID", "C:\\A\\TUNE.WAV", "C:\\A\\CLIP.AVI"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.word);
        StopAllMedia();
        add("C:\\A\\CLIP.AVI", true, "video");
        add("C:\\A\\TUNE.WAV", false, "waveaudio");
        add("C:\\A\\SONG.MID", false, "sequencer");
        add("C:\\A\\ANIM.FLC", true, "flic");
        // The StopAllMedia above has logged what the last case left playing. Those names must not
        // count for this one.
        stopped_.clear();
        StopMedia(test.word);
        EXPECT_EQ(stopped_, test.stopped);
        EXPECT_EQ(TheMediaList().Count(), 4 - static_cast<int>(test.stopped.size()));
    }
}

TEST_F(MediaListTest, WaveAndMidiFilesAreKnownByTheirExtension) {
    add("C:\\A\\TUNE.WAV", false, "waveaudio");
    add("C:\\A\\SONG.RMI", false, "sequencer");
    add("C:\\A\\OTHER.MID", false, "sequencer");
    EXPECT_TRUE(TheMediaList().StopMediaByKind(MediaGroup::MidiFiles));
    EXPECT_EQ(stopped_, (std::vector<std::string>{"C:\\A\\OTHER.MID", "C:\\A\\SONG.RMI"}));
    // The first call takes the only wave file, so the second finds nothing and returns false.
    EXPECT_TRUE(TheMediaList().StopMediaByKind(MediaGroup::WaveFiles));
    EXPECT_FALSE(TheMediaList().StopMediaByKind(MediaGroup::WaveFiles));
}

TEST_F(MediaListTest, ObserversHearStartsStopsAndEnds) {
    const std::uint64_t before = TheMediaList().Changes();
    const int first = add("C:\\A\\ANIM.FLC", true, "flic");
    const int second = add("C:\\A\\WALK.CTN", true, "cartoon");
    EXPECT_EQ(TheMediaList().Ids(), (std::vector<int>{second, first})); // the newest first
    EXPECT_TRUE(TheMediaList().Remove(first, MediaEvent::End));
    EXPECT_FALSE(TheMediaList().Remove(first, MediaEvent::End));
    EXPECT_TRUE(TheMediaList().StopMediaEntry(second));
    EXPECT_FALSE(TheMediaList().StopMediaEntry(second));
    // Two adds, one removal and one stop make four. The two refused calls change nothing and send
    // no line.
    EXPECT_EQ(TheMediaList().Changes(), before + 4);
    // The lines name the file's name part: its folder differs between runs.
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "media: flic | ANIM.FLC | play", "media: cartoon | WALK.CTN | play",
                          "media: flic | ANIM.FLC | end", "media: cartoon | WALK.CTN | stop"}));
}

TEST_F(MediaListTest, WaitingForAnEntryThatIsGoneReturnsAtOnce) {
    const int id = add("C:\\A\\ANIM.FLC", true, "flic");
    TheMediaList().StopMediaEntry(id);
    // The check is that this call returns: if it waited for the missing entry, the test would
    // hang.
    WaitForMediaEnd(id);
    SUCCEED();
}

} // namespace
} // namespace quarvel::media
