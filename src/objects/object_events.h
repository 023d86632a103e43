#pragma once
// How page objects hand their events to the main window. An object never
// runs script text itself: it raises an event, and the handler wired to
// that event (one of the main window's seven) picks the object's action
// text and runs it through the script engine.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace quarvel::objects {

class TQuarvelObj;

// Events that objects raise; which handler each class's events go to is in
// the class's registration row (`ObjectClass::events`).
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

// The handler of every event of one class (None: the event runs nothing).
using EventWiring = std::array<ActionHandler, kObjectEventCount>;

constexpr EventWiring Wire(std::initializer_list<std::pair<ObjectEvent, ActionHandler>> pairs) {
    EventWiring wiring{};
    for (const auto& [event, handler] : pairs) {
        wiring[static_cast<std::size_t>(event)] = handler;
    }
    return wiring;
}

// The mouse actions most visible classes wire.
inline constexpr std::pair kMouseEnterRunsEnterAction{ObjectEvent::MouseEnter,
                                                      ActionHandler::RunEnterAction};
inline constexpr std::pair kMouseLeaveRunsExitAction{ObjectEvent::MouseLeave,
                                                     ActionHandler::RunExitAction};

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
