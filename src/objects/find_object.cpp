/*
 * Searches a container's children depth first, in child order, so the first match wins. A group's
 * own name is compared before its contents, and an object inside it is found ahead of any later
 * sibling of the group.
 */
#include "objects/find_object.h"

#include "objects/group.h"
#include "platform/codepage.h"

namespace quarvel::objects {

TQuarvelObj* FindObjectIn(QWidget* container, std::string_view name) {
    if (container == nullptr) {
        return nullptr;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    for (QObject* child : container->children()) {
        auto* object = dynamic_cast<TQuarvelObj*>(child);
        if (object == nullptr) {
            continue;
        }
        if (codePage.equalsNoCase(object->Name(), name)) {
            return object;
        }
        if (dynamic_cast<TQuarvelGroup*>(object) != nullptr) {
            if (TQuarvelObj* inner = FindObjectIn(object, name)) {
                return inner;
            }
        }
    }
    return nullptr;
}

} // namespace quarvel::objects
