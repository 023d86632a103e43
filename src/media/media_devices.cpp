/*
 * Plays files, tones and theme sounds, each through an MpvDevice owned by a DevicePlayback that
 * its media list entry keeps alive. PlayMedia works out a device path, opens the device, adds the
 * entry and hooks up the end notice before playing. At the end DeviceEnded looks the entry up by
 * id and restarts it, leaves it or removes it. Volume changes reach the live playbacks through a
 * shared list of bare pointers, which their constructor and destructor keep up to date. A raw
 * device pointer is good only until its playback is stopped.
 */
#include "media/media_devices.h"

#include "media/midi_render.h"
#include "media/mpv_device.h"
#include "media/sound_levels.h"
#include "media/video_view.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace quarvel::media {

namespace {

constexpr int kToneMilliseconds = 150;
constexpr int kMaxToneFrequency = 32767;
constexpr int kToneSampleRate = 44100;
// The speaker's timer ran at 1193000 Hz, divided by (frequency + 19).
constexpr int kSpeakerClock = 1193000;
constexpr int kSpeakerOffset = 19;

class DevicePlayback;
std::vector<DevicePlayback*>& LivePlaybacks() {
    static std::vector<DevicePlayback*> live;
    return live;
}

class DevicePlayback final : public MediaPlayback {
public:
    DevicePlayback(std::unique_ptr<MpvDevice> device, SoundLine line)
        : device_(std::move(device)), line_(line) {
        LivePlaybacks().push_back(this);
        applyVolume();
    }
    // Also when the device's own end notice removes the entry: the notice
    // touches nothing of the device after it has been heard.
    ~DevicePlayback() override {
        std::erase(LivePlaybacks(), this);
        stop();
    }

    // Closes the device before deleting the view it shows in. A second call finds both pointers
    // null and does nothing, which matters because the destructor calls this again after an
    // explicit stop.
    void stop() override {
        if (view_ != nullptr) {
            view_->hide();
        }
        if (device_ != nullptr) {
            if (device_->playing()) {
                device_->stop();
            }
            device_.reset();
        }
        delete view_.data();
    }

    MpvDevice* device() const { return device_.get(); }
    void setView(VideoView* view) {
        view_ = view;
        device_->setVideoView(view);
    }
    void applyVolume() {
        if (device_ != nullptr) {
            device_->setVolume(DevicePercent(line_));
        }
    }

private:
    std::unique_ptr<MpvDevice> device_;
    QPointer<VideoView> view_;
    SoundLine line_;
};

std::string Upper(std::string_view text) {
    return platform::CurrentCodePage().upper(text);
}

bool EndsWith(std::string_view upper, std::string_view extension) {
    return upper.size() >= extension.size() &&
           upper.substr(upper.size() - extension.size()) == extension;
}

bool IsMidi(std::string_view upper) {
    return EndsWith(upper, ".MID") || EndsWith(upper, ".RMI");
}

// The text after the error's code word, as [LastError] shows it.
std::string ErrorText(const std::string& error) {
    const std::size_t blank = error.find(' ');
    return blank == std::string::npos ? error : error.substr(blank + 1);
}

// Hands out 2 to 65535, skipping numbers still in the list. 0 means no device and 1 is what
// PlayMedia returns for a looping wave, so after 65535 wraps to 0 the loop steps over both.
std::uint16_t NextDeviceNumber() {
    static std::uint16_t next = 1;
    for (;;) {
        next = static_cast<std::uint16_t>(next + 1);
        if (next > 1 && EntryOfDevice(next) == nullptr) {
            return next;
        }
    }
}

// The folder of sounds the player writes itself (tones).
std::filesystem::path SoundFolder() {
    // Created on first use and deleted with its contents at exit; an empty path tells the caller
    // that it could not be made.
    static QTemporaryDir folder(QDir::tempPath() + "/quarvel-sound-XXXXXX");
    return folder.isValid() ? std::filesystem::path(folder.path().toStdString())
                            : std::filesystem::path();
}

// The device path for a file: a CD track file ("TRACK02.CDA") plays the
// drive's track, a MIDI file its rendering.
std::string DevicePath(const std::filesystem::path& file, const std::string& upper,
                       std::string& error) {
    if (upper.rfind("CDDA://", 0) == 0) {
        return file.string();
    }
    if (EndsWith(upper, ".CDA")) {
        std::string digits;
        for (const char c : file.stem().string()) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        return "cdda://" +
               (digits.empty() ? std::string() : std::to_string(std::atoi(digits.c_str())));
    }
    if (IsMidi(upper)) {
        const std::filesystem::path wave = RenderMidiFile(file, error);
        return wave.empty() ? std::string() : wave.string();
    }
    return file.string();
}

// Judges the original name, not the device path: a MIDI file reaches the device as a rendered wave
// but must follow the MIDI volume.
SoundLine LineOfFile(const std::string& upper) {
    if (IsMidi(upper)) {
        return SoundLine::Midi;
    }
    if (upper.rfind("CDDA://", 0) == 0 || EndsWith(upper, ".CDA")) {
        return SoundLine::CD;
    }
    return SoundLine::Wave;
}

// Null for entries of other players, such as flics, which share the list.
DevicePlayback* PlaybackOf(const MediaEntry& entry) {
    return dynamic_cast<DevicePlayback*>(entry.playback.get());
}

// The device's end: a loop plays again from the start, anything else
// leaves the list.
void DeviceEnded(int id, DeviceEnd end) {
    MediaList& list = TheMediaList();
    // The entry may have been stopped before the notice arrives, so it is looked up afresh by id.
    const MediaEntry* entry = list.Find(id);
    if (entry == nullptr) {
        return;
    }
    DevicePlayback* playback = PlaybackOf(*entry);
    // setLoop repeats wave files inside the device; other looping files are restarted here.
    if (end == DeviceEnd::Successful && entry->mode == MediaMode::Loop && playback != nullptr &&
        playback->device() != nullptr) {
        playback->device()->seek(0);
        playback->device()->play();
        return;
    }
    // An aborted end leaves the entry in place. PlayShortSound turns aborts into failures, so its
    // entries are removed even then.
    if (end == DeviceEnd::Aborted) {
        return;
    }
    // This may destroy the device whose notice is running, so nothing of it may be touched
    // afterwards.
    list.Remove(id, MediaEvent::End);
}

// Registers once, however many sounds play: the observer reads the shared list at each change, so
// later playbacks are covered too.
void WatchLevels() {
    static bool watching = false;
    if (!watching) {
        watching = true;
        SetLevelObserver([] {
            for (DevicePlayback* playback : LivePlaybacks()) {
                playback->applyVolume();
            }
        });
    }
}

// A short sound that is an entry only while it plays (tones, system sounds).
// Returns the entry's id, 0 when it did not start.
int PlayShortSound(const std::string& deviceName, const std::string& label,
                   const std::filesystem::path& file) {
    std::string error;
    std::unique_ptr<MpvDevice> device = MpvDevice::Open(file.string(), false, error);
    if (device == nullptr) {
        return 0;
    }
    WatchLevels();
    // The playback takes the device over below; this pointer remains for setting onEnd, which
    // needs the id from Add, and for starting the sound.
    MpvDevice* raw = device.get();
    MediaEntry entry;
    entry.file = label;
    entry.deviceName = deviceName;
    entry.playback = std::make_shared<DevicePlayback>(std::move(device), SoundLine::Master);
    const int id = TheMediaList().Add(std::move(entry));
    raw->onEnd = [id](DeviceEnd end) {
        DeviceEnded(id, end == DeviceEnd::Aborted ? DeviceEnd::Failure : end);
    };
    raw->play();
    return id;
}

std::filesystem::path ToneFile(int frequency) {
    const std::filesystem::path folder = SoundFolder();
    if (folder.empty()) {
        return {};
    }
    const std::filesystem::path file = folder / ("tone-" + std::to_string(frequency) + ".wav");
    // A tone is made once per frequency and then reused; the atomic write means that a file found
    // here is complete.
    if (std::filesystem::exists(file)) {
        return file;
    }
    // The speaker's square wave: its divisor rounded as the timer took it.
    const int divisor = std::max(1, kSpeakerClock / (frequency + kSpeakerOffset));
    // For 800 the divisor is 1193000 / 819 = 1456 in whole numbers, which sounds at about 819.4
    // Hz. The clamp in SoundTone keeps the divisor at 36 or more.
    const double hertz = static_cast<double>(kSpeakerClock) / divisor;
    const int frames = kToneSampleRate * kToneMilliseconds / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    constexpr std::int16_t kAmplitude = 8000;
    for (int i = 0; i < frames; ++i) {
        // The fraction of the current cycle: at 819.4 Hz sample 26 lies at 0.48 and is high,
        // sample 27 lies just past 0.50 and is low.
        const double phase = std::fmod(hertz * i / kToneSampleRate, 1.0);
        samples[static_cast<std::size_t>(i)] = phase < 0.5 ? kAmplitude : -kAmplitude;
    }
    const std::vector<std::uint8_t> bytes = WaveFile(samples, kToneSampleRate, 1);
    if (platform::WriteFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) !=
        0) {
        return {};
    }
    return file;
}

// The desktop theme's file for a sound event, if one is installed.
std::filesystem::path ThemeSound(std::string_view event) {
    QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // Folder order outranks the extension: a .wav in an earlier root is taken before an .oga in a
    // later one.
    for (const QString& root : roots) {
        for (const char* extension : {".oga", ".ogg", ".wav"}) {
            const std::filesystem::path file = std::filesystem::path(root.toStdString()) /
                                               "sounds/freedesktop/stereo" /
                                               (std::string(event) + extension);
            if (std::filesystem::exists(file)) {
                return file;
            }
        }
    }
    return {};
}

} // namespace

// Number 0 never matches, as it stands for no device. The pointer leads into the list itself, so
// it must not be used once the entry has been removed.
const MediaEntry* EntryOfDevice(int device) {
    MediaList& list = TheMediaList();
    for (const int id : list.Ids()) {
        const MediaEntry* entry = list.Find(id);
        if (entry != nullptr && entry->device == device && device != 0) {
            return entry;
        }
    }
    return nullptr;
}

double DevicePositionMs(int device) {
    const MediaEntry* entry = EntryOfDevice(device);
    const DevicePlayback* playback = entry != nullptr ? PlaybackOf(*entry) : nullptr;
    return playback != nullptr && playback->device() != nullptr ? playback->device()->positionMs()
                                                                : -1;
}

// With a container 800 wide at left 20 and a video 300 wide, x of -1 gives 400 - 150 = 250, which
// is 270 in the window.
QRect VideoRect(const PlayRequest& request, int videoWidth, int videoHeight) {
    const int width = request.width == -1 ? videoWidth : request.width;
    const int height = request.height == -1 ? videoHeight : request.height;
    const int x = request.x == -1 ? request.container.width() / 2 - width / 2 : request.x;
    const int y = request.y == -1 ? request.container.height() / 2 - height / 2 : request.y;
    return {request.container.left() + x, request.container.top() + y, width, height};
}

PlayOutcome PlayMedia(const PlayRequest& request) {
    MediaList& list = TheMediaList();
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const std::string path = request.file.string();
    const std::string upper = Upper(path);
    const std::string namePart = Upper(request.file.filename().string());
    // Compares name parts over the whole list, so the same name in another folder counts as
    // already playing. The outcome is then device 0 without an error, and even wait mode returns
    // at once.
    for (const int id : list.Ids()) {
        const MediaEntry* entry = list.Find(id);
        if (entry != nullptr &&
            codePage.equalsNoCase(Upper(std::filesystem::path(entry->file).filename().string()),
                                  namePart)) {
            return {}; // already playing: it goes on
        }
    }
    if (EndsWith(upper, ".WAV")) {
        list.StopMediaByKind(MediaGroup::WaveFiles);
    } else if (IsMidi(upper)) {
        list.StopMediaByKind(MediaGroup::MidiFiles);
    }

    std::string error;
    const std::string devicePath = DevicePath(request.file, upper, error);
    if (devicePath.empty()) {
        return {0, ErrorText(error)};
    }
    const bool wantsVideo = request.window != nullptr;
    std::unique_ptr<MpvDevice> device = MpvDevice::Open(devicePath, wantsVideo, error);
    if (device == nullptr) {
        return {0, ErrorText(error)};
    }
    WatchLevels();
    MpvDevice* raw = device.get();
    // Only waves loop inside the device; they get the kind LoopingWave and the result 1 instead of
    // a number of their own.
    const bool loopingWave = request.mode == MediaMode::Loop && EndsWith(upper, ".WAV");
    auto playback = std::make_shared<DevicePlayback>(std::move(device), LineOfFile(upper));

    MediaEntry entry;
    entry.mode = request.mode;
    // The original name, not that of a rendering: StopMediaByKind and the check for a playing file
    // go by it.
    entry.file = upper;
    entry.deviceName = IsMidi(upper)                        ? "midi"
                       : LineOfFile(upper) == SoundLine::CD ? "cd"
                       : raw->hasVideo()                    ? "video"
                                                            : "sound";
    if (loopingWave) {
        entry.kind = MediaKind::LoopingWave;
        raw->setLoop(true);
    } else {
        entry.device = NextDeviceNumber();
    }
    if (raw->hasVideo() && request.window != nullptr) {
        entry.hasVideo = true;
        entry.window = request.window;
        auto* view = new VideoView(request.window); // owned by the window, removed on stop
        view->setGeometry(VideoRect(request, raw->videoWidth(), raw->videoHeight()));
        playback->setView(view);
        view->raise();
        view->show();
    }
    const int result = loopingWave ? 1 : entry.device;
    entry.playback = playback;
    const int id = list.Add(std::move(entry));
    // Set after Add, which yields the id, and before play, so that no end is missed.
    raw->onEnd = [id](DeviceEnd end) { DeviceEnded(id, end); };
    raw->play();
    if (request.mode == MediaMode::Wait) {
        WaitForMediaEnd(id);
    }
    return {result, {}};
}

void SoundTone(int frequency) {
    frequency = std::clamp(std::abs(frequency), 0, kMaxToneFrequency);
    const std::filesystem::path file = ToneFile(frequency);
    QElapsedTimer clock;
    clock.start();
    // With an id of 0 the sleep at the end still fills the 150 ms, so a script keeps its timing
    // when no sound could start.
    const int id = file.empty() ? 0 : PlayShortSound("tone", std::to_string(frequency), file);
    // The tone is heard whole before the script goes on; window messages
    // keep flowing meanwhile. A device that never ends is given up on.
    if (id != 0) {
        QEventLoop loop;
        QTimer::singleShot(kToneMilliseconds * 4, &loop, &QEventLoop::quit);
        const int token =
            TheMediaList().AddObserver([&loop, id](const MediaEntry& entry, MediaEvent event) {
                if (entry.id == id && event != MediaEvent::Play) {
                    loop.quit();
                }
            });
        // The sound may have ended before the observer was added; no event would then come, and
        // the loop would run to its 600 ms limit.
        if (TheMediaList().Find(id) != nullptr) {
            loop.exec();
        }
        // The observer refers to the local loop, so it must go before the loop does. Stopping an
        // entry that is already gone does nothing.
        TheMediaList().RemoveObserver(token);
        TheMediaList().StopMediaEntry(id);
    }
    const qint64 left = kToneMilliseconds - clock.elapsed();
    if (left > 0) {
        QThread::msleep(static_cast<unsigned long>(left));
    }
}

void PlaySystemSound(std::string_view name) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    static constexpr std::pair<std::string_view, std::string_view> kEvents[] = {
        {"SystemAsterisk", "dialog-information"},
        {"SystemExclamation", "dialog-warning"},
        {"SystemStop", "dialog-error"},
        {"SystemQuestion", "dialog-question"},
        {"SystemDefault", "bell"},
    };
    // A name that is not in the table keeps the bell.
    std::string_view event = "bell";
    for (const auto& [word, themeEvent] : kEvents) {
        if (codePage.equalsNoCase(name, word)) {
            event = themeEvent;
        }
    }
    const std::filesystem::path file = ThemeSound(event);
    if (file.empty()) {
        SoundTone(800); // the simple beep
        return;
    }
    PlayShortSound("system", std::string(event), file);
}

} // namespace quarvel::media
