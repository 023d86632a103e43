#pragma once
// The object types of a publication ("OBJECTTYPE=" in an object's block):
// one number per page object class. No other number makes an object.

#include <cstdint>
#include <optional>

namespace quarvel::objects {

enum class ObjectType : std::uint8_t {
    Article = 2,
    PushButton = 3,
    Picture = 4,
    Rectangle = 5,
    Circle = 6,
    Line = 7,
    Text = 8,
    EditField = 9,
    ListBox = 10,
    ComboBox = 11,
    CheckBox = 12,
    RadioButton = 13,
    WebBrowser = 14,
    Timer = 15,
    TrackBar = 16,
    RoundRectangle = 17,
    MediaPlayer = 18,
    Animator = 19,
    Group = 20,
};

inline constexpr int kFirstObjectType = 2;
inline constexpr int kLastObjectType = 20;

// The type a publication's number names; nullopt outside 2..20.
constexpr std::optional<ObjectType> ObjectTypeFromNumber(std::int64_t number) {
    if (number < kFirstObjectType || number > kLastObjectType) {
        return std::nullopt;
    }
    return static_cast<ObjectType>(number);
}

constexpr int ObjectTypeNumber(ObjectType type) {
    return static_cast<int>(type);
}

} // namespace quarvel::objects
