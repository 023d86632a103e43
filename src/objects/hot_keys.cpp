/*
 * Searches a container depth first for a button or edit field with the given hot key; the first
 * match in child order wins.
 */
#include "objects/hot_keys.h"

#include "objects/buttons.h"
#include "objects/edit_field.h"
#include "objects/group.h"

namespace quarvel::objects {

TQuarvelObj* FindHotKeyTarget(QWidget* container, int shortcut) {
    // A shortcut of 0 is refused up front, or it would match a control whose HotKey() is 0.
    if (container == nullptr || shortcut == 0) {
        return nullptr;
    }
    for (QObject* child : container->children()) {
        auto* object = dynamic_cast<TQuarvelObj*>(child);
        // A hidden group is passed over with all its contents.
        if (object == nullptr || object->isHidden()) {
            continue;
        }
        if (auto* group = dynamic_cast<TQuarvelGroup*>(object)) {
            if (TQuarvelObj* found = FindHotKeyTarget(group, shortcut)) {
                return found;
            }
            continue;
        }
        if (auto* button = dynamic_cast<TQuarvelButton*>(object);
            button && button->HotKey() == shortcut) {
            return button;
        }
        if (auto* edit = dynamic_cast<TQuarvelEditField*>(object);
            edit && edit->HotKey() == shortcut) {
            return edit;
        }
    }
    return nullptr;
}

} // namespace quarvel::objects
