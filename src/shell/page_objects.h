#pragma once
// The engine's objects service on the main window's pages: `FindObject`
// over the page list, and the object it finds as the commands see it.

#include "engine/services/objects.h"

#include <functional>
#include <memory>

namespace quarvel::pages {
class TQVPageList;
}

namespace quarvel::shell {

class PageObjects final : public engine::Objects {
public:
    // `pageList` gives the page list in use (it changes when another
    // publication is switched in); null while there is none.
    explicit PageObjects(std::function<pages::TQVPageList*()> pageList);
    ~PageObjects();

    engine::PageObject* findObject(std::string_view name) override;

private:
    class Found;
    std::function<pages::TQVPageList*()> pageList_;
    std::unique_ptr<Found> found_;
};

} // namespace quarvel::shell
