#pragma once
// Captions: preparing an author's caption text and measuring and drawing it
// with the object's font at a fixed 96 dpi, so a caption has the same pixel
// size whatever the screen's text scaling.

#include "objects/quarvel_obj.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <string>
#include <string_view>

namespace quarvel::objects {

// `PrepareCaption`: variables replaced (when the text holds "["), then every
// "&" doubled and every "^" turned into "&", so a caret marks the access key
// and a literal ampersand stays visible.
std::string PrepareCaption(std::string_view text);

// The object's font as a Qt font sized in pixels for 96 dpi.
QFont CaptionFont(const ObjectFont& font);

// Vertical placement codes and horizontal alignment codes of captions.
inline constexpr int kCaptionBottom = 1;
inline constexpr int kCaptionTop = 8;
inline constexpr int kCaptionCentre = 2;
inline constexpr int kCaptionRight = 4;

// Width: the larger of `width` and the text's width; height: the text's.
// `width` 0 measures a single line.
QSize MeasureCaption(const ObjectFont& font, std::string_view text, int width, bool wordWrap);

// Draws a prepared caption into `area`; `opaqueBackground` fills the text's
// own rectangle with `background` first.
void DrawCaption(QPainter& painter, const ObjectFont& font, std::string_view text, QRect area,
                 int verticalCode, int alignmentCode, bool wordWrap, bool opaqueBackground,
                 QColor background = {});

} // namespace quarvel::objects
