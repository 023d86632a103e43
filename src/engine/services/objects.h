#pragma once
// The page objects scripts act on by name: finding one (custom windows
// first, then the current page, then every other page), and what every
// object command does to it (show, hide, move, resize, restack, focus,
// refresh, information, window handle).
//
// `findObject` hands out the object itself as a `ScriptObject`. A class
// command asks for the class's own interface with `dynamic_cast` (a list
// box implements the list commands' interface, a timer the timer's, …): an
// object of another class gives nullptr and the command does nothing.
// commands/object_lookup.h wraps both steps with the error for a missing
// object. A found object is valid until the command returns; keep it
// across nothing that may run scripts or change pages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::engine {

// What GetObjectInfo reads; the numbers are the positions of the type
// names in the table scripts use ("Visible" is 1).
enum class ObjectInfo {
    Visible = 1,
    Enabled,
    Left,
    Top,
    Width,
    Height,
    FileName,
    SelectedText,
    CursorPosition,
    ImageWidth,
    ImageHeight,
    MediaLength,
};

// A page object as commands see it. Every page object is one (the object
// base class implements it); class interfaces are reached from it with
// dynamic_cast.
class ScriptObject {
public:
    // The object type number ("OBJECTTYPE=", 2 to 20).
    virtual int objectTypeNumber() const = 0;

protected:
    ~ScriptObject() = default;
};

class Objects {
public:
    // The first object named `name` (any letter case): in the custom
    // windows in their order, then on the current page, then on every other
    // page in index order (the master page included), each container's
    // objects in creation order, looking into groups. nullptr when none.
    virtual ScriptObject* findObject(std::string_view name) = 0;

    // Shows or hides the object. On screen it appears or goes with the
    // transition `effect` (a name or number; empty or unknown: at once) at
    // `speed` (clamped to 0..10); elsewhere only its visibility changes.
    // Timers are never shown.
    virtual void setObjectShown(ScriptObject& object, bool shown, std::string_view effect,
                                int speed) = 0;
    // Enables or disables the object (a group passes it on to its objects).
    virtual void setObjectEnabled(ScriptObject& object, bool enabled) = 0;
    // Moves the object's top-left corner to (x, y) in page coordinates, or
    // resizes it keeping that corner; the old and the new place repaint
    // together. Timers stay as they are.
    virtual void moveObject(ScriptObject& object, int x, int y) = 0;
    virtual void sizeObject(ScriptObject& object, int width, int height) = 0;
    // Restacks the object among its container's objects: in front of all,
    // or behind all (a shared master page stays behind the page's objects).
    virtual void objectToFront(ScriptObject& object) = 0;
    virtual void objectToBack(ScriptObject& object) = 0;
    // Activates the window that holds the object and gives the object (or
    // the part of it that takes keys) the focus when it can take it.
    virtual void focusObject(ScriptObject& object) = 0;
    // The class's refresh: reload, rebuild or repaint.
    virtual void refreshObject(ScriptObject& object) = 0;
    // GetObjectInfo's answer: "TRUE"/"FALSE", numbers in decimal, texts in
    // the code page; the class's empty text or "0" where it has none.
    virtual std::string objectInfo(ScriptObject& object, ObjectInfo info) = 0;
    // The object's window handle (its inner control's where the class says
    // so); 0 when it has none.
    virtual std::int64_t objectHandle(ScriptObject& object) = 0;

protected:
    ~Objects() = default;
};

} // namespace quarvel::engine
