#pragma once
// The flic player: plays a flic animation stretched into a rectangle of the
// current page, on a thread of its own. The thread reads and decodes the
// frames and hands each one to the UI thread, which draws it; between frames
// it waits out the header's frame delay. When the animation has played its
// count (or is stopped) the rectangle is erased, so the last frame goes, and
// its media entry is removed.
//
// The file is an entry of the publication's archive (an entry stored as it
// is is read in place from the executable, a compressed one is inflated
// first) or a file on disk.

#include "media/media_list.h"

#include <QRect>
#include <QWidget>
#include <string>

namespace quarvel::media {

struct FlicRequest {
    std::string file;                   // a stored entry's name or a Windows path
    int repeatCount = 1;                // times the whole animation plays; 0 until stopped
    MediaMode mode = MediaMode::Normal; // loop plays until stopped whatever the count
    // Relative to the page rectangle; -1: the flic's own size, or centred.
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    QWidget* target = nullptr; // the current page's background
    QRect pageRect;            // the page on that background
};

// `PlayFlic`: stops an entry playing a file of the same name first, puts the
// player's entry at the head of the media list and starts it; with the wait
// mode it returns once the entry is gone (window messages are processed
// meanwhile). Returns the entry's id (it may be gone already).
int PlayFlic(const FlicRequest& request);

// Where the frames go: `rect` of `target`, for a flic of width × height.
QRect FlicTargetRect(const QRect& pageRect, int x, int y, int width, int height, int flicWidth,
                     int flicHeight);

} // namespace quarvel::media
