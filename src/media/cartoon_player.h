#pragma once
// The cartoon player: shows a strip of transparent frames one after another
// while the frame's centre moves along a straight line over the main
// window, on a thread of its own that paces the frames and hands each one
// to the UI thread. A cartoon that does not move runs its frames `passes`
// times in place. When it arrives (or is stopped) it disappears.
//
// The frames are drawn on a see-through layer over the window, so what lies
// beneath always shows through the transparent pixels: a page change under
// a running cartoon shows the new page behind it once it goes on. During a
// page change every cartoon is suspended and hidden (`SuspendCartoons`) and
// shown again afterwards (`ResumeCartoons`).

#include "media/media_list.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <string>

namespace quarvel::media {

struct CartoonRequest {
    std::string file;          // a stored entry's name or a Windows path
    QWidget* window = nullptr; // the main window's client area
    QRect pageRect;            // the page container in that area
    MediaMode mode = MediaMode::Normal;
    int frameDelay = 0; // milliseconds each frame shows (absolute value)
    int passes = 1;     // runs of the frame sequence (absolute value, at least 1)
    // Relative to the page container; -1 selects the default.
    int startX = -1;
    int startY = -1;
    int endX = -1;
    int endY = -1;
};

// The frame centre's path in the window's coordinates.
struct CartoonPath {
    QPointF start;
    QPointF end;
    QPointF step; // per frame
    QRect box;    // start and end's bounding box (both corners inside)
};

// Defaults, with W × H the page container's size: start x W/2 − W/4, start
// y H/2, end x start x + W/2, end y start y; then the container's position
// is added. The step covers the way in frames × passes frames.
CartoonPath CartoonPathFor(const QRect& pageRect, int startX, int startY, int endX, int endY,
                           int frames, int passes);

// `PlayCartoon`: stops an entry playing a file of the same name first, puts
// the player's entry at the head of the media list and starts it; with the
// wait mode it returns once the entry is gone. Returns the entry's id. A
// cartoon whose file cannot be loaded (not a cartoon, no picture, stored
// compressed in the archive) shows nothing and its entry ends at once.
int PlayCartoon(const CartoonRequest& request);

// Parks every running cartoon and takes its frame off the window.
void SuspendCartoons();
// Lets every suspended cartoon go on. The frames are composed over the
// window as it is, so there is no background to take again: `recapture`
// is kept for the callers' sake.
void ResumeCartoons(bool recapture);

} // namespace quarvel::media
