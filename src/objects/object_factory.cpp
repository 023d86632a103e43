#include "objects/object_factory.h"

#include "objects/buttons.h"
#include "objects/group.h"
#include "objects/input_objects.h"
#include "objects/picture_objects.h"
#include "objects/shapes.h"
#include "objects/text_objects.h"
#include "objects/timer_media.h"
#include "objects/web_browser.h"

#include <array>
#include <utility>
#include <vector>

namespace quarvel::objects {
namespace {

using E = ObjectEvent;
using H = ActionHandler;
using Wiring = std::vector<std::pair<ObjectEvent, ActionHandler>>;

constexpr std::pair<E, H> kEnter{E::MouseEnter, H::RunEnterAction};
constexpr std::pair<E, H> kLeave{E::MouseLeave, H::RunExitAction};

Wiring WiringOf(int type) {
    switch (type) {
    case 2: // article
    case 8: // text
        return {{E::Hyperlink, H::RunHyperlink}, kEnter, kLeave};
    case 3: // push button
        return {{E::Click, H::RunClickAction}, kEnter, kLeave, {E::RightClick, H::RunDoneAction}};
    case 4:  // picture
    case 12: // check box
    case 13: // radio button
        return {{E::Click, H::RunClickAction}, kEnter, kLeave};
    case 9:  // edit field
    case 10: // list box
    case 11: // combo box
    case 16: // track bar
        return {{E::Change, H::RunClickAction}, kEnter, kLeave};
    case 14: // web browser
        return {{E::BeforeNavigate, H::RunClickAction},
                {E::DownloadBegin, H::RunEnterAction},
                {E::DownloadComplete, H::RunExitAction},
                {E::UrlAction, H::RunDoneAction},
                {E::NavigateComplete, H::RunCancelAction}};
    case 15: // timer
        return {{E::Timer, H::RunClickAction}};
    case 18: // media player
        return {{E::Click, H::RunClickAction},
                kEnter,
                kLeave,
                {E::DonePlaying, H::RunDoneAction},
                {E::Cancel, H::RunCancelAction},
                {E::Play, H::RunPlayAction}};
    case 19: // animator
        return {{E::Click, H::RunClickAction}, kEnter, kLeave, {E::DonePlaying, H::RunDoneAction}};
    default: // shapes and groups raise nothing
        return {};
    }
}

constexpr std::array<std::string_view, 21> kClassNames = {
    "",
    "",
    "TQuarvelArticle",
    "TQuarvelPushBtn",
    "TQuarvelPicture",
    "TQuarvelRect",
    "TQuarvelCircle",
    "TQuarvelLine",
    "TQuarvelText",
    "TQuarvelEditField",
    "TQuarvelListBox",
    "TQuarvelComboBox",
    "TQuarvelCheckBox",
    "TQuarvelRadioBtn",
    "TQuarvelWebBrowser",
    "TQuarvelTimer",
    "TQuarvelTrackBar",
    "TQuarvelRoundRect",
    "TQuarvelMediaPlayer",
    "TQuarvelAnimator",
    "TQuarvelGroup",
};

TQuarvelObj* Make(int type, QWidget* parent) {
    switch (type) {
    case 2:
        return new TQuarvelArticle(parent);
    case 3:
        return new TQuarvelPushBtn(parent);
    case 4:
        return new TQuarvelPicture(parent);
    case 5:
        return new TQuarvelRect(parent);
    case 6:
        return new TQuarvelCircle(parent);
    case 7:
        return new TQuarvelLine(parent);
    case 8:
        return new TQuarvelText(parent);
    case 9:
        return new TQuarvelEditField(parent);
    case 10:
        return new TQuarvelListBox(parent);
    case 11:
        return new TQuarvelComboBox(parent);
    case 12:
        return new TQuarvelCheckBox(parent);
    case 13:
        return new TQuarvelRadioBtn(parent);
    case 14:
        return new TQuarvelWebBrowser(parent);
    case 15:
        return new TQuarvelTimer(parent);
    case 16:
        return new TQuarvelTrackBar(parent);
    case 17:
        return new TQuarvelRoundRect(parent);
    case 18:
        return new TQuarvelMediaPlayer(parent);
    case 19:
        return new TQuarvelAnimator(parent);
    case 20:
        return new TQuarvelGroup(parent);
    default:
        return nullptr;
    }
}

} // namespace

std::string_view ObjectClassName(int type) {
    if (type < 2 || type > 20) {
        return {};
    }
    return kClassNames[static_cast<std::size_t>(type)];
}

TQuarvelObj* CreateObject(int type, QWidget* parent, ObjectEventSink* sink) {
    // Owned by `parent` (Qt's parent tree).
    TQuarvelObj* object = Make(type, parent);
    if (object == nullptr) {
        return nullptr;
    }
    object->setObjType(type);
    object->setEventSink(sink);
    for (const auto& [event, handler] : WiringOf(type)) {
        object->wireEvent(event, handler);
    }
    // Objects of pages being loaded appear with their page; one added to a
    // page on screen is shown at once. VISIBLE=No hides it again.
    if (type != 15 && parent->isVisible()) {
        object->show();
    }
    return object;
}

} // namespace quarvel::objects
