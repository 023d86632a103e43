/*
 * Resolves a name to a page object by walking widget trees depth first and stopping at the first
 * match. FindObject chooses which containers are searched and in what order, while FindObjectIn
 * searches one container and calls itself for groups. The container and page index travel back
 * with the object, and a default result means nothing matched.
 */
#include "pages/find_object.h"

#include "objects/quarvel_obj.h"
#include "pages/page_list.h"
#include "platform/codepage.h"

namespace quarvel::pages {

objects::TQuarvelObj* FindObjectIn(const QWidget& container, std::string_view name) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    for (QObject* child : container.children()) {
        objects::TQuarvelObj* object = objects::AsPageObject(child);
        if (object == nullptr) {
            continue; // a shared master page is searched as page 0
        }
        // Sizes are compared first, so names of different length skip the code page's
        // case-insensitive comparison.
        if (object->Name().size() == name.size() && codePage.equalsNoCase(object->Name(), name)) {
            return object;
        }
        // The group's own name was tested above, so a group wins over a child of the same name.
        if (object->ObjType() == objects::ObjectType::Group) {
            if (objects::TQuarvelObj* inner = FindObjectIn(*object, name)) {
                return inner;
            }
        }
    }
    return nullptr;
}

FoundObject FindObject(const TQVPageList& pages, std::span<QWidget* const> customBackgrounds,
                       std::string_view name) {
    for (QWidget* background : customBackgrounds) {
        if (background == nullptr) {
            continue;
        }
        if (objects::TQuarvelObj* object = FindObjectIn(*background, name)) {
            return {object, background, -1};
        }
    }
    auto onPage = [&](int index) -> FoundObject {
        TQVPage* page = pages.Page(index);
        TQuarvelBackground* background = page != nullptr ? page->Background() : nullptr;
        if (background == nullptr) {
            return {};
        }
        if (objects::TQuarvelObj* object = FindObjectIn(*background, name)) {
            return {object, background, index};
        }
        return {};
    };
    const int current = pages.PageIndex();
    if (pages.IsValidIndex(current)) {
        if (FoundObject found = onPage(current)) {
            return found;
        }
    }
    for (int index = 0; index < pages.PageCount(); ++index) {
        // Already searched above: with page 2 current out of 4 pages, the order is 2, 0, 1, 3.
        if (index == current) {
            continue;
        }
        if (FoundObject found = onPage(index)) {
            return found;
        }
    }
    return {};
}

} // namespace quarvel::pages
