/*
 * Replays GIF frames onto one ARGB32 canvas the size of the logical screen, decoding a frame's
 * indices only when it is drawn. screen() calls drawNext() until the wanted frame is on the
 * canvas, and starts from an empty canvas when that frame is not ahead of drawn_. drawNext() first
 * disposes of the frame before, then paints the new one.
 */
#include "imaging/gif_animation.h"

namespace quarvel::imaging {
namespace {

constexpr int kDisposeBackground = 2;
constexpr int kDisposePrevious = 3;

} // namespace

std::unique_ptr<GifAnimation> GifAnimation::Open(std::vector<std::uint8_t> bytes,
                                                 const DecodeLimits& limits) {
    std::unique_ptr<GifAnimation> animation(new GifAnimation());
    animation->bytes_ = std::move(bytes); // moving keeps the buffer where it is
    // The decoder keeps spans into this buffer, so bytes_ must be filled first and not change
    // afterwards.
    animation->decoder_ = GifDecoder::Open(animation->bytes_, limits);
    if (animation->decoder_ == nullptr) {
        return nullptr;
    }
    const QSize size = animation->decoder_->size();
    animation->canvas_ = AllocateImage(size.width(), size.height(), QImage::Format_ARGB32, limits);
    if (animation->canvas_.isNull()) {
        return nullptr;
    }
    animation->canvas_.fill(Qt::transparent);
    return animation;
}

bool GifAnimation::drawNext() {
    const int index = drawn_ + 1;
    // Disposal waits until the next frame is due, so the canvas handed out by screen() still shows
    // the last one.
    if (drawn_ >= 0) {
        const GifFrameInfo& last = decoder_->frameInfo(drawn_);
        if (last.disposal == kDisposeBackground) {
            const QRect area = QRect(last.x, last.y, last.width, last.height) & canvas_.rect();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(canvas_.scanLine(y));
                std::fill(row + area.left(), row + area.right() + 1, QRgb{0});
            }
        } else if (last.disposal == kDisposePrevious && !beforeLast_.isNull()) {
            canvas_ = beforeLast_;
        }
    }
    const GifFrameInfo& frame = decoder_->frameInfo(index);
    auto indices = decoder_->frameIndices(index);
    if (!indices) {
        return false;
    }
    // Taken after the old frame's disposal and before painting, so it holds exactly what this
    // frame covers.
    if (frame.disposal == kDisposePrevious) {
        beforeLast_ = canvas_.copy();
    }
    const QRect area = QRect(frame.x, frame.y, frame.width, frame.height) & canvas_.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(canvas_.scanLine(y));
        // Source rows count from the frame's top: with frame.y 10, canvas row 12 reads row 2.
        const std::uint8_t* source =
            indices->data() + static_cast<std::size_t>(y - frame.y) * frame.width;
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint8_t value = source[x - frame.x];
            if (frame.hasTransparency && value == frame.transparentIndex) {
                continue;
            }
            row[x] =
                value < frame.colours.size() ? (frame.colours[value] | 0xFF000000u) : qRgb(0, 0, 0);
        }
    }
    drawn_ = index;
    return true;
}

std::optional<QImage> GifAnimation::screen(int index) {
    if (index < 0 || index >= frameCount()) {
        return std::nullopt;
    }
    if (index <= drawn_) {
        canvas_.fill(Qt::transparent);
        beforeLast_ = QImage();
        drawn_ = -1;
    }
    while (drawn_ < index) {
        if (!drawNext()) {
            return std::nullopt;
        }
    }
    // The copy shares its pixels until canvas_ is next written, when Qt detaches it.
    return canvas_;
}

} // namespace quarvel::imaging
