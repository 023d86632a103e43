#pragma once
// The message pump between script lines, waits, and the idle-return timer.

namespace quarvel::engine {

// How much the message pump between script lines may process.
enum class PumpMode {
    All,     // every pending message, then one idle pass that never waits
    EscOnly, // scripts are suspended: only a waiting Esc key lets messages through
};

class EventLoop {
public:
    virtual void pumpMessages(PumpMode mode) = 0;
    // Waits `milliseconds` while processing messages (scripts may run).
    virtual void delay(int milliseconds) = 0;
    // Waits while scripts are suspended: only timers and paints are
    // processed (and a waiting Esc key when the publication allows it).
    virtual void delaySuspended(int milliseconds) = 0;
    // Blocks without processing any message.
    virtual void waitWithoutMessages(int milliseconds) = 0;
    // Drops the mouse and keyboard input waiting in the message queue.
    virtual void discardInput() = 0;
    // Script activity counts as user activity for the idle-return timer.
    virtual void restartIdleTimer() = 0;

protected:
    ~EventLoop() = default;
};

} // namespace quarvel::engine
