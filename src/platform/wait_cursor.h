#pragma once
// The hourglass for the length of a task: shown once, restored when the
// task ends however it ends. Without a GUI application (tests, batch tools)
// nothing is shown.

#include <functional>

namespace quarvel::platform {

// Shows (true) or restores (false) the application's wait cursor.
void ShowWaitCursor(bool shown);

class WaitCursor {
public:
    enum class When { Now, Later };
    using Toggle = std::function<void(bool)>;

    // With `When::Later` the cursor appears at the first show(), for tasks
    // that only turn out to be long part way through. `toggle` shows and
    // restores it (the application's cursor unless a caller watches it).
    explicit WaitCursor(When when = When::Now, Toggle toggle = ShowWaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void show();

private:
    Toggle toggle_;
    bool shown_ = false;
};

} // namespace quarvel::platform
