#pragma once
// Object classes by type. Every class registers one row, `ObjectClass`, from
// its own file with a file-scope `ObjectClassRegistration`: its type, its
// class name, how it is made and which of the main window's handlers its
// events run. Adding a class is adding its files (the objects library is
// linked whole, so no registration is dropped); a type registered twice
// stops the program at start with both names.

#include "objects/object_events.h"
#include "objects/object_type.h"
#include "objects/quarvel_obj.h"

#include <QWidget>
#include <string_view>

namespace quarvel::objects {

struct ObjectClass {
    ObjectType type{};
    std::string_view name;                           // "TQuarvelPushBtn"
    TQuarvelObj* (*make)(QWidget* parent) = nullptr; // owned by `parent`
    EventWiring events{};
};

// `make` for a class constructed from its parent alone.
template <typename T>
TQuarvelObj* MakeObject(QWidget* parent) {
    return new T(parent); // owned by `parent` (Qt's parent tree)
}

struct ObjectClassRegistration {
    explicit ObjectClassRegistration(const ObjectClass& row);
};

// The row of `type`; null when no class is registered for it.
const ObjectClass* FindObjectClass(ObjectType type);

// The class name of an object type; empty when none is registered.
std::string_view ObjectClassName(ObjectType type);

// A new object of `type` as a child of `parent` (a page background or a
// group), with its type set and its events wired to `sink` (which may be
// null while no main window listens). Null when no class is registered.
TQuarvelObj* CreateObject(ObjectType type, QWidget* parent, ObjectEventSink* sink);

} // namespace quarvel::objects
