/*
 * Declares a page object that owns its media device, where a null device_ means closed. Script
 * commands enter through the mediaPlayer overrides, which forward to the same methods as the
 * buttons. The page enters through objectMessage and applyOwnKey, which decide when the file is
 * opened or closed.
 */
#pragma once
// The media player object (type 18): plays its file in a video area with a
// 30-pixel bar below (Play, Pause, Stop and a position slider); the file
// opens when its page is shown and closes when the page is left.

#include "engine/services/media_objects.h"
#include "objects/quarvel_obj.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

class QSlider;
class QToolButton;

namespace quarvel::media {
class MpvDevice;
class VideoView;
} // namespace quarvel::media

namespace quarvel::objects {

class TQuarvelMediaPlayer : public TQuarvelObj, public engine::MediaPlayerObject {
public:
    explicit TQuarvelMediaPlayer(QWidget* parent);
    const std::string* actionText(ActionHandler handler) const override;
    const std::string& FileName() const { return fileName_; }
    const std::string& ClickAction() const { return MainAction(); }
    int PaintMode() const { return paintMode_; }
    bool ShowControls() const { return showControls_; }
    bool Loop() const { return loop_; }
    bool IsOpen() const { return device_ != nullptr; }
    bool Playing() const { return playing_; }
    // Milliseconds; 0 while closed.
    int MediaLength() const;
    int MediaPosition() const;

    void OpenPlayerFile();
    // `clear` also repaints the video area once the device is gone.
    void ClosePlayerFile(bool clear);
    // `notify` also posts the Play event.
    void PlayPlayer(bool notify);
    void StopPlayer();
    void PausePlayer();
    void RewindPlayer();
    void mediaPlayerPlay() override { PlayPlayer(true); }
    void mediaPlayerStop() override { StopPlayer(); }
    void mediaPlayerPause() override { PausePlayer(); }
    void mediaPlayerRewind() override { RewindPlayer(); }
    std::string commandInfo(engine::ObjectInfo info) const override;
    void refreshObject() override;
    int objectMessage(const ObjectMessage& message) override;
    ~TQuarvelMediaPlayer() override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void resizeEvent(QResizeEvent* event) override;
    void deferredEvent(int code) override;

private:
    void layOut();
    void updatePosition();
    void deviceEnded(bool failed);
    void setButtons(bool play, bool pause, bool stop);

    // The type is only declared here, so the constructor and destructor must stay in the .cpp,
    // where it is complete.
    std::unique_ptr<media::MpvDevice> device_;
    QPointer<media::VideoView> video_;
    QWidget* bar_ = nullptr;
    QToolButton* playButton_ = nullptr;
    QToolButton* pauseButton_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    QSlider* slider_ = nullptr;
    QTimer positionTimer_;
    // Set from page entry until page leave; a new file name opens at once only while it is set.
    bool shown_ = false;
    // False while paused as well; position updates run only while it is set, seeking by slider
    // only while it isn't.
    bool playing_ = false;
    std::string fileName_;
    // 0 keeps the picture's own size, 2 fits it in proportion.
    int paintMode_ = 1; // stretch
    bool showControls_ = true;
    bool loop_ = false;
    std::string doneAction_, cancelAction_, playAction_;
};

} // namespace quarvel::objects
