/*
 * Keeps a bitmap's pixels in one QImage and lends out a QPainter on it. Canvas() begins the
 * painter and enters the bitmap in a process-wide list; ReleaseCanvas(), or Canvas() on another
 * bitmap, ends it and takes it out again. Moving, destruction, the writable Words() and
 * BuildAlphaMask() end the painter before they touch the pixels. The mask is a separate product
 * that stays as built until the next BuildAlphaMask() or move.
 */
#include "imaging/kel_dib.h"

#include "imaging/alpha_mask.h"

#include <QPainter>
#include <algorithm>
#include <mutex>

namespace quarvel::imaging {
namespace {

QImage::Format FormatOf(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8:
        return QImage::Format_Grayscale8;
    case 16:
        return QImage::Format_RGB16;
    default:
        return QImage::Format_Invalid;
    }
}

// The canvases that hold a painter, oldest first.
struct CanvasList {
    std::mutex lock;
    std::vector<TKelDIB*> live;
};

CanvasList& Canvases() {
    static CanvasList list;
    return list;
}

} // namespace

TKelDIB::TKelDIB(int width, int height, int bitsPerPixel) {
    const QImage::Format format = FormatOf(bitsPerPixel);
    if (format != QImage::Format_Invalid && width > 0 && height > 0) {
        image_ = QImage(width, height, format);
        // QImage is null when the size cannot be allocated, and otherwise starts with undefined
        // pixels, hence the test and the fill.
        if (!image_.isNull()) {
            image_.fill(0);
        }
    }
}

TKelDIB TKelDIB::FromImage(const QImage& image, int bitsPerPixel) {
    TKelDIB dib;
    const QImage::Format format = FormatOf(bitsPerPixel);
    if (format != QImage::Format_Invalid && !image.isNull()) {
        dib.image_ = image.convertToFormat(format);
    }
    return dib;
}

TKelDIB::TKelDIB(TKelDIB&& other) noexcept {
    *this = std::move(other);
}

TKelDIB& TKelDIB::operator=(TKelDIB&& other) noexcept {
    if (this != &other) {
        // A painter is begun on the address of its own image_, so both painters end before the
        // pixels change hands.
        ReleaseCanvas();
        other.ReleaseCanvas();
        image_ = std::move(other.image_);
        mask_ = std::move(other.mask_);
        canvasLocked_ = false;
        other.image_ = QImage();
        other.mask_.clear();
    }
    return *this;
}

TKelDIB::~TKelDIB() {
    ReleaseCanvas();
}

std::span<std::uint32_t> TKelDIB::Words(int row) {
    if (BitsPerPixel() != 16 || row < 0 || row >= Height()) {
        return {};
    }
    ReleaseCanvas();
    // The count includes the row padding: 3 pixels take 6 bytes, the stride is 8, and the span has
    // 2 words.
    return {reinterpret_cast<std::uint32_t*>(image_.scanLine(row)),
            static_cast<std::size_t>(Stride() / 4)};
}

std::span<const std::uint32_t> TKelDIB::Words(int row) const {
    if (BitsPerPixel() != 16 || row < 0 || row >= Height()) {
        return {};
    }
    return {reinterpret_cast<const std::uint32_t*>(image_.constScanLine(row)),
            static_cast<std::size_t>(Stride() / 4)};
}

bool TKelDIB::BuildAlphaMask() {
    // The old mask goes first, so a failed build leaves HasAlphaMask() false.
    mask_.clear();
    if (BitsPerPixel() != 8) {
        return false;
    }
    ReleaseCanvas();
    auto mask = imaging::BuildAlphaMask(
        {image_.constBits(), static_cast<std::size_t>(image_.sizeInBytes())}, Width(), Height(),
        static_cast<std::size_t>(Stride()));
    if (!mask) {
        return false;
    }
    mask_ = std::move(*mask);
    return true;
}

void TKelDIB::Draw(QPainter& painter, const QRect& target) const {
    if (image_.isNull() || target.isEmpty()) {
        return;
    }
    if (target.size() == image_.size()) {
        painter.drawImage(target.topLeft(), image_);
    } else {
        painter.drawImage(
            target, image_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}

// The reference holds until this canvas ends; unless it is locked, Canvas() on another bitmap may
// end it once the list is full.
QPainter& TKelDIB::Canvas() {
    if (painter_) {
        return *painter_;
    }
    CanvasList& list = Canvases();
    // One thread cannot take a std::mutex twice, so the victim ends through endCanvasLocked();
    // ReleaseCanvas() would take this lock again.
    std::lock_guard guard(list.lock);
    if (static_cast<int>(list.live.size()) >= kMaxLiveCanvases) {
        const auto victim = std::find_if(list.live.begin(), list.live.end(),
                                         [](const TKelDIB* dib) { return !dib->canvasLocked_; });
        if (victim != list.live.end()) {
            (*victim)->endCanvasLocked();
        }
    }
    painter_ = std::make_unique<QPainter>();
    // A null image still gets a painter and a list entry, but the painter stays inactive, which is
    // why endCanvasLocked() tests isActive().
    if (!image_.isNull()) {
        painter_->begin(&image_);
    }
    list.live.push_back(this);
    return *painter_;
}

void TKelDIB::ReleaseCanvas() {
    if (!painter_) {
        return;
    }
    std::lock_guard guard(Canvases().lock);
    endCanvasLocked();
}

void TKelDIB::endCanvasLocked() {
    if (!painter_) {
        return;
    }
    if (painter_->isActive()) {
        painter_->end();
    }
    painter_.reset();
    auto& live = Canvases().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

int TKelDIB::LiveCanvasCount() {
    std::lock_guard guard(Canvases().lock);
    return static_cast<int>(Canvases().live.size());
}

} // namespace quarvel::imaging
