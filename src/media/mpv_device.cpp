/*
 * Runs one libmpv player per device and turns mpv's threaded notices into calls on the device's
 * own thread. Open takes a sound player made in advance or creates one, loads the file while
 * blocking, and only then installs the callbacks. From there each wakeup queues handleEvents or
 * renderFrame through a Relay, which the destructor disconnects first. Play, pause, seek and the
 * event handler share the playing, end point and seek target fields, which have no lock and so
 * must be used on the device's thread only.
 */
#include "media/mpv_device.h"

#include "media/video_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mutex>
#include <thread>

namespace quarvel::media {

namespace {

// Atomic because the thread that makes the spare player reads it as well.
std::atomic<bool> gNullAudio{false};

// How long opening may wait for the file to load.
constexpr double kOpenTimeoutSeconds = 10.0;

// Tags given to mpv_observe_property. mpv hands them back as `reply_userdata`, which is how
// handleEvents tells the notices apart.
enum PropertyId : std::uint64_t { kEofReached = 1, kTimePos = 2 };

// What mpv's threads call: forwards to the device's queue on the UI thread
// while the device lives. The device clears `target` (under the lock)
// before it goes, so no call reaches a destroyed device.
} // namespace

struct MpvDevice::Relay {
    std::mutex mutex;
    MpvDevice* target = nullptr;
};

void SetNullAudioOutput(bool on) {
    gNullAudio = on;
}

bool NullAudioOutput() {
    return gNullAudio;
}

namespace {

void SetOption(mpv_handle* mpv, const char* name, const char* value) {
    mpv_set_option_string(mpv, name, value);
}

// A new player with our options; null when mpv cannot start.
mpv_handle* CreateHandle(bool withVideo) {
    // mpv refuses to start unless numbers are read the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    if (mpv == nullptr) {
        return nullptr;
    }
    SetOption(mpv, "config", "no");
    SetOption(mpv, "terminal", "no");
    SetOption(mpv, "input-default-bindings", "no");
    SetOption(mpv, "load-scripts", "no");
    SetOption(mpv, "ytdl", "no");
    // Keeps the player alive with no file loaded, which a spare needs while it waits for its first
    // one.
    SetOption(mpv, "idle", "yes");
    // At the end of the file mpv holds it open and paused instead of unloading it. That lets
    // handleEvents see the end through "eof-reached" and lets play() seek back and start again.
    SetOption(mpv, "keep-open", "yes");
    // Opening must make no sound: playback begins when play() clears this.
    SetOption(mpv, "pause", "yes");
    SetOption(mpv, "audio-display", "no");
    SetOption(mpv, "hr-seek", "yes");
    // The page shows the picture only: no subtitles, no on-screen display.
    SetOption(mpv, "sid", "no");
    SetOption(mpv, "sub-auto", "no");
    SetOption(mpv, "osd-level", "0");
    SetOption(mpv, "load-auto-profiles", "no");
    SetOption(mpv, "load-stats-overlay", "no");
    SetOption(mpv, "load-osd-console", "no");
    SetOption(mpv, "audio-fallback-to-null", "yes");
    SetOption(mpv, "ao", gNullAudio ? "null" : "pulse,alsa,null");
    if (gNullAudio) {
        // A small device buffer and none of mpv's own: the null output then
        // takes sound at the pace it is heard, and the end comes when the
        // last sample would have been heard.
        SetOption(mpv, "ao-null-buffer", "0.02");
        SetOption(mpv, "audio-buffer", "0");
    }
    SetOption(mpv, "audio-client-name", "quarvel");
    if (withVideo) {
        // Sends the picture to the render context that Open creates, instead of to a window of
        // mpv's own.
        SetOption(mpv, "vo", "libmpv");
        SetOption(mpv, "sw-fast", "yes");
    } else {
        SetOption(mpv, "vo", "null");
        SetOption(mpv, "vid", "no");
    }
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return mpv;
}

// One sound player made ahead on a thread of its own, so that a sound
// starts without waiting for mpv to start up. It is made for the audio
// output chosen at the time and thrown away when that has changed.
struct Spare {
    std::mutex mutex;
    std::condition_variable made;
    mpv_handle* handle = nullptr;
    // The audio output the handle was made for, compared with the current choice when it is taken.
    bool nullAudio = false;
    // True from the decision to make a spare until its thread has delivered. It prevents a second
    // thread and tells DestroySpare that it has to wait.
    bool making = false;
};

Spare& TheSpare() {
    static Spare spare;
    return spare;
}

// Waits for a spare still being made, since its detached thread cannot be joined and would
// otherwise deliver a player after the clean-up.
void DestroySpare() {
    Spare& spare = TheSpare();
    std::unique_lock lock(spare.mutex);
    spare.made.wait(lock, [&] { return !spare.making; });
    if (spare.handle != nullptr) {
        mpv_terminate_destroy(spare.handle);
        spare.handle = nullptr;
    }
}

// Returns null when there is no spare, when one is still being made, or when it was made for the
// other audio output. It does not wait for one, and the caller then creates its own. Ownership of
// the handle passes to the caller.
mpv_handle* TakeSpareHandle() {
    Spare& spare = TheSpare();
    mpv_handle* handle = nullptr;
    {
        const std::lock_guard lock(spare.mutex);
        handle = spare.handle;
        spare.handle = nullptr;
        if (handle == nullptr || spare.nullAudio == gNullAudio) {
            return handle;
        }
    }
    // Done after the lock is released, because shutting a player down can take time.
    mpv_terminate_destroy(handle);
    return nullptr;
}

void PrepareSpareHandle() {
    Spare& spare = TheSpare();
    {
        const std::lock_guard lock(spare.mutex);
        // Without an application object there is nobody to run the clean-up routine, so no spare
        // is made.
        if (spare.handle != nullptr || spare.making || QCoreApplication::instance() == nullptr) {
            return;
        }
        spare.making = true;
    }
    static const bool cleanUp = [] {
        qAddPostRoutine(DestroySpare); // before the libraries go at exit
        return true;
    }();
    (void)cleanUp;
    const bool nullAudio = gNullAudio;
    std::thread([nullAudio] {
        mpv_handle* handle = CreateHandle(false);
        Spare& spare = TheSpare();
        const std::lock_guard lock(spare.mutex);
        // May be null when mpv could not start. With `making` cleared, the next call of
        // PrepareSpareHandle tries again.
        spare.handle = handle;
        spare.nullAudio = nullAudio;
        spare.making = false;
        spare.made.notify_all();
    }).detach();
}

} // namespace

std::unique_ptr<MpvDevice> MpvDevice::Open(const std::string& file, bool withVideo,
                                           std::string& error) {
    std::unique_ptr<MpvDevice> device(new MpvDevice);
    mpv_handle* mpv = withVideo ? nullptr : TakeSpareHandle();
    if (mpv == nullptr) {
        mpv = CreateHandle(withVideo);
    }
    if (!withVideo) {
        // Called after the spare was taken, so it makes the one for the next sound. Devices with
        // video neither use nor refill it, as a spare is created without video.
        PrepareSpareHandle();
    }
    if (mpv == nullptr) {
        error = "MCIERR_DEVICE_NOT_READY The media device could not be started.";
        return nullptr;
    }
    // From here the device owns the player, so each early return below also shuts it down through
    // the destructor.
    device->mpv_ = mpv;
    if (withVideo) {
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        // Created before the file is loaded, so that the video output finds it when the video
        // starts. On failure the device goes on without drawing frames.
        if (mpv_render_context_create(&device->render_, mpv, params) < 0) {
            device->render_ = nullptr;
        }
    }
    const char* command[] = {"loadfile", file.c_str(), nullptr};
    // Success means only that the command was accepted; whether the file can be opened is learned
    // from the events below.
    if (mpv_command(mpv, command) < 0) {
        error = "MCIERR_FILE_NOT_FOUND The specified file cannot be played.";
        return nullptr;
    }
    QElapsedTimer clock;
    clock.start();
    bool loaded = false;
    while (!loaded) {
        // The limit covers the whole wait, not each event: after 3 seconds of other events, 7 are
        // left. When the wait itself times out, the next pass finds nothing left and fails.
        const double left = kOpenTimeoutSeconds - static_cast<double>(clock.elapsed()) / 1000.0;
        if (left <= 0) {
            error = "MCIERR_DEVICE_NOT_READY The media device did not answer in time.";
            return nullptr;
        }
        const mpv_event* event = mpv_wait_event(mpv, left);
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            loaded = true;
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            error = "MCIERR_INVALID_FILE The file is not a media file this device can play.";
            return nullptr;
        } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
            error = "MCIERR_DEVICE_NOT_READY The media device stopped.";
            return nullptr;
        }
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (withVideo) {
        // A property that cannot be read leaves its variable at 0, so a file without a video track
        // gets size 0 by 0 and hasVideo() is false.
        mpv_get_property(mpv, "current-tracks/video/demux-w", MPV_FORMAT_INT64, &width);
        mpv_get_property(mpv, "current-tracks/video/demux-h", MPV_FORMAT_INT64, &height);
        int image = 0;
        mpv_get_property(mpv, "current-tracks/video/image", MPV_FORMAT_FLAG, &image);
        if (image != 0) { // cover art is no video
            width = height = 0;
        }
    }
    device->videoWidth_ = static_cast<int>(width);
    device->videoHeight_ = static_cast<int>(height);

    auto relay = std::make_shared<Relay>();
    relay->target = device.get();
    device->relay_ = relay;
    mpv_observe_property(mpv, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    // Set only after the loading loop, so that handleEvents cannot take events the loop is waiting
    // for. The callback runs on an mpv thread, where mpv's functions must not be called, so it
    // only queues the work.
    mpv_set_wakeup_callback(
        mpv,
        [](void* data) {
            auto* relay = static_cast<MpvDevice::Relay*>(data);
            // Held across the check and the queueing, so the device cannot be destroyed between
            // them. A call already queued is dropped by Qt when its target is destroyed.
            const std::lock_guard lock(relay->mutex);
            if (MpvDevice* target = relay->target) {
                QMetaObject::invokeMethod(
                    target, [target] { target->handleEvents(); }, Qt::QueuedConnection);
            }
        },
        relay.get());
    if (device->render_ != nullptr) {
        mpv_render_context_set_update_callback(
            device->render_,
            [](void* data) {
                auto* relay = static_cast<MpvDevice::Relay*>(data);
                const std::lock_guard lock(relay->mutex);
                if (MpvDevice* target = relay->target) {
                    QMetaObject::invokeMethod(
                        target, [target] { target->renderFrame(); }, Qt::QueuedConnection);
                }
            },
            relay.get());
    }
    return device;
}

MpvDevice::~MpvDevice() {
    if (relay_ != nullptr) {
        const std::lock_guard lock(relay_->mutex);
        // Cleared first, and the lock is released before the mpv calls below, so a callback
        // waiting for it can finish and find no target.
        relay_->target = nullptr;
    }
    if (render_ != nullptr) {
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        // The render context has to be freed before the player it belongs to. The relay outlives
        // both, since members are destroyed after this body.
        mpv_render_context_free(render_);
    }
    if (mpv_ != nullptr) {
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
    }
}

void MpvDevice::play(double toMs) {
    // The clock is watched only for a play to a point: its notices are
    // frequent.
    clearEndPoint();
    if (toMs >= 0) {
        mpv_observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    }
    // Negative means no end point. With 5000, handleEvents ends the play at the first clock notice
    // of 5.0 seconds or more.
    endAt_ = toMs;
    int eof = 0;
    mpv_get_property(mpv_, "eof-reached", MPV_FORMAT_FLAG, &eof);
    if (eof != 0) { // played to the end before: from the start again
        seek(0);
    }
    int no = 0;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &no);
    playing_ = true;
    paused_ = false;
}

void MpvDevice::pause() {
    int yes = 1;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &yes);
    // Pausing a device that was not playing does not mark it as paused, and a second pause leaves
    // the mark as it was.
    if (playing_) {
        paused_ = true;
    }
    playing_ = false;
}

// With `playing_` false, handleEvents ignores end notices still in the queue, so `onEnd` is not
// called for them.
void MpvDevice::stop() {
    int yes = 1;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &yes);
    playing_ = false;
    paused_ = false;
    clearEndPoint();
}

// The clock is observed exactly while `endAt_` is not negative, so calling this twice does no
// harm, and a new play() does not observe it a second time.
void MpvDevice::clearEndPoint() {
    if (endAt_ >= 0) {
        mpv_unobserve_property(mpv_, kTimePos);
    }
    endAt_ = -1;
}

void MpvDevice::seek(double ms) {
    // mpv takes seconds as text: 1234.5 ms becomes "1.234500", and a negative time becomes the
    // start. "exact" asks for that very time rather than the nearest key frame.
    const std::string seconds = std::to_string(std::max(0.0, ms) / 1000.0);
    const char* command[] = {"seek", seconds.c_str(), "absolute+exact", nullptr};
    if (mpv_command(mpv_, command) >= 0) {
        // mpv seeks in its own time: until it has, the position is the target.
        seekTarget_ = std::max(0.0, ms);
    }
}

void MpvDevice::setLoop(bool loop) {
    loop_ = loop;
    mpv_set_property_string(mpv_, "loop-file", loop ? "inf" : "no");
}

void MpvDevice::setVolume(double percent) {
    double volume = std::clamp(percent, 0.0, 100.0);
    mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &volume);
}

double MpvDevice::positionMs() const {
    // Keeps a position read straight after seek() from returning the old time. The target is
    // dropped once mpv reports that playback has restarted.
    if (seekTarget_ >= 0) {
        return seekTarget_;
    }
    double seconds = 0;
    if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
        return 0;
    }
    return std::max(0.0, seconds * 1000.0);
}

double MpvDevice::lengthMs() const {
    double seconds = 0;
    if (mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0) {
        return 0;
    }
    return std::max(0.0, seconds * 1000.0);
}

double MpvDevice::framesPerSecond() const {
    double fps = 0;
    // Written as a negated comparison so that a rate that is not a number also gives 0.
    if (mpv_get_property(mpv_, "container-fps", MPV_FORMAT_DOUBLE, &fps) < 0 || !(fps > 0)) {
        return 0;
    }
    return fps;
}

std::int64_t MpvDevice::framesDropped() const {
    std::int64_t dropped = 0;
    std::int64_t decoderDropped = 0;
    mpv_get_property(mpv_, "frame-drop-count", MPV_FORMAT_INT64, &dropped);
    mpv_get_property(mpv_, "decoder-frame-drop-count", MPV_FORMAT_INT64, &decoderDropped);
    // The first count is of frames dropped at output, the second of frames the decoder skipped;
    // one that cannot be read counts as 0.
    return dropped + decoderDropped;
}

void MpvDevice::setVideoView(VideoView* view) {
    view_ = view;
    if (view != nullptr) {
        // A frame that is already waiting is drawn at once instead of at mpv's next notice.
        renderFrame();
    }
}

void MpvDevice::handleEvents() {
    // Take every pending event; the end is reported after the loop, since
    // the listener may destroy this device.
    bool ended = false;
    bool failed = false;
    for (;;) {
        // A timeout of 0 returns at once, with MPV_EVENT_NONE when the queue is empty. Several
        // events may share one wakeup, so the queue has to be emptied here.
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            break;
        }
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            // The format is checked before the data is read, because mpv sends a property that is
            // unavailable without a value.
            if (event->reply_userdata == kEofReached && property->format == MPV_FORMAT_FLAG &&
                *static_cast<const int*>(property->data) != 0 && playing_) {
                ended = true;
            } else if (event->reply_userdata == kTimePos && property->format == MPV_FORMAT_DOUBLE &&
                       playing_ && endAt_ >= 0 &&
                       *static_cast<const double*>(property->data) * 1000.0 >= endAt_) {
                // mpv would play on past the end point by itself, so it is paused here; at the end
                // of the file it has already paused.
                pause();
                ended = true;
            }
        } else if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            seekTarget_ = -1; // the seek is done
        } else if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            seekTarget_ = -1; // the seek is done
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR && playing_) {
                failed = true;
            }
        }
    }
    if (ended || failed) {
        // The state is settled before the listener is called: it may start a new play, which these
        // lines would otherwise undo, or destroy the device, after which no member may be touched.
        playing_ = false;
        paused_ = false;
        clearEndPoint();
        if (onEnd) {
            // When one batch holds both an end and an error, the error is reported.
            onEnd(failed ? DeviceEnd::Failure : DeviceEnd::Successful);
        }
    }
}

void MpvDevice::renderFrame() {
    if (render_ == nullptr) {
        return;
    }
    // Called before the view is checked, since mpv expects an update call after its notice even
    // when nothing will be drawn.
    const std::uint64_t flags = mpv_render_context_update(render_);
    if ((flags & MPV_RENDER_UPDATE_FRAME) == 0 || view_ == nullptr) {
        return;
    }
    unsigned char* buffer = view_->frameBuffer();
    // mpv scales the picture to the view's frame size and writes it straight into the view's
    // buffer, four bytes per pixel, with `stride` bytes from one row to the next.
    int size[2] = {view_->frameSize().width(), view_->frameSize().height()};
    std::size_t stride = static_cast<std::size_t>(view_->stride());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, buffer},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(render_, params) >= 0) {
        // Only frames that were really drawn are counted and announced to the view.
        ++framesRendered_;
        view_->frameRendered();
    }
}

} // namespace quarvel::media
