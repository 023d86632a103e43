#pragma once
// How a page background fills its page rectangle: solid colour, gradient or
// wallpaper picture. Pure drawing rules, shared by the background control and
// by whatever composes pages off screen.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>

namespace quarvel::pages {

enum class GradientAngle { G_Horz = 0, G_Vert = 1 };
enum class BackgroundStyle { pbSolid = 0, pbGradient = 1, pbWallpaper = 2 };
enum class WallpaperStyle { wsTile = 0, wsCenter = 1, wsStretched = 2 };

// The gradient: the start colour's channels step towards the end colour's,
// one line (vertical) or column (horizontal) at a time. The step is the
// largest channel difference divided by the length; a channel below its
// target grows by the step (at most to 255), one above shrinks by it (at
// least to 0), so a channel may pass its target and swing back. Each strip
// takes the channels rounded to the nearest whole number (halves to even).
void PaintGradient(QPainter& painter, const QRect& area, QColor from, QColor to,
                   GradientAngle angle);

// The colour of strip `index` (0-based) of a gradient `length` strips long.
QColor GradientStripColor(QColor from, QColor to, int length, int index);

// A wallpaper in `area`, clipped to it: tiled from the top-left corner at
// natural size, centred once (the rest filled with `color`), or stretched
// (nearest pixel, sampled at pixel centres).
void PaintWallpaper(QPainter& painter, const QRect& area, const QImage& picture,
                    WallpaperStyle style, QColor color);

} // namespace quarvel::pages
