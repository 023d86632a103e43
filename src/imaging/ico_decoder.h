#pragma once
// Windows icons and cursors (".ico", ".cur"): a directory of entries, each a
// DIB (colour bits, then a 1-bit AND mask) or an embedded PNG.

#include "imaging/image_decoder.h"

#include <QPoint>
#include <cstdint>
#include <optional>
#include <span>

namespace quarvel::imaging {

struct IconEntryPicture {
    DecodedFrame frame; // image: the colour bits; icon: ARGB32 with the mask applied
    QPoint hotSpot;     // cursors only
};

// Decodes entry `index` of an icon (type 1) or cursor (type 2) file.
std::optional<IconEntryPicture> DecodeIconEntry(std::span<const std::uint8_t> data, int index,
                                                const DecodeLimits& limits = {});

} // namespace quarvel::imaging
