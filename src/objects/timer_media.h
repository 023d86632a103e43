#pragma once
// Timer (type 15) and media player (type 18) objects with all their keys.
// The timer's clock and the player's media build on this.

#include "objects/quarvel_obj.h"

#include <string>

namespace quarvel::objects {

class TQuarvelTimer : public TQuarvelObj {
public:
    explicit TQuarvelTimer(QWidget* parent);
    void PaintObject(QPainter&) override {} // never seen
    const std::string& TimerAction() const { return MainAction(); }
    bool AutoStart() const { return autoStart_; }
    int Interval() const { return interval_; }
    bool AutoStop() const { return autoStop_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    bool autoStart_ = true;
    int interval_ = 1000;
    bool autoStop_ = true;
};

class TQuarvelMediaPlayer : public TQuarvelObj {
public:
    explicit TQuarvelMediaPlayer(QWidget* parent);
    const std::string* actionText(ActionHandler handler) const override;
    const std::string& FileName() const { return fileName_; }
    const std::string& ClickAction() const { return MainAction(); }
    int PaintMode() const { return paintMode_; }
    bool ShowControls() const { return showControls_; }
    bool Loop() const { return loop_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    std::string fileName_;
    int paintMode_ = 1; // stretch
    bool showControls_ = true;
    bool loop_ = false;
    std::string doneAction_, cancelAction_, playAction_;
};

} // namespace quarvel::objects
