#pragma once
// Colour values of publications as Qt colours. A value holds red in bits
// 0-7, green in 8-15 and blue in 16-23; a negative value names a system
// colour by its index in the low byte (the classic desktop scheme here).

#include <QColor>
#include <cstdint>

namespace quarvel::objects {

// System colour numbers as publications write them (index | 0x80000000).
inline constexpr std::int32_t kSystemColorBase = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t kColorButtonFace = kSystemColorBase | 15;
inline constexpr std::int32_t kColorWindowText = kSystemColorBase | 8;

QColor ToQColor(std::int32_t value);

inline constexpr std::int32_t kWhite = 0xFFFFFF;
inline constexpr std::int32_t kBlack = 0;
inline constexpr std::int32_t kSilver = 0xC0C0C0;

} // namespace quarvel::objects
