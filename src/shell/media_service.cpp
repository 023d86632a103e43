/*
 * Turns the engine's media requests into calls on the media players and devices, adding what those
 * need from the main window: a host path, a parent widget and the page rectangle. The constructor
 * installs callbacks in the media layer that point back to this object, and the destructor takes
 * them out again. Sound and video go through resolve first, while flics and cartoons hand their
 * file name on as given. Once attach has run, the navigator's hooks suspend and resume animation
 * around page changes.
 */
#include "shell/media_service.h"

#include "container/archive.h"
#include "media/cartoon_player.h"
#include "media/device_command.h"
#include "media/flic_player.h"
#include "media/frame_observer.h"
#include "media/media_devices.h"
#include "media/media_list.h"
#include "media/sound_levels.h"
#include "pages/navigation.h"
#include "pages/page_list.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "pubdef/language_strings.h"
#include "shell/work_form.h"

namespace quarvel::shell {

namespace {

// The flics whose page is no longer on the screen.
void StopHiddenFlics() {
    // A flic with no window at all counts as hidden too. Other kinds of media stay in the list
    // untouched, whatever their window's state.
    media::MediaList& list = media::TheMediaList();
    for (const int id : list.Ids()) {
        const media::MediaEntry* entry = list.Find(id);
        if (entry != nullptr && entry->kind == media::MediaKind::Flic &&
            (entry->window == nullptr || !entry->window->isVisible())) {
            list.StopMediaEntry(id);
        }
    }
}

} // namespace

MediaService::MediaService(TWorkForm& form) : form_(form) {
    // This callback and the two below capture this or use its form, so they must not outlive the
    // service; the destructor replaces them with empty ones.
    media::SetFrameObserver([this](QWidget*) { form_.writeFrameSnapshot(); });
    media::SetDeviceEnvironment({
        .resolve =
            [this](std::string_view name) {
                std::string error;
                // The error text is dropped here: the device layer learns of a missing file from
                // the empty path alone.
                return resolve(name, error);
            },
        .videoParent = [this] { return form_.pageContainer(); },
    });
}

MediaService::~MediaService() {
    // Device commands are closed while the environment they may still use is in place; the
    // callbacks go afterwards.
    media::CloseAllDeviceCommands();
    media::SetDeviceEnvironment({});
    media::SetFrameObserver({});
}

std::filesystem::path MediaService::resolve(std::string_view file, std::string& error) {
    const container::ResolveResult resolved =
        container::ResolveFile(container::PublicationArchive(), file);
    // A path that was resolved still has to exist on disk, so callers can take a path that is not
    // empty as a file that was there a moment ago.
    if (resolved.code == 0 || resolved.path.empty() || !std::filesystem::exists(resolved.path)) {
        // The error is the bare file name, a bar and the message in the publication's language, in
        // the form "tune.wav|message".
        error =
            platform::FileNamePart(file) + "|" + form_.languageStrings()[pubdef::L_EXTRACTERROR];
        return {};
    }
    return resolved.path;
}

std::string MediaService::playSound(std::string_view file, std::string_view options) {
    std::string error;
    media::PlayRequest request;
    request.file = resolve(file, error);
    // With no file nothing is played, and the text from resolve is the answer; otherwise the
    // answer is whatever error PlayMedia reports.
    if (request.file.empty()) {
        return error;
    }
    request.mode = media::ModeFromOptions(options);
    return media::PlayMedia(request).error;
}

std::string MediaService::playVideo(const engine::VideoPlay& video) {
    std::string error;
    media::PlayRequest request;
    request.file = resolve(video.file, error);
    if (request.file.empty()) {
        return error;
    }
    request.mode = media::ModeFromOptions(video.options);
    // Without a page container the request keeps its default window and rectangle and is still
    // played.
    if (QWidget* container = form_.pageContainer()) {
        request.window = container;
        request.container = container->rect();
    }
    request.x = video.x;
    request.y = video.y;
    request.width = video.width;
    request.height = video.height;
    return media::PlayMedia(request).error;
}

engine::DeviceCommandResult MediaService::deviceCommand(std::string_view command) {
    const media::DeviceAnswer answer = media::RunDeviceCommand(command);
    return {answer.error, answer.response, media::DeviceErrorText(answer.error)};
}

void MediaService::playTone(int frequency) {
    media::SoundTone(frequency);
}

void MediaService::systemSound(std::string_view name) {
    media::PlaySystemSound(name);
}

int MediaService::volume(std::string_view line) {
    return media::GetLineVolume(line);
}

void MediaService::setVolume(std::string_view line, int volume) {
    media::SetLineVolume(line, volume);
}

void MediaService::attach(pages::PageNavigator& navigator) {
    navigator.hooks().suspendAnimations = [] { media::SuspendCartoons(); };
    // Runs after the page change, when the flics of the page left have lost their visible window.
    // They are stopped before the cartoons start moving again. Neither hook captures this service.
    navigator.hooks().resumeAnimations = [] {
        StopHiddenFlics();
        media::ResumeCartoons(true);
    };
}

void MediaService::playFlic(const engine::FlicPlay& request) {
    pages::TQVPageList* pages = form_.pageList();
    // With no page list, page or background the flic is still passed on, just without a target and
    // page rectangle.
    const pages::TQVPage* page = pages != nullptr ? pages->Page(pages->PageIndex()) : nullptr;
    media::FlicRequest flic;
    flic.file = request.file;
    flic.repeatCount = request.repeatCount;
    flic.mode = media::ModeFromOptions(request.options);
    flic.x = request.x;
    flic.y = request.y;
    flic.width = request.width;
    flic.height = request.height;
    if (page != nullptr && page->Background() != nullptr) {
        flic.target = page->Background();
        flic.pageRect = page->Background()->rect();
    }
    media::PlayFlic(flic);
}

void MediaService::playCartoon(const engine::CartoonPlay& request) {
    media::CartoonRequest cartoon;
    cartoon.file = request.file;
    cartoon.window = &form_;
    if (QWidget* container = form_.pageContainer()) {
        // The cartoon's window is the whole main window, so the page area is given in that
        // window's coordinates: an 800 by 600 container 24 pixels down becomes the rectangle (0,
        // 24, 800, 600).
        cartoon.pageRect = QRect(container->mapTo(&form_, QPoint(0, 0)), container->size());
    }
    cartoon.mode = media::ModeFromOptions(request.options);
    cartoon.frameDelay = request.frameDelay;
    cartoon.passes = request.passes;
    cartoon.startX = request.startX;
    cartoon.startY = request.startY;
    cartoon.endX = request.endX;
    cartoon.endY = request.endY;
    media::PlayCartoon(cartoon);
}

void MediaService::stopMedia(std::string_view what) {
    media::StopMedia(what);
}

} // namespace quarvel::shell
