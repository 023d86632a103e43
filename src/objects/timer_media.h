#pragma once
// Timer (type 15) and media player (type 18) objects.
//
// A timer runs its action at its interval while its page is shown. Ticks
// never overlap: the clock is off while the action runs and goes on again
// only when the timer is still meant to run, so the next interval counts
// from the end of the action. An interval of 0 never fires.
//
// A media player plays its file in a video area with a 30-pixel bar below
// (Play, Pause, Stop and a position slider); the file opens when its page
// is shown and closes when the page is left.

#include "engine/services/media_objects.h"
#include "objects/quarvel_obj.h"

#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>

class QSlider;
class QToolButton;

namespace quarvel::media {
class MpvDevice;
class VideoView;
} // namespace quarvel::media

namespace quarvel::objects {

class TQuarvelTimer : public TQuarvelObj, public engine::TimerObject {
public:
    explicit TQuarvelTimer(QWidget* parent);
    void PaintObject(QPainter&) override {} // never seen
    const std::string& TimerAction() const { return MainAction(); }
    bool AutoStart() const { return autoStart_; }
    int Interval() const { return interval_; }
    bool AutoStop() const { return autoStop_; }
    // Meant to run (the clock may be off while the action runs).
    bool Active() const { return active_; }
    // TimerStart: the interval's absolute value, and running.
    void StartTimer(int interval);
    void StopTimer();
    void timerStart(int interval) override { StartTimer(interval); }
    void timerStop() override { StopTimer(); }
    int objectMessage(const ObjectMessage& message) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void enableClock();
    void tick();

    QTimer timer_;
    bool autoStart_ = true;
    int interval_ = 1000;
    bool autoStop_ = true;
    bool active_ = false;
};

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
    void ClosePlayerFile(bool clear);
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

    std::unique_ptr<media::MpvDevice> device_;
    QPointer<media::VideoView> video_;
    QWidget* bar_ = nullptr;
    QToolButton* playButton_ = nullptr;
    QToolButton* pauseButton_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    QSlider* slider_ = nullptr;
    QTimer positionTimer_;
    bool shown_ = false;
    bool playing_ = false;
    std::string fileName_;
    int paintMode_ = 1; // stretch
    bool showControls_ = true;
    bool loop_ = false;
    std::string doneAction_, cancelAction_, playAction_;
};

} // namespace quarvel::objects
