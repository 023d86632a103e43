#pragma once
// The message pump between script lines, on Qt's event loop.
//
// Asking the event loop costs a system call even when nothing is waiting,
// which would dominate a tight script loop. Events from outside (input,
// timers, paints, other programs) arrive at unknown times anyway, so the
// pump looks at the event loop when a short interval has passed since it
// last did, or at once when the player itself has posted work that belongs
// behind the current line (an object's deferred event): such work is
// therefore still handled before the next line runs, as the script
// language promises.

#include "engine/host.h"

#include <atomic>
#include <chrono>

namespace quarvel::engine {

class QtMessagePump {
public:
    static constexpr std::chrono::microseconds kDefaultInterval{2000};

    // Between two lines: processes every pending event when due. While
    // scripts are suspended nothing is processed.
    void pump(PumpMode mode);

    // Processes every pending event now.
    void pumpNow();

    void setInterval(std::chrono::microseconds interval) { interval_ = interval; }

    // Posting code calls this after posting an event that must be seen
    // before the next script line.
    static void NotePosted() { posted_.store(true, std::memory_order_relaxed); }

private:
    std::chrono::microseconds interval_ = kDefaultInterval;
    std::chrono::steady_clock::time_point last_{};
    unsigned calls_ = 0;
    static std::atomic<bool> posted_;
};

} // namespace quarvel::engine
