#pragma once
// Where the parts of a button go: pure functions from the button's client
// rectangle and the sizes of its picture and caption to rectangles, so the
// layout rules are tested without a widget. Painting (buttons.cpp) draws
// into the rectangles these give.

#include "objects/caption.h"

#include <QPolygon>
#include <QRect>
#include <QSize>
#include <optional>

namespace quarvel::objects {

// ALIGN= of buttons. Other values are kept as they are: they lay out as
// Left except where a rule names Left alone (the gap before a caption, the
// glyph-less text position).
enum class ButtonAlignment : int { Left = 1, Centre = 2, Right = 4 };

// The caption's alignment along its line: centred, right, anything else left.
CaptionAlignment CaptionAlignmentOf(ButtonAlignment alignment);

// --- check boxes and radio buttons ---------------------------------------------

inline constexpr int kGlyphSize = 13;      // the check or radio glyph, square
inline constexpr int kGlyphCaptionGap = 4; // between the glyph and the caption

struct GlyphButtonLayout {
    QRect glyph;
    QRect caption;
    QRect focus; // the caption grown by one pixel on each side
};

// Centre: the glyph above the caption, both centred; Right: the caption left
// of a glyph at the right edge; otherwise the glyph at the left edge and the
// caption after it. Both are centred vertically beside each other.
GlyphButtonLayout LayOutGlyphButton(QRect client, QSize caption, ButtonAlignment alignment);

// --- push buttons --------------------------------------------------------------

// Space between the picture and the caption, and between either and the bevel.
inline constexpr int kPushButtonGap = 4;
// The focus frame lies this far inside the bevel.
inline constexpr int kFocusFrameInset = 2;

struct PushButtonLook {
    int lineWidth = 1;
    int bevelWidth = 2;
    bool down = false; // the down state (pressed, or a toggle shown down)
    ButtonAlignment alignment = ButtonAlignment::Centre;
    bool overlayText = false; // the caption lies over the picture
    bool hasCaption = false;
};

struct PushButtonLayout {
    // The client rectangle as the content sees it: moved right and down
    // while the button is down and has a bevel (by the bevel width inside an
    // outline, by one pixel without one).
    QRect content;
    // One picture frame's place (valid only with `pictureShown`).
    QRect picture;
    bool pictureShown = false;
    // Beside a picture: exactly the caption's text rectangle (drawn from its
    // top left). Otherwise the area the caption is centred vertically and
    // aligned in.
    QRect caption;
    bool captionBesidePicture = false;
    QRect focus;
};

// `picture`: the size of the frame shown (nullopt: no picture); `caption`:
// the caption's single-line size, needed only beside a picture.
PushButtonLayout LayOutPushButton(QRect client, const PushButtonLook& look,
                                  std::optional<QSize> picture, QSize caption);

// --- the focus frame -------------------------------------------------------------

// The pixels of the dotted focus frame along the edge of `frame`: every
// other pixel, those whose x + y is even in the button's own coordinates, so
// that the dots of neighbouring sides meet at the corners.
QPolygon FocusFramePoints(QRect frame);

} // namespace quarvel::objects
