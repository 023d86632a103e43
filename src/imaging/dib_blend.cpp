/*
 * Mixes pictures into what a painter has already drawn, in 16-bit 5-6-5 pixels. The two Draw
 * functions share one path: ReadBack copies the covered device pixels, these and the matching cut
 * of the picture become 16-bit bitmaps of equal size, a Blend function changes the background
 * bitmap in place, and DrawBack puts it on the device. When ReadBack yields nothing, QPainter does
 * the blending itself. A registration object at the end hands both Draw functions to the blend
 * hooks.
 */
#include "imaging/dib_blend.h"

#include "imaging/alpha_mask.h"
#include "imaging/blend_hooks.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <optional>

namespace quarvel::imaging {

// Expects a level from 0 to 32, so both weights are non-negative and add up to 32. The shift by 5
// divides by 32 and rounds down: red 31 over red 0 at level 31 gives 961 >> 5 = 30.
std::uint16_t MixPixel(std::uint16_t picture, std::uint16_t background, int level) {
    const int inverse = 32 - level;
    const int red = ((picture >> 11) * level + (background >> 11) * inverse) >> 5;
    const int green = (((picture >> 5) & 0x3F) * level + ((background >> 5) & 0x3F) * inverse) >> 5;
    const int blue = ((picture & 0x1F) * level + (background & 0x1F) * inverse) >> 5;
    return static_cast<std::uint16_t>(red << 11 | green << 5 | blue);
}

std::uint32_t MixPixelPair(std::uint32_t picture, std::uint32_t background, std::uint32_t level) {
    // Each channel of both pixels sits in its own 16-bit lane, where
    // 63 × 32 still fits.
    const std::uint32_t inverse = 32 - level;
    // The shift by 5 moves the low bits of the upper pixel's sum into bits 11 to 15 of the lower
    // lane; the outer mask clears them, here and for the other channels.
    const std::uint32_t blue =
        (((picture & 0x001F001Fu) * level + (background & 0x001F001Fu) * inverse) >> 5) &
        0x001F001Fu;
    const std::uint32_t green =
        ((((picture >> 5) & 0x003F003Fu) * level + ((background >> 5) & 0x003F003Fu) * inverse) >>
         5) &
        0x003F003Fu;
    const std::uint32_t red =
        ((((picture >> 11) & 0x001F001Fu) * level + ((background >> 11) & 0x001F001Fu) * inverse) >>
         5) &
        0x001F001Fu;
    return blue | green << 5 | red << 11;
}

void BlendConstant(TKelDIB& background, const TKelDIB& picture, int level) {
    if (background.BitsPerPixel() != 16 || picture.BitsPerPixel() != 16 ||
        background.Width() != picture.Width() || background.Height() != picture.Height() ||
        level < 1) {
        return;
    }
    // The test above leaves level at 1 or more, so the cast cannot wrap, and the cap keeps 32 -
    // level in MixPixelPair from wrapping.
    const std::uint32_t l = static_cast<std::uint32_t>(std::min(level, 32));
    for (int y = 0; y < background.Height(); ++y) {
        const auto source = picture.Words(y);
        const auto target = background.Words(y);
        const std::size_t count = std::min(source.size(), target.size());
        // Mixing at 32 would give the same pixels, since the background's weight is 0; the copy
        // just saves the arithmetic.
        if (l == 32) {
            std::copy_n(source.begin(), count, target.begin());
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            target[i] = MixPixelPair(source[i], target[i], l);
        }
    }
}

void BlendThroughMask(TKelDIB& background, const TKelDIB& picture,
                      std::span<const std::uint16_t> mask) {
    if (background.BitsPerPixel() != 16 || picture.BitsPerPixel() != 16 ||
        background.Width() != picture.Width() || background.Height() != picture.Height()) {
        return;
    }
    background.ReleaseCanvas();
    const int width = background.Width();
    std::size_t at = 0;
    // A zero word where a row should start stops the whole mask, and the rows below keep their
    // background.
    for (int y = 0; y < background.Height() && at < mask.size() && mask[at] != 0; ++y) {
        auto* target = reinterpret_cast<std::uint16_t*>(background.Image().scanLine(y));
        const auto* source =
            reinterpret_cast<const std::uint16_t*>(picture.Image().constScanLine(y));
        int x = 0;
        for (; at < mask.size() && mask[at] != 0; ++at) {
            // The high byte is the level and the low byte the run length: 0x1F03 mixes 3 pixels at
            // level 31, 0x0005 steps over 5 pixels. The run is cut at the bitmap's width.
            const int level = mask[at] >> 8;
            const int end = std::min(width, x + (mask[at] & 0xFF));
            if (level != 0) {
                const int l = std::min(level, 32);
                for (int i = x; i < end; ++i) {
                    target[i] = MixPixel(source[i], target[i], l);
                }
            }
            x = end;
        }
        // If the mask ran out inside the row, this moves past its size, and the outer loop's
        // bounds test ends the walk before another read.
        ++at; // the row's end word
    }
}

namespace {

// Where the target lies on the painter's device, and its pixels there.
struct DeviceArea {
    QRect onDevice;   // clipped to the device
    QPoint inPicture; // the same corner in picture coordinates
    QImage pixels;
};

std::optional<DeviceArea> ReadBack(QPainter& painter, const QRect& target) {
    QPaintDevice* device = painter.device();
    const QTransform transform = painter.deviceTransform();
    // Picture and device pixels pair up one to one only under a plain shift, so a scaled or
    // rotated painter takes the fallback.
    if (device == nullptr || transform.type() > QTransform::TxTranslate) {
        return std::nullopt;
    }
    const QPoint shift(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    DeviceArea area;
    area.onDevice = target.translated(shift) & QRect(0, 0, device->width(), device->height());
    if (area.onDevice.isEmpty()) {
        return std::nullopt;
    }
    // Non-zero when the target starts left of or above the device: with no shift, a target at
    // (-10, 5) is clipped to begin at (0, 5), which is picture pixel (10, 0).
    area.inPicture = area.onDevice.topLeft() - shift - target.topLeft();
    if (device->devType() == QInternal::Image) {
        area.pixels = static_cast<QImage*>(device)->copy(area.onDevice);
    } else if (device->devType() == QInternal::Pixmap) {
        area.pixels = static_cast<QPixmap*>(device)->copy(area.onDevice).toImage();
    } else {
        return std::nullopt;
    }
    return area;
}

void DrawBack(QPainter& painter, const DeviceArea& area, const TKelDIB& result) {
    const QTransform transform = painter.deviceTransform();
    const QPoint shift(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    painter.save();
    // The pixels already contain the background, so they must replace what is there; the painter's
    // own opacity or blending mode would mix them a second time.
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The painter adds its shift again when drawing, so it is taken off the device position here.
    painter.drawImage(area.onDevice.topLeft() - shift, result.Image());
    painter.restore();
}

} // namespace

void DrawConstantBlend(QPainter& painter, const QImage& picture, const QRect& target, int level) {
    if (level < 1 || picture.isNull()) {
        return;
    }
    const auto area = ReadBack(painter, target);
    if (!area) {
        painter.save();
        painter.setOpacity(std::min(level, 32) / 32.0);
        painter.drawImage(target.topLeft(), picture);
        painter.restore();
        return;
    }
    TKelDIB background = TKelDIB::FromImage(area->pixels, 16);
    // Cut to the visible part, because BlendConstant does nothing when the two sizes differ.
    const TKelDIB front =
        TKelDIB::FromImage(picture.copy(QRect(area->inPicture, area->onDevice.size())), 16);
    BlendConstant(background, front, level);
    DrawBack(painter, *area, background);
}

bool DrawAlphaBlend(QPainter& painter, const QImage& picture, const QImage& alpha,
                    const QRect& target) {
    if (picture.isNull() || alpha.isNull()) {
        return false;
    }
    const QImage levels =
        alpha.size() == picture.size()
            ? alpha.convertToFormat(QImage::Format_Grayscale8)
            : alpha.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .convertToFormat(QImage::Format_Grayscale8);
    // The limit applies to the whole picture's mask, also when only part of
    // it is on the device.
    if (!BuildAlphaMask({levels.constBits(), static_cast<std::size_t>(levels.sizeInBytes())},
                        levels.width(), levels.height(),
                        static_cast<std::size_t>(levels.bytesPerLine()))) {
        return false;
    }
    const auto area = ReadBack(painter, target);
    if (!area) {
        // QPainter takes the grey levels directly as 8-bit alpha, so the run-length mask built
        // above serves only as the size test on this path.
        QImage composed = picture.convertToFormat(QImage::Format_ARGB32);
        composed.setAlphaChannel(levels);
        painter.drawImage(target.topLeft(), composed);
        return true;
    }
    const QRect part(area->inPicture, area->onDevice.size());
    const QImage partLevels = levels.copy(part);
    // Built anew for the visible part, since the runs and row ends of the whole picture's mask
    // would not line up with a clipped background.
    const auto mask =
        BuildAlphaMask({partLevels.constBits(), static_cast<std::size_t>(partLevels.sizeInBytes())},
                       partLevels.width(), partLevels.height(),
                       static_cast<std::size_t>(partLevels.bytesPerLine()));
    if (!mask) {
        return false;
    }
    TKelDIB background = TKelDIB::FromImage(area->pixels, 16);
    const TKelDIB front = TKelDIB::FromImage(picture.copy(part), 16);
    BlendThroughMask(background, front, *mask);
    DrawBack(painter, *area, background);
    return true;
}

namespace {

const BlendRegistration kBlendRegistration({&DrawConstantBlend, &DrawAlphaBlend});

} // namespace

} // namespace quarvel::imaging
