#pragma once
// Who hears of every frame an animation player has drawn: the snapshot
// writer of --snapshot. Called on the UI thread right after the frame is on
// the window; `window` is the widget the player drew on.

#include <functional>

class QWidget;

namespace quarvel::media {

using FrameObserver = std::function<void(QWidget* window)>;

// Replaces the observer (an empty function: none).
void SetFrameObserver(FrameObserver observer);
// Tells the observer, if any.
void NotifyFrameDrawn(QWidget* window);

} // namespace quarvel::media
