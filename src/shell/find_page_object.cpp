/*
 * Looks an object up by name by walking the child trees under the page backgrounds. FindPageObject
 * picks the pages, FindOnPage gets from an index to that page's background, and FindIn recurses
 * through the objects below it. A miss at each level is a null pointer, which sends the search on
 * to the next candidate.
 */
#include "shell/find_page_object.h"

#include "objects/quarvel_obj.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"
#include "platform/codepage.h"

namespace quarvel::shell {
namespace {

// Depth first in child order: objects in groups are children of the group.
objects::TQuarvelObj* FindIn(const QObject* container, std::string_view name) {
    for (QObject* child : container->children()) {
        auto* object = dynamic_cast<objects::TQuarvelObj*>(child);
        // A child of another type is skipped together with its own children.
        if (object == nullptr) {
            continue;
        }
        // An object is tested before its contents, so a group wins over a member of the same name.
        if (platform::CurrentCodePage().equalsNoCase(object->Name(), name)) {
            return object;
        }
        if (objects::TQuarvelObj* inner = FindIn(object, name)) {
            return inner;
        }
    }
    return nullptr;
}

objects::TQuarvelObj* FindOnPage(const pages::TQVPageList& pages, int index,
                                 std::string_view name) {
    const pages::TQVPage* page = pages.Page(index);
    if (page == nullptr || page->Background() == nullptr) {
        return nullptr;
    }
    return FindIn(page->Background(), name);
}

} // namespace

objects::TQuarvelObj* FindPageObject(const pages::TQVPageList* pages, std::string_view name) {
    if (pages == nullptr) {
        return nullptr;
    }
    const int current = pages->PageIndex();
    if (objects::TQuarvelObj* found = FindOnPage(*pages, current, name)) {
        return found;
    }
    for (int index = 0; index < pages->PageCount(); ++index) {
        // The current page was already searched in full above.
        if (index == current) {
            continue;
        }
        if (objects::TQuarvelObj* found = FindOnPage(*pages, index, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace quarvel::shell
