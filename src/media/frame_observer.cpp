/*
 * Keeps one callback for the whole process and passes it each widget reported as drawn, if one is
 * set.
 */
#include "media/frame_observer.h"

namespace quarvel::media {

namespace {
FrameObserver& Observer() {
    static FrameObserver observer;
    return observer;
}
} // namespace

void SetFrameObserver(FrameObserver observer) {
    Observer() = std::move(observer);
}

void NotifyFrameDrawn(QWidget* window) {
    if (Observer()) {
        Observer()(window);
    }
}

} // namespace quarvel::media
