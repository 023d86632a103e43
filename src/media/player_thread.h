#pragma once
// The thread of one animation player. Its body reads and decodes on the
// thread and hands every drawing to the user-interface thread, waiting
// until it is done, as the window may only be drawn there.
//
// Stopping never deadlocks: the UI thread sets the stop flag and joins, and
// a thread waiting for a hand-over (or sleeping, or parked by a suspension)
// gives up as soon as the flag is set; a hand-over still queued then does
// nothing when its turn comes.

#include <QObject>
#include <QPointer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quarvel::media {

class PlayerThread {
public:
    using Clock = std::chrono::steady_clock;

    // Hand-overs and the end notice run on `ui`'s thread (the UI thread).
    explicit PlayerThread(QObject* ui);
    // Stops and joins.
    ~PlayerThread();
    PlayerThread(const PlayerThread&) = delete;
    PlayerThread& operator=(const PlayerThread&) = delete;

    // Starts `body` on the thread; when it returns, `ended` runs on the UI
    // thread (not after a stop()).
    void start(std::function<void(PlayerThread&)> body, std::function<void()> ended);
    // UI thread: sets the stop flag and waits for the thread to end.
    void stop();

    // --- for the body ---
    bool stopping() const;
    // Runs `work` on the UI thread and waits for it; false (and `work`
    // never runs) once stopping.
    bool onUiThread(std::function<void()> work);
    // Sleeps until `until`; false when told to stop meanwhile.
    bool sleepUntil(Clock::time_point until);
    // Parks while suspended; false when told to stop meanwhile.
    bool waitWhileSuspended();

    // UI thread: parks the thread at its next waitWhileSuspended (returns
    // at once; the thread cannot be drawing then, as drawing runs here).
    void suspend();
    void resume();
    bool suspended() const;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool stop = false;
        bool suspended = false;
    };

    QPointer<QObject> ui_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace quarvel::media
