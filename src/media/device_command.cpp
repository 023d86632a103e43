/*
 * Carries out text commands for media devices, such as opening, playing or closing a file, on top
 * of mpv. RunDeviceCommand splits the text into words, Run picks a handler by the first word, and
 * the handler finds its device by alias in one shared list and answers with an error code or a
 * short text. The environment has to be set before a file is opened, because files are found
 * through its resolver. Opening may create a widget and a waiting play pumps Qt events, so
 * commands belong on the UI thread.
 */
#include "media/device_command.h"

#include "media/midi_render.h"
#include "media/mpv_device.h"
#include "media/sound_levels.h"
#include "media/video_view.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace quarvel::media {

namespace {

constexpr std::size_t kAnswerLimit = 259; // the answer buffer holds 260 with its end
// Stands in when a device reports no frame rate; one frame then lasts 40 ms.
constexpr double kDefaultFps = 25.0;

// Can be moved but not copied, because it owns its device. The view belongs to its parent widget,
// and the QPointer turns null if the parent destroys it first.
struct OpenDevice {
    int id = 0;
    // The element's own name when the command gave no alias.
    std::string alias; // upper-cased
    std::string type;  // upper-cased: WAVEAUDIO, SEQUENCER, CDAUDIO, MPEGVIDEO, ...
    std::unique_ptr<MpvDevice> device;
    QPointer<VideoView> view;
    bool frames = false; // the time format
    // Set by WINDOW STATE HIDE and remembered, so that a later PLAY does not bring the view back.
    bool viewHidden = false;
};

// Adding or erasing a device may move the others in the vector, so no pointer or reference to an
// element may be kept across that. `nextId` only counts up, so the id of a closed device is not
// given out again.
struct State {
    std::vector<OpenDevice> devices;
    DeviceEnvironment environment;
    int nextId = 1;
};

State& TheState() {
    static State state;
    return state;
}

std::string Upper(std::string_view text) {
    return platform::CurrentCodePage().upper(text);
}

// `upperWord` must already be in upper case, since only the first argument is converted.
bool Is(const std::string& word, std::string_view upperWord) {
    return Upper(word) == upperWord;
}

// The pointer holds only until the device list changes; look the device up again after anything
// that may open or close one.
OpenDevice* FindDevice(std::string_view name) {
    const std::string upper = Upper(name);
    for (OpenDevice& device : TheState().devices) {
        if (device.alias == upper) {
            return &device;
        }
    }
    return nullptr;
}

// The whole word has to be a number: "12ms" stops at the m and fails, as do an empty word and a
// value too large for the type. "-5" parses but is refused by the last test, which leaves -1 free
// to mean "not given" in Play.
bool ReadNumber(const std::string& word, long long& value) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

double DeviceFps(const OpenDevice& open) {
    const double fps = open.device->framesPerSecond();
    return fps > 0 ? fps : kDefaultFps;
}

// Milliseconds to and from the device's time format.
long long ToFormat(const OpenDevice& open, double ms) {
    // At 25 frames a second 2000 ms become frame 50, and FromFormat turns 50 back into 2000 ms.
    return open.frames ? std::llround(ms * DeviceFps(open) / 1000.0) : std::llround(ms);
}
double FromFormat(const OpenDevice& open, long long value) {
    return open.frames ? static_cast<double>(value) * 1000.0 / DeviceFps(open)
                       : static_cast<double>(value);
}

std::string ModeOf(const OpenDevice& open) {
    if (open.device->playing()) {
        return "playing";
    }
    if (open.device->paused()) {
        return "paused";
    }
    return "stopped";
}

// Video types and unknown ones fall to the wave line as well.
SoundLine LineOfType(const std::string& type) {
    if (type == "SEQUENCER") {
        return SoundLine::Midi;
    }
    if (type == "CDAUDIO") {
        return SoundLine::CD;
    }
    return SoundLine::Wave;
}

// Every word and name is checked before the device is created, and the device joins the list as
// the last step, so a failed open leaves the list as it was.
DeviceAnswer Open(const std::vector<std::string>& w) {
    if (w.size() < 2) {
        return {mci::kMissingDeviceName, {}};
    }
    State& state = TheState();
    std::string element = w[1];
    std::string type;
    std::string alias;
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (Is(w[i], "TYPE") && i + 1 < w.size()) {
            type = Upper(w[++i]);
        } else if (Is(w[i], "ALIAS") && i + 1 < w.size()) {
            alias = w[++i];
        } else if (Is(w[i], "SHAREABLE") || Is(w[i], "WAIT") || Is(w[i], "NOTIFY")) {
        } else if (Is(w[i], "TYPE") || Is(w[i], "ALIAS")) {
            // Reached only when TYPE or ALIAS is the last word, because the branches above take
            // both when a value follows.
            return {mci::kMissingParameter, {}};
        } else {
            return {mci::kUnrecognizedKeyword, {}};
        }
    }
    const std::string upperElement = Upper(element);
    if (upperElement == "NEW") {
        return {mci::kUnsupportedFunction, {}}; // no recording
    }
    // Either the element or the type can name the CD, and then no file is looked up.
    const bool cd = upperElement == "CDAUDIO" || type == "CDAUDIO";
    if (cd) {
        type = "CDAUDIO";
    } else if (type.empty()) {
        // The extension decides only when no type was given: "intro.wav" becomes WAVEAUDIO, while
        // an extension not listed, such as ".mp3", becomes MPEGVIDEO.
        const std::string extension = Upper(std::filesystem::path(element).extension().string());
        type = extension == ".WAV"                          ? "WAVEAUDIO"
               : extension == ".MID" || extension == ".RMI" ? "SEQUENCER"
               : extension == ".AVI"                        ? "AVIVIDEO"
                                                            : "MPEGVIDEO";
    }
    // Without an alias the element serves as the name, so after "open intro.wav" the command "play
    // intro.wav" finds the device. The two cases answer a clash with different errors.
    const std::string name = alias.empty() ? element : alias;
    if (FindDevice(name) != nullptr) {
        return {alias.empty() ? mci::kDeviceOpen : mci::kDuplicateAlias, {}};
    }
    std::string path;
    if (cd) {
        path = "cdda://";
    } else {
        // With no resolver set the path stays empty and the answer is "file not found".
        const std::filesystem::path file = state.environment.resolve
                                               ? state.environment.resolve(element)
                                               : std::filesystem::path();
        if (file.empty()) {
            return {mci::kFileNotFound, {}};
        }
        path = file.string();
        // MIDI is rendered to a wave file and that file is played. The type stays SEQUENCER, so
        // the volume below is still taken from the MIDI line.
        if (type == "SEQUENCER") {
            std::string error;
            const std::filesystem::path wave = RenderMidiFile(file, error);
            if (wave.empty()) {
                return {mci::kInvalidFile, {}};
            }
            path = wave.string();
        }
    }
    const bool video = type == "AVIVIDEO" || type == "MPEGVIDEO" || type == "DIGITALVIDEO";
    std::string error;
    std::unique_ptr<MpvDevice> device = MpvDevice::Open(path, video, error);
    if (device == nullptr) {
        return {cd ? mci::kFileNotFound + 1 /* not ready */ : mci::kInvalidFile, {}};
    }
    device->setVolume(DevicePercent(LineOfType(type)));
    OpenDevice open;
    open.id = state.nextId++;
    open.alias = Upper(name);
    open.type = type;
    if (device->hasVideo() && state.environment.videoParent) {
        if (QWidget* parent = state.environment.videoParent()) {
            auto* view = new VideoView(parent); // owned by the parent, closed with the device
            const QSize size(device->videoWidth(), device->videoHeight());
            // Centred in the parent: a 320 × 240 video in a 640 × 480 parent stands at (160, 120).
            view->setGeometry(QRect(QPoint(parent->width() / 2 - size.width() / 2,
                                           parent->height() / 2 - size.height() / 2),
                                    size));
            device->setVideoView(view);
            open.view = view;
        }
    }
    open.device = std::move(device);
    const int id = open.id;
    state.devices.push_back(std::move(open));
    return {0, std::to_string(id)};
}

// The view goes before the device that was given it. It is null for sound, or when the parent has
// already destroyed it, and then only the device is dropped.
void Close(OpenDevice& open) {
    if (open.view != nullptr) {
        open.view->hide();
        delete open.view.data();
    }
    open.device.reset();
}

DeviceAnswer CloseCommand(const std::vector<std::string>& w) {
    State& state = TheState();
    // Tested before any lookup, so ALL means every device even if one bears that alias.
    if (Is(w[1], "ALL")) {
        CloseAllDeviceCommands();
        return {};
    }
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (!Is(w[i], "WAIT") && !Is(w[i], "NOTIFY")) {
            return {mci::kUnrecognizedKeyword, {}};
        }
    }
    const std::string upper = Upper(w[1]);
    for (auto it = state.devices.begin(); it != state.devices.end(); ++it) {
        if (it->alias == upper) {
            // Taken out of the list before it is torn down, so a waiting play no longer finds the
            // alias and ends.
            OpenDevice closing = std::move(*it);
            state.devices.erase(it);
            Close(closing);
            return {};
        }
    }
    return {mci::kInvalidDeviceName, {}};
}

// The words and the range are checked before the device is touched, so a refused command leaves
// playback as it was. If FROM or TO is repeated, the last value counts.
DeviceAnswer Play(OpenDevice& open, const std::vector<std::string>& w) {
    long long from = -1;
    long long to = -1;
    bool wait = false;
    for (std::size_t i = 2; i < w.size(); ++i) {
        if ((Is(w[i], "FROM") || Is(w[i], "TO")) && i + 1 < w.size()) {
            long long value = 0;
            if (!ReadNumber(w[i + 1], value)) {
                return {mci::kBadInteger, {}};
            }
            (Is(w[i], "FROM") ? from : to) = value;
            ++i;
        } else if (Is(w[i], "FROM") || Is(w[i], "TO")) {
            return {mci::kMissingParameter, {}};
        } else if (Is(w[i], "WAIT")) {
            wait = true;
        } else if (Is(w[i], "NOTIFY") || Is(w[i], "FULLSCREEN") || Is(w[i], "WINDOW")) {
        } else {
            return {mci::kUnrecognizedKeyword, {}};
        }
    }
    const double length = open.device->lengthMs();
    // The extra millisecond allows for the rounding in STATUS LENGTH: a length of 1999.6 ms is
    // reported as 2000, and "to 2000" must then be accepted.
    if ((from >= 0 && FromFormat(open, from) > length + 1) ||
        (to >= 0 && FromFormat(open, to) > length + 1) || (from >= 0 && to >= 0 && to < from)) {
        return {mci::kOutOfRange, {}};
    }
    // Without FROM there is no seek, and the device plays on from where it stands.
    if (from >= 0) {
        open.device->seek(FromFormat(open, from));
    }
    if (open.view != nullptr && !open.viewHidden) {
        open.view->raise();
        open.view->show();
    }
    open.device->play(to >= 0 ? FromFormat(open, to) : -1);
    if (wait) {
        // The yield of a waiting play: messages keep flowing until the end.
        const std::string alias = open.alias;
        // Events handled here may close this device or open others, which would leave `open`
        // dangling. The device is therefore looked up by the copied alias on each turn, and `open`
        // must not be used after this point.
        while (OpenDevice* still = FindDevice(alias)) {
            if (!still->device->playing()) {
                break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        }
    }
    return {};
}

DeviceAnswer Status(OpenDevice& open, const std::vector<std::string>& w) {
    if (w.size() < 3) {
        return {mci::kMissingParameter, {}};
    }
    std::string item;
    // The remaining words are joined with single spaces, so "status clip time format wait" asks
    // for "TIME FORMAT". WAIT and NOTIFY are dropped wherever they stand.
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (!Is(w[i], "WAIT") && !Is(w[i], "NOTIFY")) {
            item += (item.empty() ? "" : " ") + Upper(w[i]);
        }
    }
    if (item == "LENGTH") {
        return {0, std::to_string(ToFormat(open, open.device->lengthMs()))};
    }
    if (item == "POSITION") {
        return {0, std::to_string(ToFormat(open, open.device->positionMs()))};
    }
    if (item == "MODE") {
        return {0, ModeOf(open)};
    }
    // A device in the list has been opened successfully, so the answer is fixed.
    if (item == "READY" || item == "MEDIA PRESENT") {
        return {0, "true"};
    }
    if (item == "TIME FORMAT") {
        return {0, open.frames ? "frames" : "milliseconds"};
    }
    // One track is reported for every device, a CD included.
    if (item == "NUMBER OF TRACKS") {
        return {0, "1"};
    }
    if (item == "CURRENT TRACK") {
        return {0, "1"};
    }
    return {mci::kUnrecognizedKeyword, {}};
}

DeviceAnswer Seek(OpenDevice& open, const std::vector<std::string>& w) {
    if (w.size() < 4 || !Is(w[2], "TO")) {
        return {w.size() < 3 ? mci::kMissingParameter : mci::kUnrecognizedKeyword, {}};
    }
    double target = 0;
    if (Is(w[3], "START")) {
        target = 0;
    } else if (Is(w[3], "END")) {
        target = open.device->lengthMs();
    } else {
        long long value = 0;
        if (!ReadNumber(w[3], value)) {
            return {mci::kBadInteger, {}};
        }
        target = FromFormat(open, value);
        // The same allowance of one millisecond as in Play, so a reported length can be used as a
        // target.
        if (target > open.device->lengthMs() + 1) {
            return {mci::kOutOfRange, {}};
        }
    }
    // Stopping comes first and the seek last, so the device is left at the target; nothing here
    // starts it again.
    open.device->stop();
    open.device->seek(target);
    return {};
}

// The format changes only how numbers are read and reported in PLAY, SEEK and STATUS; playback
// itself is untouched. Frames are accepted only for a device with a view.
DeviceAnswer Set(OpenDevice& open, const std::vector<std::string>& w) {
    if (w.size() >= 5 && Is(w[2], "TIME") && Is(w[3], "FORMAT")) {
        const std::string format = Upper(w[4]);
        if (format == "MILLISECONDS" || format == "MS") {
            open.frames = false;
        } else if (format == "FRAMES" && open.view != nullptr) {
            open.frames = true;
        } else {
            return {mci::kBadTimeFormat, {}};
        }
        return {};
    }
    // Known words without support get their own error, distinct from that for an unknown word.
    if (w.size() >= 3 && (Is(w[2], "DOOR") || Is(w[2], "AUDIO") || Is(w[2], "VIDEO"))) {
        return {mci::kUnsupportedFunction, {}};
    }
    return {w.size() < 3 ? mci::kMissingParameter : mci::kUnrecognizedKeyword, {}};
}

// A device without a view, such as one playing plain sound, answers "unsupported" before its words
// are looked at.
DeviceAnswer Window(OpenDevice& open, const std::vector<std::string>& w) {
    if (open.view == nullptr) {
        return {mci::kUnsupportedFunction, {}};
    }
    if (w.size() >= 4 && Is(w[2], "STATE")) {
        if (Is(w[3], "HIDE")) {
            open.viewHidden = true;
            open.view->hide();
        } else if (Is(w[3], "SHOW")) {
            open.viewHidden = false;
            open.view->raise();
            open.view->show();
        } else {
            return {mci::kBadConstant, {}};
        }
        return {};
    }
    return {w.size() < 3 ? mci::kMissingParameter : mci::kUnrecognizedKeyword, {}};
}

DeviceAnswer Put(OpenDevice& open, const std::vector<std::string>& w) {
    if (open.view == nullptr) {
        return {mci::kUnsupportedFunction, {}};
    }
    if (w.size() < 3 || !(Is(w[2], "DESTINATION") || Is(w[2], "WINDOW"))) {
        return {w.size() < 3 ? mci::kMissingParameter : mci::kUnrecognizedKeyword, {}};
    }
    // With no rectangle given only the size changes; the position stays.
    if (w.size() == 3) { // the video's own size
        open.view->resize(open.device->videoWidth(), open.device->videoHeight());
        return {};
    }
    // The full form has eight words, as in "put clip window at 10 20 320 240": left, top, width
    // and height.
    if (w.size() != 8 || !Is(w[3], "AT")) {
        return {mci::kUnrecognizedKeyword, {}};
    }
    long long v[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The upper limit keeps the values well within int for the casts below, and ReadNumber has
        // already refused negative ones.
        if (!ReadNumber(w[static_cast<std::size_t>(4 + i)], v[i]) || v[i] > 16384) {
            return {mci::kBadInteger, {}};
        }
    }
    open.view->setGeometry(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                           static_cast<int>(v[3]));
    return {};
}

// Needs at least one word, which SplitCommand guarantees when it reports no error. The verb is
// checked before the device name, so an unknown verb is reported as such even when no name
// follows.
DeviceAnswer Run(const std::vector<std::string>& w) {
    const std::string verb = Upper(w[0]);
    static constexpr std::string_view kVerbs[] = {"OPEN",  "CLOSE",  "PLAY",   "STOP",
                                                  "PAUSE", "RESUME", "STATUS", "SEEK",
                                                  "SET",   "WINDOW", "PUT"};
    if (std::find(std::begin(kVerbs), std::end(kVerbs), verb) == std::end(kVerbs)) {
        return {mci::kUnrecognizedCommand, {}};
    }
    // OPEN comes before the lookup because its device does not exist yet, and CLOSE because it
    // also takes ALL.
    if (verb == "OPEN") {
        return Open(w);
    }
    if (w.size() < 2) {
        return {mci::kMissingDeviceName, {}};
    }
    if (verb == "CLOSE") {
        return CloseCommand(w);
    }
    OpenDevice* open = FindDevice(w[1]);
    if (open == nullptr) {
        return {mci::kInvalidDeviceName, {}};
    }
    if (verb == "PLAY") {
        return Play(*open, w);
    }
    if (verb == "STATUS") {
        return Status(*open, w);
    }
    if (verb == "SEEK") {
        return Seek(*open, w);
    }
    if (verb == "SET") {
        return Set(*open, w);
    }
    if (verb == "WINDOW") {
        return Window(*open, w);
    }
    if (verb == "PUT") {
        return Put(*open, w);
    }
    // Only STOP, PAUSE and RESUME get this far, and they take no further parameters.
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (!Is(w[i], "WAIT") && !Is(w[i], "NOTIFY")) {
            return {mci::kUnrecognizedKeyword, {}};
        }
    }
    if (verb == "STOP") {
        open->device->stop();
    } else if (verb == "PAUSE") {
        open->device->pause();
    } else if (open->device->paused()) { // RESUME
        // Reached only for a paused device: RESUME on a stopped or playing one changes nothing and
        // still succeeds.
        open->device->play();
    }
    return {};
}

} // namespace

std::string DeviceErrorText(int error) {
    switch (error) {
    case mci::kOk:
        return {};
    case mci::kInvalidDeviceId:
        return "Invalid device ID. Use the ID given to the device when the device was opened.";
    case mci::kUnrecognizedKeyword:
        return "The driver cannot recognize the specified command parameter.";
    case mci::kUnrecognizedCommand:
        return "The driver cannot recognize the specified command.";
    case mci::kInvalidDeviceName:
        return "The specified device is not open or is not recognized by MCI.";
    case mci::kDeviceOpen:
        return "The device name is already being used as an alias by this application. Use a "
               "unique alias.";
    case mci::kMissingCommandString:
        return "No command was specified.";
    case mci::kBadInteger:
        return "The specified integer is invalid for this command.";
    case mci::kMissingParameter:
        return "The specified command requires a parameter. Please supply one.";
    case mci::kUnsupportedFunction:
        return "The MCI device you are using does not support the specified command.";
    case mci::kFileNotFound:
        return "Cannot find the specified file. Make sure the path and filename are correct.";
    // The code Open answers when the CD cannot be opened; both places build it from kFileNotFound
    // and have to change together.
    case mci::kFileNotFound + 1:
        return "The device driver is not ready.";
    case mci::kOutOfRange:
        return "The specified parameter is out of range for the specified command.";
    case mci::kDuplicateAlias:
        return "The specified alias is already being used in this application. Use a unique "
               "alias.";
    case mci::kBadConstant:
        return "The specified parameter value is unknown for this command.";
    case mci::kMissingDeviceName:
        return "A device name must be given for this command.";
    case mci::kBadTimeFormat:
        return "The specified value for the time format is invalid.";
    case mci::kNoClosingQuote:
        return "A closing double-quotation mark is missing from the parameter value.";
    case mci::kInvalidFile:
        return "The specified file cannot be played on the specified MCI device. The file may "
               "be corrupt, or not in the correct format.";
    case mci::kExtraCharacters:
        return "You must enclose a string with quotation marks; extra characters follow it.";
    default:
        return "An unknown problem occurred with the media device.";
    }
}

// For example, open "C:\My Songs\a.wav" alias song gives four words, the second without its quotes
// and with its backslashes kept. A quote counts only at the start of a word. On an error the words
// found so far are left in the result, so `error` has to be checked first.
CommandWords SplitCommand(std::string_view text) {
    CommandWords result;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                result.error = mci::kNoClosingQuote;
                return result;
            }
            word.assign(text.substr(i + 1, close - i - 1));
            i = close + 1;
            // Text directly after the closing quote is refused, as in "a.wav"alias, and not taken
            // as a new word.
            if (i < text.size() && text[i] != ' ' && text[i] != '\t') {
                result.error = mci::kExtraCharacters;
                return result;
            }
        } else {
            const std::size_t end = text.find_first_of(" \t\r\n", i);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            word.assign(text.substr(i, stop - i));
            i = stop;
        }
        result.words.push_back(std::move(word));
    }
    // Empty text or nothing but blanks; a pair of quotes with nothing between them counts as a
    // word.
    if (result.words.empty()) {
        result.error = mci::kMissingCommandString;
    }
    return result;
}

// Takes effect for later opens; devices already open keep the view they have.
void SetDeviceEnvironment(DeviceEnvironment environment) {
    TheState().environment = std::move(environment);
}

DeviceAnswer RunDeviceCommand(std::string_view text) {
    const CommandWords split = SplitCommand(text);
    if (split.error != 0) {
        return {split.error, {}};
    }
    DeviceAnswer answer = Run(split.words);
    if (answer.error != 0) {
        // A failed command carries its code alone, and a longer text is cut to the limit and not
        // treated as an error.
        answer.response.clear();
    } else if (answer.response.size() > kAnswerLimit) {
        answer.response.resize(kAnswerLimit);
    }
    return answer;
}

void CloseAllDeviceCommands() {
    State& state = TheState();
    // The list is emptied before the first device is closed, so a lookup made meanwhile finds none
    // of them, and a play still waiting ends.
    std::vector<OpenDevice> closing = std::move(state.devices);
    state.devices.clear();
    for (OpenDevice& open : closing) {
        Close(open);
    }
}

} // namespace quarvel::media
