#pragma once
// The geometry of a picture object: where its image goes in each paint mode
// (natural size, zoomed, stretched, fitted keeping its proportions,
// centred) and the ranges of its scroll bars. Pure functions, no widget.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quarvel::objects {

// PICTSTYLE= values.
enum class PicturePaintMode { Normal = 0, Stretch = 1, StretchAspect = 2 };

inline constexpr int kMinZoomFactor = 10;
inline constexpr int kMinOpacity = 1;
inline constexpr int kFullOpacity = 32;

// ZoomFactor's rule: at least 10, the sign dropped.
int ClampZoomFactor(long long zoom);

// The image's size at `zoom` percent, each side rounded (halves to even).
QSize ZoomedSize(QSize image, int zoom);

// The image fitted into `client` keeping its proportions: starting at the
// image's width, the width shrinks by one while it or its height is too
// large (down to 1), else grows by one while both are below the client's;
// height := round(width / ratio). An empty image or client gives an empty
// size.
QSize FitAspect(QSize image, QSize client);

// The corner shift that centres `target` in `display` (never negative; each
// half truncated).
QPoint CentringOffset(QSize display, QSize target);

// A scroll bar's settings for an image side of `extent` pixels shown on a
// bar `barLength` long: the largest position, and the page and line steps.
struct ScrollRange {
    int maximum = 0;
    int largeChange = 0;
    int smallChange = 0;
};
ScrollRange ScrollBarRange(int extent, int barLength);

// Where the scroll bars go inside the display rectangle: the horizontal one
// along the bottom less the vertical one's width, the vertical one along
// the right less the horizontal one's height; and what is left to draw in.
struct ScrollBarPlacement {
    QRect horizontal;
    QRect vertical;
    QRect display;
};
ScrollBarPlacement PlaceScrollBars(QRect display, int verticalBarWidth, int horizontalBarHeight);

} // namespace quarvel::objects
