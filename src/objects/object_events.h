#pragma once
// How page objects hand their events to the main window. An object never
// runs script text itself: it raises an event, and the handler wired to
// that event (one of the main window's seven) picks the object's action
// text and runs it through the script engine.

#include <string_view>

namespace quarvel::objects {

class TQuarvelObj;

// Events that objects raise; which classes raise which is in the object
// factory's wiring table.
enum class ObjectEvent {
    Click,
    Change,
    MouseEnter,
    MouseLeave,
    RightClick,
    DonePlaying,
    Cancel,
    Play,
    Hyperlink, // argument: the hyperlink code
    Timer,
    BeforeNavigate,
    DownloadBegin,
    DownloadComplete,
    UrlAction, // argument: the action text of the clicked link
    NavigateComplete,
};
inline constexpr int kObjectEventCount = 15;

// The seven action handlers of the main window.
enum class ActionHandler {
    None,
    RunClickAction,
    RunEnterAction,
    RunExitAction,
    RunDoneAction,
    RunCancelAction,
    RunPlayAction,
    RunHyperlink,
};

// Implemented by the main window; the script engine plugs in behind it.
class ObjectEventSink {
public:
    virtual ~ObjectEventSink() = default;
    virtual void RunClickAction(TQuarvelObj& sender) = 0;
    virtual void RunEnterAction(TQuarvelObj& sender) = 0;
    virtual void RunExitAction(TQuarvelObj& sender) = 0;
    // `linkAction`: the action text of a clicked web link, else empty.
    virtual void RunDoneAction(TQuarvelObj& sender, std::string_view linkAction) = 0;
    virtual void RunCancelAction(TQuarvelObj& sender) = 0;
    virtual void RunPlayAction(TQuarvelObj& sender) = 0;
    // The hyperlink code as stored (0xB6 not yet turned into CR LF).
    virtual void RunHyperlink(TQuarvelObj& sender, std::string_view code) = 0;
};

} // namespace quarvel::objects
