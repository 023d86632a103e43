#pragma once
// The frames of a GIF as a viewer shows them: each frame drawn over what
// the previous ones left on the logical screen, after the previous frame's
// disposal (keep it, clear its rectangle, or restore what was under it).

#include "imaging/gif_decoder.h"

#include <QImage>
#include <memory>
#include <optional>
#include <vector>

namespace quarvel::imaging {

class GifAnimation {
public:
    // Null when the bytes are no GIF or the screen breaks the limits. The
    // animation keeps the bytes: frames are decoded when they are shown.
    static std::unique_ptr<GifAnimation> Open(std::vector<std::uint8_t> bytes,
                                              const DecodeLimits& limits = {});

    int frameCount() const { return decoder_->frameCount(); }
    int loopCount() const { return decoder_->loopCount(); }
    int delayMs(int index) const { return decoder_->frameInfo(index).delayMs; }
    QSize size() const { return canvas_.size(); }

    // The screen once frame `index` is drawn (ARGB32; transparent where no
    // frame has drawn). Frames are composed in order: asking for an earlier
    // frame starts again from the first.
    std::optional<QImage> screen(int index);

private:
    GifAnimation() = default;
    bool drawNext();

    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<GifDecoder> decoder_; // reads bytes_
    QImage canvas_;
    QImage beforeLast_; // the screen before the last frame, for "restore previous"
    int drawn_ = -1;    // the last frame drawn on canvas_
};

} // namespace quarvel::imaging
