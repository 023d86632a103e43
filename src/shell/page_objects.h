#pragma once
// The objects service of the engine's host: finds page objects by name
// (pages::FindObject over the custom windows and the page list) and carries
// out what the object commands do to them: showing and hiding with a
// transition on screen, moving and resizing with one repaint of the old and
// the new place, restacking, enabling, focusing, refreshing, information
// and window handles.

#include "engine/services/objects.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace quarvel::objects {
class TQuarvelObj;
}

namespace quarvel::pages {
class TQVPageList;
}

namespace quarvel::shell {

struct PageObjectsEnvironment {
    // The page list being played; null when there is none (after clean-up).
    std::function<pages::TQVPageList*()> pages;
    // The page backgrounds of the open custom windows, in their list order.
    std::function<std::vector<QWidget*>()> customBackgrounds;
    // Animation players pause while an object appears or goes on screen.
    std::function<void()> suspendAnimations;
    std::function<void()> resumeAnimations;
    // Sleeps between transition steps (off in tests and benchmarks).
    bool pauses = true;
};

class PageObjects final : public engine::Objects {
public:
    explicit PageObjects(PageObjectsEnvironment environment);

    engine::ScriptObject* findObject(std::string_view name) override;
    void setObjectShown(engine::ScriptObject& object, bool shown, std::string_view effect,
                        int speed) override;
    void setObjectEnabled(engine::ScriptObject& object, bool enabled) override;
    void moveObject(engine::ScriptObject& object, int x, int y) override;
    void sizeObject(engine::ScriptObject& object, int width, int height) override;
    void objectToFront(engine::ScriptObject& object) override;
    void objectToBack(engine::ScriptObject& object) override;
    void focusObject(engine::ScriptObject& object) override;
    void refreshObject(engine::ScriptObject& object) override;
    std::string objectInfo(engine::ScriptObject& object, engine::ObjectInfo info) override;
    std::int64_t objectHandle(engine::ScriptObject& object) override;

private:
    // Where an object lives: the background it belongs to, the page's index
    // (-1 in a custom window) and the background the redraw goes through
    // (the custom window's, else the current page's); null when none.
    struct Place {
        QWidget* background = nullptr;
        int page = -1;
        QWidget* redraw = nullptr;
        bool onScreen = false;
    };
    Place placeOf(const objects::TQuarvelObj& object) const;
    // OM_PAGESHOWN (wParam 1, `area` in the redraw background's
    // coordinates) to that background and a master page shown on it.
    void broadcastRedrawn(const Place& place, const QRect& area) const;
    void changeGeometry(objects::TQuarvelObj& object, const Place& place,
                        const std::function<void()>& change);
    void call(const std::function<void()>& hook) const;

    PageObjectsEnvironment environment_;
};

} // namespace quarvel::shell
