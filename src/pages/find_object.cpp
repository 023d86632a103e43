#include "pages/find_object.h"

#include "objects/group.h"
#include "pages/page_list.h"
#include "platform/codepage.h"

namespace quarvel::pages {

namespace {

objects::TQuarvelObj* FindIn(const QWidget* container, std::string_view name) {
    if (container == nullptr) {
        return nullptr;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    for (QObject* child : container->children()) {
        auto* object = dynamic_cast<objects::TQuarvelObj*>(child);
        if (object == nullptr) {
            continue;
        }
        if (codePage.equalsNoCase(object->Name(), name)) {
            return object;
        }
        if (dynamic_cast<objects::TQuarvelGroup*>(object) != nullptr) {
            if (objects::TQuarvelObj* inner = FindIn(object, name)) {
                return inner;
            }
        }
    }
    return nullptr;
}

objects::TQuarvelObj* FindOnPage(const TQVPageList& pages, int index, std::string_view name) {
    const TQVPage* page = pages.Page(index);
    return page != nullptr ? FindIn(page->Background(), name) : nullptr;
}

} // namespace

FoundObject FindObject(const TQVPageList& pages, std::string_view name) {
    const int current = pages.PageIndex();
    if (pages.IsValidIndex(current)) {
        if (objects::TQuarvelObj* object = FindOnPage(pages, current, name)) {
            return {object, current};
        }
    }
    for (int index = 0; index < pages.PageCount(); ++index) {
        if (index == current) {
            continue;
        }
        if (objects::TQuarvelObj* object = FindOnPage(pages, index, name)) {
            return {object, index};
        }
    }
    return {};
}

} // namespace quarvel::pages
