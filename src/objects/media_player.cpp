/*
 * Puts an mpv device behind a page object: keys fill the fields, showing the page opens the file,
 * and buttons, script calls and the end of the media drive the device. Playing, pausing, rewinding
 * and closing move the buttons and the playing flag along with the device, while a timer carries
 * the position to the slider and the bound variable. The player's own events take a detour: they
 * are posted as codes, come back in deferredEvent and are raised there.
 */
#include "objects/media_player.h"

#include "container/archive.h"
#include "media/mpv_device.h"
#include "media/video_view.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <QSlider>
#include <QToolButton>
#include <algorithm>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

using E = ObjectEvent;
using H = ActionHandler;

constexpr int kBarHeight = 30;
constexpr int kButtonsWidth = 90;
constexpr int kSliderLeft = 92;
constexpr int kSliderTop = 2;
constexpr int kPositionInterval = 100;
// The player's deferred events beyond the base's.
constexpr int kDeferredClick = 0;
// These codes share one number space with the base class, which receives every code that
// deferredEvent doesn't know.
constexpr int kDeferredCancel = 3;
constexpr int kDeferredDone = 4;
constexpr int kDeferredPlay = 5;

const ObjectClassRegistration kMediaPlayer({
    .type = ObjectType::MediaPlayer,
    .name = "TQuarvelMediaPlayer",
    .make = MakeObject<TQuarvelMediaPlayer>,
    .events = Wire({{E::Click, H::RunClickAction},
                    kMouseEnterRunsEnterAction,
                    kMouseLeaveRunsExitAction,
                    {E::DonePlaying, H::RunDoneAction},
                    {E::Cancel, H::RunCancelAction},
                    {E::Play, H::RunPlayAction}}),
});

} // namespace

TQuarvelMediaPlayer::TQuarvelMediaPlayer(QWidget* parent) : TQuarvelObj(parent) {
    // VARNAME= names the variable of its position track bar.
    acceptKeys(KeyGroup::Actions | KeyGroup::ObjAction | KeyGroup::VarName);
    setDrawMode(false, true); // never drawn through the page
    setClickable(true);
    video_ = new media::VideoView(this);
    // Clicks, enter and leave on the video go to the player itself.
    bar_ = new QWidget(this);
    auto makeButton = [this](const QString& text, auto action) {
        auto* button = new QToolButton(bar_);
        button->setText(text);
        button->setCursor(Qt::PointingHandCursor);
        button->setEnabled(false);
        QObject::connect(button, &QToolButton::clicked, this, action);
        return button;
    };
    playButton_ = makeButton(QStringLiteral("\u25B6"), [this] { PlayPlayer(true); });
    pauseButton_ = makeButton(QStringLiteral("\u2016"), [this] { PausePlayer(); });
    stopButton_ = makeButton(QStringLiteral("\u25A0"), [this] { StopPlayer(); });
    slider_ = new QSlider(Qt::Horizontal, bar_);
    slider_->setEnabled(false);
    slider_->setMinimum(0);
    // Dragging seeks only while playback is paused or stopped; during playback the timer owns the
    // slider, and the next tick sets it to the device's position again.
    QObject::connect(slider_, &QSlider::sliderMoved, this, [this](int value) {
        if (device_ != nullptr && !playing_) {
            device_->seek(value);
        }
    });
    positionTimer_.setInterval(kPositionInterval);
    QObject::connect(&positionTimer_, &QTimer::timeout, this, [this] { updatePosition(); });
    layOut();
}

// Closing here comes before Qt deletes the child widgets, which ClosePlayerFile still touches.
TQuarvelMediaPlayer::~TQuarvelMediaPlayer() {
    ClosePlayerFile(false);
}

int TQuarvelMediaPlayer::MediaLength() const {
    return device_ != nullptr ? static_cast<int>(device_->lengthMs()) : 0;
}

int TQuarvelMediaPlayer::MediaPosition() const {
    return device_ != nullptr ? static_cast<int>(device_->positionMs()) : 0;
}

std::string TQuarvelMediaPlayer::commandInfo(engine::ObjectInfo info) const {
    switch (info) {
    case engine::ObjectInfo::FileName:
        return fileName_;
    case engine::ObjectInfo::MediaLength:
        return std::to_string(MediaLength());
    default:
        return TQuarvelObj::commandInfo(info);
    }
}

// Reopening substitutes the variables in the file name afresh; the player is left waiting for Play
// even if it was playing before.
void TQuarvelMediaPlayer::refreshObject() {
    OpenPlayerFile();
}

void TQuarvelMediaPlayer::setButtons(bool play, bool pause, bool stop) {
    playButton_->setEnabled(play);
    pauseButton_->setEnabled(pause);
    stopButton_->setEnabled(stop);
}

void TQuarvelMediaPlayer::layOut() {
    const int line = std::max(0, LineWidth());
    // A hidden bar gives its 30 pixels back to the video.
    const int barHeight = showControls_ ? kBarHeight : 0;
    bar_->setVisible(showControls_);
    bar_->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    const int buttonWidth = kButtonsWidth / 3;
    playButton_->setGeometry(0, 0, buttonWidth, kBarHeight);
    pauseButton_->setGeometry(buttonWidth, 0, buttonWidth, kBarHeight);
    stopButton_->setGeometry(2 * buttonWidth, 0, buttonWidth, kBarHeight);
    slider_->setGeometry(kSliderLeft, kSliderTop, std::max(0, width() - kSliderLeft - 2),
                         kBarHeight - 4);
    const int availableWidth = std::max(0, width() - 2 * line);
    const int availableHeight = std::max(0, height() - 2 * line - barHeight);
    QRect area(line, line, availableWidth, availableHeight);
    // Style 1, a closed player and media without a picture leave the video widget filling the
    // whole area. Style 2 fits the picture into it and style 0 keeps the picture's own size, both
    // centred: with 320 by 240 free, no line and style 2, a 640 by 360 picture becomes 320 by 180
    // at y 30.
    if (device_ != nullptr && device_->hasVideo() && paintMode_ != 1) {
        QSize size(device_->videoWidth(), device_->videoHeight());
        if (paintMode_ == 2) {
            size.scale(availableWidth, availableHeight, Qt::KeepAspectRatio);
        }
        area = QRect(line + availableWidth / 2 - size.width() / 2,
                     availableHeight / 2 + line - size.height() / 2, size.width(), size.height());
    }
    video_->setGeometry(area);
}

void TQuarvelMediaPlayer::resizeEvent(QResizeEvent* event) {
    TQuarvelObj::resizeEvent(event);
    layOut();
}

void TQuarvelMediaPlayer::OpenPlayerFile() {
    // The old device goes first, so each failure below leaves the player closed with its buttons
    // disabled.
    ClosePlayerFile(fileName_.empty());
    if (fileName_.empty()) {
        return;
    }
    // Substitution works on a copy, so fileName_ keeps its brackets and can be resolved again when
    // a variable changes.
    std::string name =
        fileName_.find('[') != std::string::npos ? Host().substitute(fileName_) : fileName_;
    if (!name.empty() && name.front() == '!') {
        name.erase(0, 1);
    }
    const container::ResolveResult resolved =
        container::ResolveFile(container::PublicationArchive(), name);
    if (resolved.code == 0 || resolved.path.empty() || !std::filesystem::exists(resolved.path)) {
        slider_->setEnabled(false);
        // A name that substitution left empty is not reported: LastError keeps its value.
        if (!name.empty()) {
            Host().setVariable("LastError", platform::Message(2));
        }
        return;
    }
    std::string error;
    device_ = media::MpvDevice::Open(resolved.path.string(), true, error);
    if (device_ == nullptr) {
        // The script gets the text after the first blank, so "5 bad file" becomes "bad file";
        // without a blank it gets the whole text.
        const std::size_t blank = error.find(' ');
        Host().setVariable("LastError",
                           blank == std::string::npos ? error : error.substr(blank + 1));
        return;
    }
    device_->onEnd = [this](media::DeviceEnd end) {
        deviceEnded(end == media::DeviceEnd::Failure);
    };
    device_->setVideoView(video_);
    // Has to follow the assignment of device_, because layOut asks the device for the picture's
    // size.
    layOut();
    setButtons(true, false, false);
    slider_->setEnabled(true);
    slider_->setMaximum(std::max(1, MediaLength()));
    slider_->setValue(MediaPosition());
    Host().setVariable("LastError", "");
}

// Ends playback quietly: neither Cancel nor Done is posted. The widgets are reset only when a
// device was open, since otherwise they are already in their closed state.
void TQuarvelMediaPlayer::ClosePlayerFile(bool clear) {
    if (device_ == nullptr) {
        return;
    }
    slider_->setEnabled(false);
    setButtons(false, false, false);
    positionTimer_.stop();
    playing_ = false;
    device_.reset();
    if (clear) {
        video_->update();
    }
}

// `notify` is false when a loop starts over, so the Play action runs for the first start and not
// for every round.
void TQuarvelMediaPlayer::PlayPlayer(bool notify) {
    if (device_ == nullptr) {
        return;
    }
    playing_ = true;
    device_->play();
    positionTimer_.start();
    setButtons(false, true, true);
    if (notify) {
        postDeferredEvent(kDeferredPlay);
    }
}

// Posts nothing itself: StopPlayer and deviceEnded call it and then post Cancel or Done, which
// lets the script tell a stop from the natural end.
void TQuarvelMediaPlayer::RewindPlayer() {
    if (device_ == nullptr) {
        return;
    }
    positionTimer_.stop();
    device_->stop();
    device_->seek(0);
    slider_->setValue(0);
    setButtons(true, false, false);
    playing_ = false;
}

void TQuarvelMediaPlayer::StopPlayer() {
    RewindPlayer();
    postDeferredEvent(kDeferredCancel);
}

void TQuarvelMediaPlayer::PausePlayer() {
    if (device_ == nullptr) {
        return;
    }
    // Works as a toggle and goes by the device's own state, so a device that is neither playing
    // nor paused is left alone. Resuming here posts no Play event, unlike the Play button.
    if (device_->playing()) {
        device_->pause();
        positionTimer_.stop();
        setButtons(true, true, true);
        playing_ = false;
    } else if (device_->paused()) {
        playing_ = true;
        device_->play();
        positionTimer_.start();
        setButtons(false, true, true);
    }
}

void TQuarvelMediaPlayer::updatePosition() {
    if (device_ != nullptr && playing_) {
        slider_->setValue(MediaPosition());
        // This class writes the variable only here, so after a rewind it keeps the last position
        // reported during playback.
        if (!VarName().empty()) {
            Host().setVariable(VarName(), std::to_string(MediaPosition()));
        }
    }
}

void TQuarvelMediaPlayer::deviceEnded(bool failed) {
    if (failed) {
        Host().setVariable("LastError", "The media device reported an error.");
        return;
    }
    // The media has run to its end, so the device goes back to 0 before playing again; no Done
    // event is posted while looping.
    if (loop_) {
        device_->seek(0);
        PlayPlayer(false);
        return;
    }
    RewindPlayer();
    postDeferredEvent(kDeferredDone);
}

void TQuarvelMediaPlayer::deferredEvent(int code) {
    // Codes that arrive during startup are dropped, not kept for later, the base's own included.
    if (Host().startingUp()) {
        return;
    }
    switch (code) {
    case kDeferredClick:
        raiseEvent(ObjectEvent::Click);
        break;
    case kDeferredCancel:
        raiseEvent(ObjectEvent::Cancel);
        break;
    case kDeferredDone:
        raiseEvent(ObjectEvent::DonePlaying);
        break;
    case kDeferredPlay:
        raiseEvent(ObjectEvent::Play);
        break;
    default:
        TQuarvelObj::deferredEvent(code);
        break;
    }
}

int TQuarvelMediaPlayer::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_PAGEENTER:
        shown_ = true;
        break;
    case OM_PAGESHOWN:
        shown_ = true;
        // A device that is already open stays as it is, so a file opened by its key since page
        // entry isn't opened twice.
        if (device_ == nullptr && !fileName_.empty()) {
            OpenPlayerFile();
        }
        break;
    case OM_PAGELEAVE:
        shown_ = false;
        ClosePlayerFile(false);
        break;
    case OM_VARIABLECHANGED:
        // The upper-cased file text is searched for the variable's name, so the name has to arrive
        // in upper case to match. The search is for a plain substring: DIR also matches [MYDIR].
        if (shown_ && fileName_.find('[') != std::string::npos &&
            platform::CurrentCodePage().upper(fileName_).find(message.variableName) !=
                std::string::npos) {
            OpenPlayerFile();
        }
        break;
    default:
        break;
    }
    return TQuarvelObj::objectMessage(message);
}

bool TQuarvelMediaPlayer::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::FileName:
        fileName_ = line.text;
        if (shown_) {
            OpenPlayerFile();
        }
        return true;
    case Key::PictStyle:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            paintMode_ = line.integer;
        }
        return true;
    case Key::ShowControls:
        showControls_ = line.boolean;
        layOut();
        return true;
    case Key::LoopPlayback:
        loop_ = line.boolean;
        return true;
    case Key::ObjDoneAction:
        doneAction_ = line.text;
        return true;
    case Key::ObjCancelAction:
        cancelAction_ = line.text;
        return true;
    case Key::ObjPlayAction:
        playAction_ = line.text;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

// The pointer leads into the player's own strings, so it must not outlive the player.
const std::string* TQuarvelMediaPlayer::actionText(ActionHandler handler) const {
    switch (handler) {
    case ActionHandler::RunDoneAction:
        return &doneAction_;
    case ActionHandler::RunCancelAction:
        return &cancelAction_;
    case ActionHandler::RunPlayAction:
        return &playAction_;
    default:
        return TQuarvelObj::actionText(handler);
    }
}

} // namespace quarvel::objects
