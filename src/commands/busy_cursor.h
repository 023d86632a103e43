#pragma once
// The hourglass cursor for the length of a command: shown at most once,
// hidden again when the command ends.

#include "commands/file_command_environment.h"

namespace quarvel::commands {

class BusyCursor {
public:
    explicit BusyCursor(const FileCommandEnvironment& env) : env_(env) {}
    ~BusyCursor() {
        if (shown_ && env_.busyCursor) {
            env_.busyCursor(false);
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void show() {
        if (!shown_ && env_.busyCursor) {
            env_.busyCursor(true);
        }
        shown_ = true;
    }

private:
    const FileCommandEnvironment& env_;
    bool shown_ = false;
};

} // namespace quarvel::commands
