#pragma once
// The media list: one entry per file that is playing (sound and video
// devices, looping wave sounds, flic and cartoon players), most recently
// started first, so that scripts can stop media by kind or by name and the
// close path can stop everything.
//
// The list lives on the user-interface thread only: players on threads of
// their own hand their end back to it. An entry's playback is what stopping
// calls; it returns once the playback has ended, and the list then removes
// the entry. An entry that ends by itself is removed with the End event.
//
// Observers (the headless "media:" lines, waits for an entry's end) hear
// of every start, stop and end.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::media {

enum class MediaKind : std::uint8_t {
    Device = 0,      // a sound or video device
    Flic = 1,        // the flic player
    Cartoon = 2,     // the cartoon player
    LoopingWave = 3, // a wave sound looping by itself
};

enum class MediaMode : std::uint8_t { Normal = 0, Wait = 1, Loop = 2 };

// The options text of a media command: "LOOP" anywhere (any case) loops,
// else "WAIT" waits, else the file plays once while the script goes on.
MediaMode ModeFromOptions(std::string_view options);

// What plays an entry.
class MediaPlayback {
public:
    virtual ~MediaPlayback() = default;
    // Ends the playback and returns once it has ended (on the UI thread).
    virtual void stop() = 0;
};

struct MediaEntry {
    int id = 0; // given by Add, never reused in a run
    std::uint16_t device = 0;
    MediaMode mode = MediaMode::Normal;
    std::string file; // upper-cased
    MediaKind kind = MediaKind::Device;
    bool hasVideo = false;
    QPointer<QWidget> window; // where it draws, when it does
    // The device's name in the headless lines ("flic", "cartoon", ...).
    std::string deviceName;
    std::shared_ptr<MediaPlayback> playback; // none: nothing to stop
};

enum class MediaEvent { Play, Stop, End };

// What StopMediaByKind selects.
enum class MediaGroup {
    Sound,     // every entry without video
    Video,     // every entry with video: video devices, flics and cartoons
    WaveFiles, // files ending in ".WAV"
    MidiFiles, // files ending in ".MID" or ".RMI"
};

class MediaList {
public:
    MediaList() = default;
    MediaList(const MediaList&) = delete;
    MediaList& operator=(const MediaList&) = delete;

    // Puts the entry at the head and reports Play; returns its id.
    int Add(MediaEntry entry);
    // Takes the entry out without stopping it and reports `event`; false
    // when there is no such entry.
    bool Remove(int id, MediaEvent event);

    // Null when there is no such entry (any more).
    const MediaEntry* Find(int id) const;
    // The ids, head (most recent) first.
    std::vector<int> Ids() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    // Grows with every addition and removal.
    std::uint64_t Changes() const { return changes_; }

    // Stops the entry's playback, then removes it (Stop); false when there
    // is no such entry.
    bool StopMediaEntry(int id);
    // Stops the head entry until the list is empty.
    void StopAllMedia();
    bool StopMediaByKind(MediaGroup group);
    // Stops every entry of one player kind (the flics when their page goes).
    bool StopMediaOfKind(MediaKind kind);
    // The first entry whose file's name part equals that of `fileName`
    // (without regard to case).
    bool StopMediaByName(std::string_view fileName);

    using Observer = std::function<void(const MediaEntry& entry, MediaEvent event)>;
    // Returns a token for RemoveObserver.
    int AddObserver(Observer observer);
    void RemoveObserver(int token);

private:
    void report(const MediaEntry& entry, MediaEvent event);
    std::vector<int> select(const std::function<bool(const MediaEntry&)>& which) const;

    std::vector<MediaEntry> entries_; // head first
    std::vector<std::pair<int, Observer>> observers_;
    int nextId_ = 1;
    int nextObserver_ = 1;
    std::uint64_t changes_ = 0;
};

// The process-wide list (lives until exit).
MediaList& TheMediaList();
// Stops everything that plays (the close path, StopMedia without a word).
void StopAllMedia();
// StopMedia's word: "SOUND" (any case) stops every entry without video,
// "VIDEO" every entry with video, an empty text everything, any other text
// the entry whose file has that name part.
void StopMedia(std::string_view what);

// Processes window messages until the entry `id` is gone from the list
// (stopped or ended); at once when it is already gone.
void WaitForMediaEnd(int id);

// The headless line of one event: "media: DEVICE | FILE | play|stop|end"
// (FILE in UTF-8, without the line break).
std::string MediaLine(const MediaEntry& entry, MediaEvent event);
// Prints every event's line on standard output from now on.
void EnableHeadlessMediaLines();

} // namespace quarvel::media
