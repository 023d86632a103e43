#pragma once
// Objects by name, as object commands look them up: the name compared
// without regard to case, groups searched inside.

#include <string_view>

class QWidget;

namespace quarvel::objects {

class TQuarvelObj;

// The first object named `name` among `container`'s objects (a page
// background or a group) and the objects of its groups; null when none.
TQuarvelObj* FindObjectIn(QWidget* container, std::string_view name);

} // namespace quarvel::objects
