#pragma once
// Captions: preparing an author's caption text and measuring and drawing it
// with the object's font at a fixed 96 dpi, so a caption has the same pixel
// size whatever the screen's text scaling.

#include "objects/object_host.h"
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
std::string PrepareCaption(ObjectHost& host, std::string_view text);
// The access-key half of `PrepareCaption`, on text already substituted.
std::string MarkAccessKeys(std::string_view text);

// Whether `caption` (as written, upper-cased here) holds `upperName`, the
// upper-cased bracketed name of a variable that changed.
bool CaptionShowsVariable(std::string_view caption, std::string_view upperName);

// The object's font as a Qt font sized in pixels for 96 dpi.
QFont CaptionFont(const ObjectFont& font);

// Where a caption goes in its area: vertically, and along the line.
enum class CaptionPlacement { Top, Centre, Bottom };
enum class CaptionAlignment { Left, Centre, Right };

// The rectangle a caption of `text` size takes in `area`: the area's width,
// the text's height; at the top, at the bottom, or centred when the text is
// lower than the area (else at the top).
QRect CaptionRect(QRect area, QSize text, CaptionPlacement placement);

// Width: the larger of `width` and the text's width; height: the text's.
// `width` 0 measures a single line.
QSize MeasureCaption(const ObjectFont& font, std::string_view text, int width, bool wordWrap);

// Draws a prepared caption into `area`; `opaqueBackground` fills the text's
// own rectangle with `background` first.
void DrawCaption(QPainter& painter, const ObjectFont& font, std::string_view text, QRect area,
                 CaptionPlacement placement, CaptionAlignment alignment, bool wordWrap,
                 bool opaqueBackground, QColor background = {});

} // namespace quarvel::objects
