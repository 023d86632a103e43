#pragma once
// The animator object (type 19): an animated GIF played by our own GIF
// frames (no platform movie class), with automatic start, a loop count, a
// done action after the last loop and rewinding. The GIF is loaded when the
// object's page is entered and released when it is left, remembering
// whether it was playing; the animation starts again from its first frame
// once the page is on the screen. Its file name may hold variable
// references; a change of such a variable loads the new GIF.

#include "engine/services/picture_objects.h"
#include "objects/animator_frames.h"
#include "objects/quarvel_obj.h"

#include <QTimer>
#include <memory>
#include <string>

namespace quarvel::objects {

// OM_DEFERREDEVENT codes of the animator.
inline constexpr int kAnimatorClick = 0;
inline constexpr int kAnimatorDone = 1;
inline constexpr int kAnimatorMouseEnter = 2;
inline constexpr int kAnimatorMouseLeave = 3;

class TQuarvelAnimator : public TQuarvelObj, public engine::AnimatedPicture {
public:
    explicit TQuarvelAnimator(QWidget* parent);
    ~TQuarvelAnimator() override;
    const std::string* actionText(ActionHandler handler) const override;
    int objectMessage(const ObjectMessage& message) override;
    void setBeingRead(bool reading) override;

    bool Showing() const { return showing_; }
    bool AutoSizing() const { return autoSizing_; }
    void setAutoSizing(bool on);
    const std::string& ImageFile() const { return imageFile_; }
    void setImageFile(std::string file);
    bool AutoStart() const { return autoStart_; }
    bool AutoRewind() const { return autoRewind_; }
    int LoopCount() const { return loopCount_; }
    const std::string& ClickAction() const { return MainAction(); }
    const std::string& DoneAction() const { return doneAction_; }

    // GIFPlay and GIFStop.
    void PlayGif(long long loops);
    void StopGif(bool byScript);
    void gifPlay(long long loops) override { PlayGif(loops); }
    void gifStop() override { StopGif(true); }

    // Unpublished state.
    bool Playing() const { return playing_; }
    int LoopsDone() const { return loopsDone_; }
    const std::string& ResolvedFile() const { return resolvedFile_; }
    bool HasGif() const { return frames_ != nullptr; }
    bool ShowsPlaceholder() const { return placeholder_; }
    bool Animating() const { return animating_; }
    int CurrentFrame() const { return current_; }
    int FrameCount() const { return frames_ != nullptr ? frames_->frameCount() : 0; }
    // The frames' store (null while no GIF is held), for tests.
    const AnimatorFrames* Frames() const { return frames_.get(); }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void paintContent(QPainter& painter) override;
    void deferredEvent(int code) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LoadGif();
    void clearGif();
    void applyAutoSize();
    void showFrame(int index);
    void advance();
    void loopDone();
    void updateCursor();

    std::string imageFile_;
    std::string resolvedFile_;
    bool fileHasVariables_ = false;
    bool showing_ = false;
    bool autoSizing_ = true;
    bool autoStart_ = true;
    bool autoRewind_ = true;
    int loopCount_ = 0;
    std::string doneAction_;

    bool playing_ = false;
    bool animating_ = false;
    bool loopEvent_ = false; // the loop count is counted
    int loopsDone_ = 0;
    int current_ = 0;
    bool placeholder_ = false;
    bool sizing_ = false;
    std::unique_ptr<AnimatorFrames> frames_;
    QTimer timer_;
};

} // namespace quarvel::objects
