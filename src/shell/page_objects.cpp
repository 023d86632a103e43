#include "shell/page_objects.h"

#include "objects/quarvel_obj.h"
#include "pages/find_object.h"
#include "pages/page_list.h"

#include <QPointer>

namespace quarvel::shell {

// The object last found; the classes that commands drive implement the
// engine's interfaces themselves.
class PageObjects::Found final : public engine::PageObject {
public:
    void set(objects::TQuarvelObj* object) { object_ = object; }
    engine::ItemList* itemList() override { return dynamic_cast<engine::ItemList*>(get()); }
    engine::TrackBarRangeControl* trackBar() override {
        return dynamic_cast<engine::TrackBarRangeControl*>(get());
    }

private:
    objects::TQuarvelObj* get() const { return object_.data(); }
    QPointer<objects::TQuarvelObj> object_;
};

PageObjects::PageObjects(std::function<pages::TQVPageList*()> pageList)
    : pageList_(std::move(pageList)), found_(std::make_unique<Found>()) {}

PageObjects::~PageObjects() = default;

engine::PageObject* PageObjects::findObject(std::string_view name) {
    pages::TQVPageList* pages = pageList_ ? pageList_() : nullptr;
    const pages::FoundObject found =
        pages != nullptr ? pages::FindObject(*pages, name) : pages::FoundObject{};
    if (found.object == nullptr) {
        return nullptr;
    }
    found_->set(found.object);
    return found_.get();
}

} // namespace quarvel::shell
