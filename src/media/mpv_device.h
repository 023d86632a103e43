#pragma once
// One sound or video device: a file opened in its own libmpv player, paused
// at the start until it is told to play. Positions and lengths are in
// milliseconds. The device's events (end of the file) arrive on the
// user-interface thread through the owning QObject's queue, so a device that
// has been destroyed hears nothing more.
//
// Audio goes to the desktop's sound server, or to a null output with the
// same clock when `SetNullAudioOutput` is on (headless runs, tests) or when
// no sound server answers. Video is rendered by mpv's software renderer into
// a `VideoView` on the page.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct mpv_handle;
struct mpv_render_context;

namespace quarvel::media {

class VideoView;

// How a play ended (mpv's end reasons in the terms of a completion notice).
enum class DeviceEnd { Successful, Aborted, Failure };

// Audio of every device opened from now on goes to a null output.
void SetNullAudioOutput(bool on);
bool NullAudioOutput();

class MpvDevice final : public QObject {
public:
    // Opens `file` (a host path or an mpv URL such as "cdda://"), waiting
    // until it is loaded. Null with `error` set ("The specified file cannot
    // be played ...") when it cannot be opened; `withVideo` false opens the
    // audio only.
    static std::unique_ptr<MpvDevice> Open(const std::string& file, bool withVideo,
                                           std::string& error);
    ~MpvDevice() override;
    MpvDevice(const MpvDevice&) = delete;
    MpvDevice& operator=(const MpvDevice&) = delete;

    // Plays from the current position (to `toMs` when not negative).
    void play(double toMs = -1);
    void pause();
    // Pauses and goes back to the start.
    void stop();
    void seek(double ms);
    // Plays again and again by itself (a looping sound).
    void setLoop(bool loop);
    // 0 to 100 percent of the file's own level.
    void setVolume(double percent);

    bool playing() const { return playing_; }
    bool paused() const { return paused_; }
    double positionMs() const;
    double lengthMs() const;
    bool hasVideo() const { return videoWidth_ > 0 && videoHeight_ > 0; }
    int videoWidth() const { return videoWidth_; }
    int videoHeight() const { return videoHeight_; }
    // The video's frame rate; 0 when it has none.
    double framesPerSecond() const;
    // Where video frames go (null: nowhere).
    void setVideoView(VideoView* view);

    // The end of a play (on the UI thread). Not called for stop(). The
    // listener may destroy the device.
    std::function<void(DeviceEnd)> onEnd;

    // Frames drawn and frames mpv dropped since opening.
    int framesRendered() const { return framesRendered_; }
    std::int64_t framesDropped() const;

    struct Relay;

private:
    MpvDevice() = default;
    void handleEvents();
    void renderFrame();
    void clearEndPoint();

    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    QPointer<VideoView> view_;
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    double endAt_ = -1;
    double seekTarget_ = -1; // a seek mpv has not done yet

    int videoWidth_ = 0;
    int videoHeight_ = 0;
    int framesRendered_ = 0;
    std::shared_ptr<Relay> relay_;
};

} // namespace quarvel::media
