/*
 * Keeps the entries of what is playing, newest first, and tells observers when one is played,
 * stopped or ended. Add gives out the ids by which entries are found later, since an entry can
 * vanish while other code runs. StopMediaEntry halts the playback and then calls Remove; a
 * playback that ends by itself is removed with End instead. Waiting is a nested event loop that an
 * observer quits. The players share one list, got from TheMediaList.
 */
#include "media/media_list.h"

#include "platform/codepage.h"
#include "platform/paths.h"

#include <QEventLoop>
#include <algorithm>
#include <cstdio>

namespace quarvel::media {

namespace {

// The length test comes first because substr would throw for a name shorter than the extension.
bool HasExtension(std::string_view file, std::string_view extension) {
    return file.size() >= extension.size() &&
           platform::CurrentCodePage().equalsNoCase(file.substr(file.size() - extension.size()),
                                                    extension);
}

const char* EventWord(MediaEvent event) {
    switch (event) {
    case MediaEvent::Play:
        return "play";
    case MediaEvent::Stop:
        return "stop";
    case MediaEvent::End:
        break;
    }
    return "end";
}

} // namespace

MediaMode ModeFromOptions(std::string_view options) {
    const std::string upper = platform::CurrentCodePage().upper(options);
    // The words are found anywhere in the text, and loop wins: "wait loop" gives Loop.
    if (upper.find("LOOP") != std::string::npos) {
        return MediaMode::Loop;
    }
    if (upper.find("WAIT") != std::string::npos) {
        return MediaMode::Wait;
    }
    return MediaMode::Normal;
}

// New entries go to the front, so a search by name meets the newest first. The id is saved because
// entry is moved from before the return.
int MediaList::Add(MediaEntry entry) {
    entry.id = nextId_++;
    const int id = entry.id;
    entries_.insert(entries_.begin(), std::move(entry));
    ++changes_;
    report(entries_.front(), MediaEvent::Play);
    return id;
}

bool MediaList::Remove(int id, MediaEvent event) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [id](const MediaEntry& entry) { return entry.id == id; });
    if (found == entries_.end()) {
        return false;
    }
    // Out of the list before anyone hears of it or the playback goes, so
    // observers and destructors may use the list again.
    MediaEntry entry = std::move(*found);
    entries_.erase(found);
    ++changes_;
    // The local entry still holds the playback here, so it can be destroyed only after the
    // observers have heard.
    report(entry, event);
    return true;
}

const MediaEntry* MediaList::Find(int id) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [id](const MediaEntry& entry) { return entry.id == id; });
    return found == entries_.end() ? nullptr : &*found;
}

std::vector<int> MediaList::Ids() const {
    return select([](const MediaEntry&) { return true; });
}

// Gives ids, not pointers, so callers can stop entries one by one while the list changes under
// them.
std::vector<int> MediaList::select(const std::function<bool(const MediaEntry&)>& which) const {
    std::vector<int> ids;
    for (const auto& entry : entries_) {
        if (which(entry)) {
            ids.push_back(entry.id);
        }
    }
    return ids;
}

bool MediaList::StopMediaEntry(int id) {
    const MediaEntry* entry = Find(id);
    if (entry == nullptr) {
        return false;
    }
    // Stopping may run other code (a player's last call to the window):
    // keep the playback alive and find the entry again afterwards.
    const std::shared_ptr<MediaPlayback> playback = entry->playback;
    if (playback != nullptr) {
        playback->stop();
    }
    // If stop already led to the entry's removal, this finds nothing and no second event goes out;
    // the result is true all the same.
    Remove(id, MediaEvent::Stop);
    return true;
}

void MediaList::StopAllMedia() {
    // Takes the head afresh each time, so entries added or removed while one is being stopped are
    // dealt with too.
    while (!entries_.empty()) {
        StopMediaEntry(entries_.front().id);
    }
}

bool MediaList::StopMediaByKind(MediaGroup group) {
    const auto ids = select([group](const MediaEntry& entry) {
        switch (group) {
        case MediaGroup::Sound:
            return !entry.hasVideo;
        case MediaGroup::Video:
            return entry.hasVideo;
        case MediaGroup::WaveFiles:
            return HasExtension(entry.file, ".WAV");
        case MediaGroup::MidiFiles:
            return HasExtension(entry.file, ".MID") || HasExtension(entry.file, ".RMI");
        }
        return false;
    });
    bool stopped = false;
    for (const int id : ids) {
        // The call stands before the "or", so an earlier success does not keep the remaining
        // entries from being stopped.
        stopped = StopMediaEntry(id) || stopped;
    }
    return stopped;
}

bool MediaList::StopMediaOfKind(MediaKind kind) {
    bool stopped = false;
    for (const int id : select([kind](const MediaEntry& entry) { return entry.kind == kind; })) {
        stopped = StopMediaEntry(id) || stopped;
    }
    return stopped;
}

bool MediaList::StopMediaByName(std::string_view fileName) {
    const std::string wanted = platform::FileNamePart(fileName);
    for (const auto& entry : entries_) {
        if (platform::CurrentCodePage().equalsNoCase(platform::FileNamePart(entry.file), wanted)) {
            // Stops only the newest entry of that name and returns at once, as the loop must not
            // go on after the removal.
            return StopMediaEntry(entry.id);
        }
    }
    return false;
}

int MediaList::AddObserver(Observer observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void MediaList::RemoveObserver(int token) {
    std::erase_if(observers_, [token](const auto& observer) { return observer.first == token; });
}

void MediaList::report(const MediaEntry& entry, MediaEvent event) {
    // A copy: an observer may add or remove observers.
    const auto observers = observers_;
    // An observer removed during the round still hears this event, and one added waits for the
    // next.
    for (const auto& [token, observer] : observers) {
        observer(entry, event);
    }
}

MediaList& TheMediaList() {
    static MediaList list;
    return list;
}

void StopAllMedia() {
    TheMediaList().StopAllMedia();
}

void StopMedia(std::string_view what) {
    MediaList& list = TheMediaList();
    const platform::CodePage& codePage = platform::CurrentCodePage();
    if (what.empty()) {
        list.StopAllMedia();
    } else if (codePage.equalsNoCase(what, "SOUND")) {
        list.StopMediaByKind(MediaGroup::Sound);
    } else if (codePage.equalsNoCase(what, "VIDEO")) {
        list.StopMediaByKind(MediaGroup::Video);
    } else {
        list.StopMediaByName(what);
    }
}

void WaitForMediaEnd(int id) {
    MediaList& list = TheMediaList();
    // An entry already gone sends no more events, so the loop below would never quit.
    if (list.Find(id) == nullptr) {
        return;
    }
    QEventLoop loop;
    const int token = list.AddObserver([&loop, id](const MediaEntry& entry, MediaEvent event) {
        if (entry.id == id && event != MediaEvent::Play) {
            loop.quit();
        }
    });
    loop.exec();
    list.RemoveObserver(token);
}

// A flic started as intro.flc gives "media: flic | INTRO.FLC | play", since PlayFlic stores the
// name in upper case.
std::string MediaLine(const MediaEntry& entry, MediaEvent event) {
    // The name part only: a resolved file's folder differs from run to run.
    return "media: " + entry.deviceName + " | " +
           platform::CurrentCodePage().toUtf8(platform::FileNamePart(entry.file)) + " | " +
           EventWord(event);
}

void EnableHeadlessMediaLines() {
    // Keeps a second call from adding a second observer, which would print each line twice.
    static bool enabled = false;
    if (enabled) {
        return;
    }
    enabled = true;
    TheMediaList().AddObserver([](const MediaEntry& entry, MediaEvent event) {
        const std::string line = MediaLine(entry, event) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    });
}

} // namespace quarvel::media
