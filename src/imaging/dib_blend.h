#pragma once
// The blends of pictures over what is already drawn, on 16-bit 5-6-5
// TKelDIBs with integer arithmetic in 32nds: each channel becomes
// (picture × level + background × (32 − level)) / 32.
//
// The constant-opacity blend mixes two pixels per 32-bit word. The alpha
// blend walks the run-length mask: level-0 runs are skipped without touching
// their pixels, and a fully opaque pixel (level 31, never 32) keeps 1/32 of
// the background.

#include "imaging/kel_dib.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <span>

class QPainter;

namespace quarvel::imaging {

std::uint16_t MixPixel(std::uint16_t picture, std::uint16_t background, int level);
// Both 5-6-5 pixels of each word at once; `level` 0..32.
std::uint32_t MixPixelPair(std::uint32_t picture, std::uint32_t background, std::uint32_t level);

// Mixes `picture` into `background` (both 16-bit, same size). A level of 32
// or more copies the picture, below 1 leaves the background.
void BlendConstant(TKelDIB& background, const TKelDIB& picture, int level);

// Mixes `picture` into `background` (both 16-bit, same size) through a mask
// in the form of alpha_mask.h. A malformed mask stops at its end and never
// reaches outside the bitmaps.
void BlendThroughMask(TKelDIB& background, const TKelDIB& picture,
                      std::span<const std::uint16_t> mask);

// The two blends onto a painter's device (what TQVImageView::Draw calls):
// the target area is read back into a 16-bit bitmap, mixed and drawn back.
// `picture` (and `alpha`, Grayscale8) are at the target's size. A device
// whose pixels cannot be read back (a widget) gets QPainter's own opacity.
void DrawConstantBlend(QPainter& painter, const QImage& picture, const QRect& target, int level);
// False when nothing was drawn (mask too large).
bool DrawAlphaBlend(QPainter& painter, const QImage& picture, const QImage& alpha,
                    const QRect& target);

} // namespace quarvel::imaging
