#include "objects/colors.h"

#include <array>

namespace quarvel::objects {
namespace {

// The classic scheme, by system colour index (RGB as 0xRRGGBB).
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC0C0C0, // scroll bar
    0x008080, // desktop
    0x000080, // active caption
    0x808080, // inactive caption
    0xC0C0C0, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC0C0C0, // active border
    0xC0C0C0, // inactive border
    0x808080, // application workspace
    0x000080, // highlight
    0xFFFFFF, // highlight text
    0xC0C0C0, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC0C0C0, // inactive caption text
    0xFFFFFF, // button highlight
    0x000000, // 3D dark shadow
    0xC0C0C0, // 3D light
    0x000000, // tooltip text
    0xFFFFE1, // tooltip background
    0xB5B5B5, // (unused slot)
    0x0000FF, // hot-tracked item
    0x1084D0, // active caption gradient
    0xB5B5B5, // inactive caption gradient
    0x316AC5, // menu highlight
    0xECE9D8, // menu bar
};

} // namespace

QColor ToQColor(std::int32_t value) {
    if (value < 0) {
        const std::uint32_t index = static_cast<std::uint32_t>(value) & 0xFF;
        const std::uint32_t rgb = index < kSystemColors.size() ? kSystemColors[index] : 0;
        return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

} // namespace quarvel::objects
