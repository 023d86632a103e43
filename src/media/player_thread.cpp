/*
 * Runs a body function on a worker thread and lets it hand work to the UI thread and wait for it.
 * Both threads and the queued calls meet in one mutex-guarded state, where each change a waiter
 * may be waiting for is followed by a notify. Queued calls share ownership of that state, so they
 * can still read the stop flag after this object is gone. The flag is never cleared, so an object
 * serves for one run.
 */
#include "media/player_thread.h"

#include <QMetaObject>

namespace quarvel::media {

PlayerThread::PlayerThread(QObject* ui) : ui_(ui), shared_(std::make_shared<Shared>()) {}

PlayerThread::~PlayerThread() {
    stop();
}

void PlayerThread::start(std::function<void(PlayerThread&)> body, std::function<void()> ended) {
    thread_ = std::thread([this, body = std::move(body), ended = std::move(ended)]() mutable {
        try {
            body(*this);
        } catch (...) {
            // A player's failure ends it silently, as a damaged file does.
        }
        if (ui_ == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            ui_.data(),
            [shared = shared_, ended = std::move(ended)] {
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->stop) {
                        return;
                    }
                }
                if (ended) {
                    ended();
                }
            },
            Qt::QueuedConnection);
    });
}

void PlayerThread::stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->changed.notify_all();
    // False if no thread was started or it is already joined, so the destructor may follow an
    // explicit stop(). The body must not call stop(), as a thread cannot join itself.
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool PlayerThread::stopping() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->stop;
}

// Call this off the UI thread: the work is queued there, and a UI thread waiting here would never
// reach it.
bool PlayerThread::onUiThread(std::function<void()> work) {
    struct Call {
        bool done = false;
    };
    auto call = std::make_shared<Call>();
    if (ui_ == nullptr || stopping()) {
        return false;
    }
    QMetaObject::invokeMethod(
        ui_.data(),
        [shared = shared_, call, work = std::move(work)] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->stop) {
                    return;
                }
            }
            work();
            {
                std::lock_guard lock(shared->mutex);
                call->done = true;
            }
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return call->done || shared_->stop; });
    // Tells whether to go on, not whether the work ran: a stop that arrives just after the work
    // also gives false.
    return !shared_->stop;
}

bool PlayerThread::sleepUntil(Clock::time_point until) {
    std::unique_lock lock(shared_->mutex);
    // A resume() or a finished hand-over also wakes this wait; the predicate sends it back to
    // sleep until the deadline.
    shared_->changed.wait_until(lock, until, [&] { return shared_->stop; });
    return !shared_->stop;
}

bool PlayerThread::waitWhileSuspended() {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return shared_->stop || !shared_->suspended; });
    return !shared_->stop;
}

void PlayerThread::suspend() {
    std::lock_guard lock(shared_->mutex);
    // Needs no notify, as no wait ends by this flag becoming true.
    shared_->suspended = true;
}

void PlayerThread::resume() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->suspended = false;
    }
    shared_->changed.notify_all();
}

bool PlayerThread::suspended() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->suspended;
}

} // namespace quarvel::media
