#pragma once
// What page objects need from the running program: variable substitution
// for captions and hints, publication settings they consult, and the start-
// up flag. The main window installs one host for the process.

#include <string>
#include <string_view>

namespace quarvel::objects {

class ObjectHost {
public:
    virtual ~ObjectHost() = default;
    // Text with [variable] references replaced by their current values.
    virtual std::string substitute(std::string_view text) { return std::string(text); }
    // SHOWMARQUEE=: buttons take the focus and show a focus frame.
    virtual bool showMarquee() const { return false; }
};

// The installed host (a do-nothing host until one is installed). The caller
// keeps the host alive while it is installed.
ObjectHost& CurrentObjectHost();
void InstallObjectHost(ObjectHost* host);

// `StartingUp`: true from program start until the end of the first showing
// of the main window; while it is set no object raises mouse enter, mouse
// leave, change or deferred events.
bool StartingUp();
void SetStartingUp(bool value);

} // namespace quarvel::objects
