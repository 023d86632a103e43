#pragma once
// Object messages: the numbered notices that the main window, the pages and
// the objects exchange. Broadcasts are synchronous calls, one object after
// the other in child order; groups pass them on to their own objects.

#include <QRect>
#include <string>
#include <string_view>

class QWidget;

namespace quarvel::objects {

inline constexpr int OM_START = 0x04C8;
inline constexpr int OM_VARIABLECHANGED = 0x04CA;
inline constexpr int OM_PAGELEAVE = 0x04CB;
inline constexpr int OM_PAGEENTER = 0x04CC;
inline constexpr int OM_PAGESHOWN = 0x04CD;
inline constexpr int OM_LAYOUTCHANGED = 0x04CE;
inline constexpr int OM_PAINTBEHIND = 0x04D1;
inline constexpr int OM_DEFERREDEVENT = 0x04D2;
inline constexpr int OM_HOSTEDWINDOW = 0x04FA;

// Codes of OM_DEFERREDEVENT common to all classes.
inline constexpr int kDeferredChange = 0;
inline constexpr int kDeferredMouseEnter = 1;
inline constexpr int kDeferredMouseLeave = 2;

struct ObjectMessage {
    int id = 0;
    int wParam = 0;
    // OM_VARIABLECHANGED: the name in upper case with brackets, and the new
    // value (null when the sender gives none: taken as empty text).
    std::string_view variableName;
    const std::string* value = nullptr;
    // OM_PAGESHOWN with wParam 1: the redrawn rectangle in page coordinates.
    QRect rect;
};

// Delivers `message` to every page object among the direct children of
// `container`, in child order. Stops early only when a receiver returns a
// non-zero result (none of ours does). Returns that result.
int BroadcastObjectMessage(QWidget* container, const ObjectMessage& message);

} // namespace quarvel::objects
