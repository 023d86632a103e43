#pragma once
// The blends that `TQVImageView::Draw` uses for opacity below 32 and for
// pictures with an alpha channel. The DIB code registers the real ones with
// a file-scope `BlendRegistration`; until then the view falls back to
// QPainter's own opacity and alpha drawing.

#include <QImage>
#include <QRect>

class QPainter;

namespace quarvel::imaging {

struct BlendHooks {
    // Mixes `picture` (already at the target's size) over what `painter`'s
    // device holds inside `target`, with `level` 32nds of the picture (1..31).
    void (*constantBlend)(QPainter& painter, const QImage& picture, const QRect& target,
                          int level) = nullptr;
    // Mixes `picture` over the device through `alpha` (Grayscale8, both at
    // the target's size). Returns false when nothing was drawn.
    bool (*alphaBlend)(QPainter& painter, const QImage& picture, const QImage& alpha,
                       const QRect& target) = nullptr;
};

const BlendHooks& CurrentBlendHooks();

struct BlendRegistration {
    explicit BlendRegistration(const BlendHooks& hooks);
};

} // namespace quarvel::imaging
