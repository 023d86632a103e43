#pragma once
// Creating page objects by type number (2 to 20) with their events wired to
// the main window's handlers.

#include "objects/object_events.h"
#include "objects/quarvel_obj.h"

#include <QWidget>
#include <string_view>

namespace quarvel::objects {

// The class name of an object type; empty outside 2..20.
std::string_view ObjectClassName(int type);

// A new object of `type` as a child of `parent` (a page background or a
// group), with its type set and its events wired to `sink` (which may be
// null while no main window listens). Null for a type outside 2..20.
TQuarvelObj* CreateObject(int type, QWidget* parent, ObjectEventSink* sink);

} // namespace quarvel::objects
