/*
 * Plays a GIF as a page object, one timer shot per frame. Entering the page loads the file through
 * LoadGif, PlayGif shows frame 0 and arms the timer, and advance() moves on until the loop count
 * is used up and loopDone() posts the done event. Leaving or hiding drops the frames but keeps
 * playing_, which together with autoStart_ decides whether the next load plays. Mouse and done
 * events go through postDeferredEvent and are raised in deferredEvent.
 */
#include "objects/animator.h"

#include "imaging/bad_image.h"
#include "objects/image_file_name.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

using E = ObjectEvent;
using H = ActionHandler;

const ObjectClassRegistration kAnimator({
    .type = ObjectType::Animator,
    .name = "TQuarvelAnimator",
    .make = MakeObject<TQuarvelAnimator>,
    .events = Wire({{E::Click, H::RunClickAction},
                    kMouseEnterRunsEnterAction,
                    kMouseLeaveRunsExitAction,
                    {E::DonePlaying, H::RunDoneAction}}),
});

} // namespace

TQuarvelAnimator::TQuarvelAnimator(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::Actions | KeyGroup::Hint | KeyGroup::ObjAction);
    setClickable(true);
    // Single shot because each frame has its own delay; advance() arms the timer again for the
    // next one.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { advance(); });
}

TQuarvelAnimator::~TQuarvelAnimator() {
    timer_.stop();
}

bool TQuarvelAnimator::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::FileName:
        setImageFile(line.text);
        return true;
    case Key::AutoStart:
        autoStart_ = line.boolean;
        return true;
    case Key::ObjDoneAction:
        doneAction_ = line.text;
        return true;
    case Key::LoopTimes:
        // The sign is dropped and the size capped, so -3 means three loops. 0 means endless play,
        // as PlayGif then counts no loops.
        loopCount_ = static_cast<int>(std::min<long long>(std::llabs(line.integer), INT32_MAX));
        return true;
    case Key::AutoSize:
        setAutoSizing(line.boolean);
        return true;
    case Key::AutoRewind:
        autoRewind_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

const std::string* TQuarvelAnimator::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunDoneAction) {
        return &doneAction_;
    }
    return TQuarvelObj::actionText(handler);
}

// While the object is being read, LoadGif and applyAutoSize do nothing. The cursor waits for the
// end of reading because it depends on the click action, which is one of the keys read.
void TQuarvelAnimator::setBeingRead(bool reading) {
    TQuarvelObj::setBeingRead(reading);
    if (!reading) {
        updateCursor();
    }
}

void TQuarvelAnimator::updateCursor() {
    // The hot-spot cursor only when a click runs something.
    setCursor(ClickAction().empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TQuarvelAnimator::setAutoSizing(bool on) {
    if (on != autoSizing_) {
        autoSizing_ = on;
        // Turning the option off leaves the object at its present size, as applyAutoSize then
        // returns at once.
        applyAutoSize();
    }
}

void TQuarvelAnimator::setImageFile(std::string file) {
    if (file == imageFile_) {
        return;
    }
    imageFile_ = std::move(file);
    fileHasVariables_ = HasVariables(imageFile_);
    if (imageFile_.empty()) {
        StopGif(true);
    } else {
        LoadGif();
    }
}

// --- loading ------------------------------------------------------------------------

void TQuarvelAnimator::LoadGif() {
    // Off the current page, hidden or while being read, only the name is remembered. OM_PAGEENTER
    // or a later show loads the file.
    if (!showing_ || isHidden() || BeingRead()) {
        return;
    }
    // Passing false keeps playing_, so a GIF that replaces a running one starts too. This must
    // come before the reset below, as StopGif returns early without frames.
    StopGif(false);
    resolvedFile_ = ResolveImageFile(Host(), imageFile_);
    frames_.reset();
    placeholder_ = false;
    current_ = 0;
    if (!resolvedFile_.empty()) {
        if (std::optional<std::vector<std::uint8_t>> bytes =
                Host().fileBytes(resolvedFile_, kMaxAnimationFileBytes)) {
            AnimatorFrames::Opened outcome = AnimatorFrames::Opened::NotGif;
            frames_ = AnimatorFrames::Open(*bytes, &outcome);
            // Only a GIF that is too large gets the bad-image picture; a file that is no GIF
            // leaves the object empty.
            placeholder_ = outcome == AnimatorFrames::Opened::TooLarge;
        }
    }
    // Load errors are not reported: an unreadable GIF leaves the object empty.
    if (frames_ != nullptr || placeholder_) {
        applyAutoSize();
    }
    // playing_ carries over from the last visit or the previous file; autoStart_ starts the GIF
    // regardless.
    if (frames_ != nullptr && (playing_ || autoStart_)) {
        PlayGif(loopCount_);
    } else {
        update();
    }
}

// Releases the frames and resets the display, but leaves playing_ alone so that the next load can
// resume.
void TQuarvelAnimator::clearGif() {
    timer_.stop();
    animating_ = false;
    frames_.reset();
    placeholder_ = false;
    current_ = 0;
    update();
}

void TQuarvelAnimator::applyAutoSize() {
    // resize() below can come back here through resizeEvent; sizing_ ends that recursion.
    if (!autoSizing_ || sizing_ || BeingRead()) {
        return;
    }
    QSize picture;
    if (frames_ != nullptr) {
        picture = frames_->size();
    } else if (placeholder_) {
        picture = imaging::BadImagePicture().size();
    } else {
        return;
    }
    const int lw = std::max(0, LineWidth());
    sizing_ = true;
    // The border lies outside the picture: 100 x 50 with a line width of 2 gives 104 x 54.
    resize(picture.width() + 2 * lw, picture.height() + 2 * lw);
    sizing_ = false;
}

void TQuarvelAnimator::resizeEvent(QResizeEvent* event) {
    TQuarvelObj::resizeEvent(event);
    // With automatic sizing on, a size set from elsewhere snaps back to that of the picture.
    applyAutoSize();
}

// --- playing ------------------------------------------------------------------------

void TQuarvelAnimator::PlayGif(long long loops) {
    if (frames_ == nullptr || frames_->frameCount() == 0) {
        return;
    }
    StopGif(false);
    // The count replaces the one from the LoopTimes key, so later automatic starts use the last
    // count played.
    loopCount_ = static_cast<int>(std::min<long long>(std::llabs(loops), INT32_MAX));
    loopEvent_ = loopCount_ > 0;
    loopsDone_ = 0;
    playing_ = true;
    showFrame(0);
    // A single frame needs no timer: it stays on screen and no loop is counted.
    if (frames_->frameCount() > 1) {
        animating_ = true;
        timer_.start(frames_->delayMs(0));
    }
}

void TQuarvelAnimator::StopGif(bool byScript) {
    if (frames_ == nullptr) {
        return; // nothing held: nothing to stop (the page is not shown)
    }
    loopEvent_ = false;
    timer_.stop();
    animating_ = false;
    // A script's stop also forgets that the GIF was playing. Internal stops keep playing_ so that
    // play can start again after a reload or a page change.
    if (byScript) {
        update();
        playing_ = false;
    }
}

void TQuarvelAnimator::showFrame(int index) {
    current_ = index;
    update();
}

void TQuarvelAnimator::advance() {
    if (frames_ == nullptr || !animating_) {
        return;
    }
    int next = current_ + 1;
    if (next >= frames_->frameCount()) {
        next = 0;
        // Reached when the last frame has had its full delay. With 3 frames and a count of 2, the
        // first wrap makes loopsDone_ 1 and shows frame 0 again; the second makes it 2 and ends.
        // In endless play loopsDone_ stays 0.
        if (loopEvent_ && ++loopsDone_ >= loopCount_) {
            loopDone();
            return;
        }
    }
    showFrame(next);
    timer_.start(frames_->delayMs(next));
}

void TQuarvelAnimator::loopDone() {
    // The flags are cleared before the event is posted, so a done action that calls PlayGif is not
    // undone here.
    animating_ = false;
    playing_ = false;
    loopEvent_ = false;
    showFrame(autoRewind_ ? 0 : frames_->frameCount() - 1);
    postDeferredEvent(kAnimatorDone);
}

// --- messages and events ------------------------------------------------------------

int TQuarvelAnimator::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_PAGEENTER:
        // Must be set before LoadGif, which does nothing while showing_ is false.
        showing_ = true;
        if (!imageFile_.empty()) {
            LoadGif();
        }
        break;
    case OM_PAGESHOWN:
        // The animation starts again once the page transition is over.
        if (message.wParam == 0 && !isHidden() && (playing_ || autoStart_)) {
            // Restarts at frame 0, so frames that ran during the transition and the loops counted
            // then do not matter.
            PlayGif(loopCount_);
        }
        break;
    case OM_PAGELEAVE:
        StopGif(false); // Playing survives for the next visit
        // StopGif only halts the timer; this releases the frames, so nothing is held for a page
        // that is not shown.
        clearGif();
        showing_ = false;
        break;
    case OM_VARIABLECHANGED:
        if (fileHasVariables_ && FileNameShows(imageFile_, message.variableName)) {
            LoadGif();
        }
        break;
    default:
        break;
    }
    return TQuarvelObj::objectMessage(message);
}

bool TQuarvelAnimator::event(QEvent* event) {
    // Shown or hidden by itself (not with its page) while its page is current.
    if (showing_ && event->type() == QEvent::HideToParent) {
        // playing_ survives hiding, so showing the object again loads the GIF and plays it from
        // the first frame.
        StopGif(false);
        clearGif();
    } else if (showing_ && event->type() == QEvent::ShowToParent && !BeingRead()) {
        const bool result = TQuarvelObj::event(event);
        LoadGif();
        return result;
    }
    return TQuarvelObj::event(event);
}

void TQuarvelAnimator::deferredEvent(int code) {
    // Events that fall due during start-up are dropped, not kept for later.
    if (Host().startingUp()) {
        return;
    }
    switch (code) {
    case kAnimatorClick:
        raiseEvent(ObjectEvent::Click);
        break;
    case kAnimatorDone:
        raiseEvent(ObjectEvent::DonePlaying);
        break;
    case kAnimatorMouseEnter:
        raiseEvent(ObjectEvent::MouseEnter);
        break;
    case kAnimatorMouseLeave:
        raiseEvent(ObjectEvent::MouseLeave);
        break;
    default:
        break;
    }
}

void TQuarvelAnimator::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kAnimatorMouseEnter);
    }
}

void TQuarvelAnimator::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kAnimatorMouseLeave);
    }
}

void TQuarvelAnimator::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // A press that is dragged off the object and released outside is no click. Without a wired
    // click handler nothing is posted.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        wiredHandler(ObjectEvent::Click) != ActionHandler::None) {
        postDeferredEvent(kAnimatorClick);
    }
}

// --- painting -----------------------------------------------------------------------

void TQuarvelAnimator::paintContent(QPainter& painter) {
    const int lw = std::max(0, LineWidth());
    // The same border that applyAutoSize adds, so an automatically sized object shows the whole
    // picture and a smaller one clips it.
    const QRect inner = rect().adjusted(lw, lw, -lw, -lw);
    painter.save();
    painter.setClipRect(inner, Qt::IntersectClip);
    if (placeholder_) {
        painter.drawImage(inner.topLeft(), imaging::BadImagePicture());
    } else if (frames_ != nullptr) {
        // Composes the frame on its first use, so the first round costs more than later ones.
        // After a damaged frame it gives the last good one, or a null image if there is none.
        const QImage& frame = frames_->frame(current_);
        if (!frame.isNull()) {
            painter.drawImage(inner.topLeft(), frame);
        }
    }
    painter.restore();
}

} // namespace quarvel::objects
