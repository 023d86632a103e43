#pragma once
// Where an edit field's inner edit goes and which pixels its inner bevel
// takes: pure functions, so the rules are tested without a widget.

#include <QRect>
#include <QSize>
#include <vector>

namespace quarvel::objects {

// The single-line edit inside the outline: 4 pixels in from the outline,
// centred on the client area's height, one pixel higher than the text.
// `textHeight` is the height of "Mg" in the field's font.
QRect SingleLineEditRect(QSize client, int lineWidth, int textHeight);

// The multi-line edit fills the client area less the outline.
QRect MultiLineEditRect(QSize client, int lineWidth);

// The one-pixel bevel inside a plain outline of width `lineWidth`: the
// shadow runs up the left side and along the top, the face along the
// bottom and up the right side.
struct EditBevel {
    std::vector<QRect> shadow;
    std::vector<QRect> face;
};
EditBevel EditBevelPixels(QSize client, int lineWidth);

} // namespace quarvel::objects
