/*
 * Carries out the script's object commands on the Qt widgets behind the page objects. Commands
 * that alter the picture first ask placeOf which background the object belongs to and whether it
 * is on screen. If it is, the animations are suspended, the change is made, the redrawn area is
 * broadcast and the animations resume; off screen, showing or hiding just sets the widget's state.
 * Page list and custom windows are asked for through the environment's hooks at each use, because
 * the list can be gone after clean-up.
 */
#include "shell/page_objects.h"

#include "engine/integer_text.h"
#include "objects/group.h"
#include "objects/object_messages.h"
#include "objects/quarvel_obj.h"
#include "objects/shapes.h"
#include "pages/find_object.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"
#include "pages/transition_overlay.h"
#include "pages/transitions.h"

#include <string>

namespace quarvel::shell {
namespace {

using objects::TQuarvelObj;

// The cast is to a reference, so an object of another type raises std::bad_cast rather than giving
// a null pointer.
TQuarvelObj& Object(engine::ScriptObject& object) {
    // Every ScriptObject the service hands out is a page object.
    return dynamic_cast<TQuarvelObj&>(object);
}

// The control's own visibility, whether or not its page is shown: hidden
// only when hidden on purpose (VISIBLE=No, HideObject, a timer).
bool ControlVisible(const QWidget& widget) {
    // isHidden() is also true for a widget that has not been shown yet, and isVisible() is false
    // on a page that is not shown, so the explicit flag has to decide.
    return !(widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// The control's own enabled state (a disabled group's objects are
// disabled one by one).
bool ControlEnabled(const QWidget& widget) {
    // isEnabled() would also be false because of a disabled parent; this attribute records the
    // widget's own setting.
    return !widget.testAttribute(Qt::WA_ForceDisabled);
}

objects::TQuarvelLine* AsLine(TQuarvelObj& object) {
    return object.ObjType() == objects::ObjectType::Line
               ? static_cast<objects::TQuarvelLine*>(&object)
               : nullptr;
}

std::string Boolean(bool value) {
    return value ? "TRUE" : "FALSE";
}

// An effect given by its number plays as the effect of that name.
std::string EffectName(std::string_view effect) {
    // One or two digits count as a number, such as "7" or "12". "123", or a number that has no
    // effect name, is returned as it came.
    if (!effect.empty() && effect.find_first_not_of("0123456789") == std::string_view::npos &&
        effect.size() <= 2) {
        if (std::string_view name = pages::EffectName(engine::ReadInteger(effect)); !name.empty()) {
            return std::string(name);
        }
    }
    return std::string(effect);
}

// Both pictures of a transition are taken here, so they share one pixel format and, for the same
// area, one size.
QImage Grab(QWidget& container, const QRect& area) {
    return container.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

PageObjects::PageObjects(PageObjectsEnvironment environment)
    : environment_(std::move(environment)) {}

void PageObjects::call(const std::function<void()>& hook) const {
    if (hook) {
        hook();
    }
}

engine::ScriptObject* PageObjects::findObject(std::string_view name) {
    pages::TQVPageList* list = environment_.pages ? environment_.pages() : nullptr;
    if (list == nullptr) {
        return nullptr;
    }
    const std::vector<QWidget*> custom =
        environment_.customBackgrounds ? environment_.customBackgrounds() : std::vector<QWidget*>();
    return pages::FindObject(*list, custom, name).object;
}

// Climbs to the nearest page surface and then searches the page list for it. With no surface the
// place stays empty and off screen; a surface that is not in the list is taken for a custom
// window's and keeps page -1.
PageObjects::Place PageObjects::placeOf(const TQuarvelObj& object) const {
    Place place;
    for (QWidget* w = object.parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (dynamic_cast<objects::PageSurface*>(w) != nullptr) {
            place.background = w; // the nearest: a shared master page's own
            break;
        }
    }
    if (place.background == nullptr) {
        return place;
    }
    pages::TQVPageList* list = environment_.pages ? environment_.pages() : nullptr;
    if (list != nullptr) {
        for (int i = 0; i < list->PageCount(); ++i) {
            if (list->Page(i)->Background() == place.background) {
                place.page = i;
                break;
            }
        }
    }
    if (place.page < 0) {
        // A custom window's background: always on screen.
        place.redraw = place.background;
        place.onScreen = true;
        return place;
    }
    const int current = list->PageIndex();
    pages::TQVPage* page = list->Page(current);
    pages::TQuarvelBackground* shown = page != nullptr ? page->Background() : nullptr;
    // This is the current page's background even when the object lives on another page, so it need
    // not be an ancestor of the object.
    place.redraw = shown;
    // With page 3 current, an object of page 0 is on screen only while page 3 shows the master and
    // the master's background is a child of page 3's background.
    place.onScreen =
        shown != nullptr &&
        (place.page == current || (place.page == 0 && current > 0 && shown->ShowMasterPage() &&
                                   place.background->parentWidget() == shown));
    return place;
}

void PageObjects::broadcastRedrawn(const Place& place, const QRect& area) const {
    objects::ObjectMessage message;
    message.id = objects::OM_PAGESHOWN;
    message.wParam = 1;
    message.rect = area;
    objects::BroadcastObjectMessage(place.redraw, message);
    if (place.page >= 0) {
        // A page index of 0 or more means placeOf found a page list, so the hook is set. A custom
        // window has no master page to tell.
        pages::TQVPageList* list = environment_.pages();
        auto* shown = dynamic_cast<pages::TQuarvelBackground*>(place.redraw);
        pages::TQuarvelBackground* master = list->Page(0)->Background();
        // When page 0 is itself the current page, master and shown are the same and the message
        // has already been sent.
        if (shown != nullptr && master != nullptr && master != shown &&
            master->parentWidget() == shown) {
            objects::BroadcastObjectMessage(master, message);
        }
    }
}

void PageObjects::setObjectShown(engine::ScriptObject& target, bool shown, std::string_view effect,
                                 int speed) {
    TQuarvelObj& object = Object(target);
    if (object.NeverShown()) {
        return;
    }
    const Place place = placeOf(object);
    // Nothing can be seen of the change, so it needs no effect, broadcast or pause of the
    // animations.
    if (!place.onScreen || place.redraw == nullptr || !place.redraw->isVisible()) {
        object.setVisible(shown);
        return;
    }
    // The early returns lie above this call, so a suspend here is paired with the resume at the
    // end.
    call(environment_.suspendAnimations);
    QWidget& container = *place.redraw;
    // Clipped to the part that shows: a 100 by 50 object at (-20, 10) gives the area (0, 10, 80,
    // 50).
    const QRect area =
        QRect(object.mapTo(&container, QPoint(0, 0)), object.size()).intersected(container.rect());
    const std::string name = EffectName(effect);
    if (area.isEmpty() || pages::IsPlainCopy(name)) {
        object.setVisible(shown);
    } else {
        // The screen as it is, then the page as it will be once the object
        // has appeared or gone; the effect plays from one to the other.
        QImage screen = Grab(container, area);
        object.setVisible(shown);
        // grab() renders the widgets into a picture instead of reading the display, so the new
        // state can be captured before the effect brings it on.
        const QImage after = Grab(container, area);
        pages::PlayTransitionOver(container, area, screen, after, name, speed, environment_.pauses);
    }
    // Brings the area to its final state, with or without an effect, before the objects hear that
    // it was redrawn.
    container.repaint(area);
    broadcastRedrawn(place, area);
    object.objectMessage({.id = objects::OM_LAYOUTCHANGED});
    call(environment_.resumeAnimations);
}

void PageObjects::setObjectEnabled(engine::ScriptObject& target, bool enabled) {
    TQuarvelObj& object = Object(target);
    object.setEnabled(enabled);
    if (object.ObjType() == objects::ObjectType::Group) {
        // A group gives every object in it its own state.
        for (QObject* child : object.children()) {
            if (TQuarvelObj* inner = objects::AsPageObject(child)) {
                inner->setEnabled(enabled);
            }
        }
    }
    object.update();
}

// Measures the object before and after the change and broadcasts the rectangle around both. A 100
// by 50 object moved from (10, 10) to (200, 10) gives (10, 10, 290, 50). The object itself is told
// of its new layout even when it is off screen.
void PageObjects::changeGeometry(TQuarvelObj& object, const Place& place,
                                 const std::function<void()>& change) {
    call(environment_.suspendAnimations);
    QWidget* container = place.redraw;
    // mapTo needs an ancestor, and an object of a page not shown does not lie inside the redraw
    // background.
    const bool mapped = container != nullptr && container->isAncestorOf(&object);
    const QRect before =
        mapped ? QRect(object.mapTo(container, QPoint(0, 0)), object.size()) : QRect();
    // Qt repaints the old and the new place together at the next paint.
    change();
    if (mapped && place.onScreen) {
        const QRect after = QRect(object.mapTo(container, QPoint(0, 0)), object.size());
        broadcastRedrawn(place, before.united(after));
    }
    object.objectMessage({.id = objects::OM_LAYOUTCHANGED});
    call(environment_.resumeAnimations);
}

void PageObjects::moveObject(engine::ScriptObject& target, int x, int y) {
    TQuarvelObj& object = Object(target);
    if (object.NeverShown()) {
        return;
    }
    const Place place = placeOf(object);
    if (place.page >= 0) {
        // Page coordinates count from the page area's corner.
        if (auto* surface = dynamic_cast<objects::PageSurface*>(place.background)) {
            x += surface->displayRect().left();
            y += surface->displayRect().top();
        }
    }
    // Clamped after the page corner is added, so the sum is what stays in range.
    const QPoint corner(objects::ClampCoordinate(x), objects::ClampCoordinate(y));
    changeGeometry(object, place, [&] {
        if (auto* line = AsLine(object)) {
            // The line's window goes to (X - LineWidth, Y - LineWidth); its
            // end points go with it.
            const QPoint shift =
                corner - QPoint(line->LineWidth(), line->LineWidth()) - line->pos();
            line->SetEndPoints(line->P1() + shift, line->P2() + shift);
            return;
        }
        // The group offset comes off here because move() counts from the parent; objectInfo adds
        // it back where it reports pos().
        object.move(corner - object.GroupOffset());
    });
}

void PageObjects::sizeObject(engine::ScriptObject& target, int width, int height) {
    TQuarvelObj& object = Object(target);
    if (object.NeverShown()) {
        return;
    }
    // A negative size becomes 0.
    const int w = std::max(0, objects::ClampCoordinate(width));
    const int h = std::max(0, objects::ClampCoordinate(height));
    changeGeometry(object, placeOf(object), [&] {
        if (auto* line = AsLine(object)) {
            // The box of the end points keeps its corner; each end keeps
            // the corner it lies at.
            const int left = line->x() + line->LineWidth();
            const int top = line->y() + line->LineWidth();
            line->SetLineBox(left, top, left + w, top + h);
            return;
        }
        object.resize(w, h);
    });
}

void PageObjects::objectToFront(engine::ScriptObject& target) {
    Object(target).raise();
}

void PageObjects::objectToBack(engine::ScriptObject& target) {
    TQuarvelObj& object = Object(target);
    object.lower();
    // A master page shown on this page stays behind the page's own objects.
    pages::TQVPageList* list = environment_.pages ? environment_.pages() : nullptr;
    if (list == nullptr || list->Page(0) == nullptr) {
        return;
    }
    pages::TQuarvelBackground* master = list->Page(0)->Background();
    // The master is lowered after the object and so ends up beneath it. This applies just when
    // both have the same parent.
    if (master != nullptr && master->parentWidget() == object.parentWidget()) {
        master->lower();
    }
}

void PageObjects::focusObject(engine::ScriptObject& target) {
    TQuarvelObj& object = Object(target);
    // Keyboard input goes to the active window, so the object's window is activated before the
    // object takes the focus.
    if (QWidget* holder = object.window()) {
        holder->activateWindow();
    }
    object.focusObject();
}

void PageObjects::refreshObject(engine::ScriptObject& target) {
    Object(target).refreshObject();
}

std::string PageObjects::objectInfo(engine::ScriptObject& target, engine::ObjectInfo info) {
    using engine::ObjectInfo;
    TQuarvelObj& object = Object(target);
    // Zero for anything but a line, so the sums below leave other objects' figures unchanged.
    const int lineWidth = AsLine(object) != nullptr ? object.LineWidth() : 0;
    // Worked out on demand, since only Left and Top need the search for the object's place.
    auto corner = [&]() -> QPoint {
        const Place place = placeOf(object);
        pages::TQVPageList* list = environment_.pages ? environment_.pages() : nullptr;
        if (place.page < 0 && place.background != nullptr &&
            object.parentWidget() == place.background) {
            // The object a custom window was opened for: the window's place
            // in the main window's client area.
            QWidget* custom = place.background->window();
            // A top-level window's geometry is in screen coordinates, hence the mapping; without a
            // main window the screen position itself is reported.
            QWidget* main = list != nullptr ? list->window() : nullptr;
            return main != nullptr ? main->mapFromGlobal(custom->geometry().topLeft())
                                   : custom->geometry().topLeft();
        }
        // Counted from the page list's corner, with the line width added to get from a line's
        // window to its box.
        if (list != nullptr && list->isAncestorOf(&object)) {
            return object.mapTo(list, QPoint(lineWidth, lineWidth));
        }
        return object.pos() + object.GroupOffset() + QPoint(lineWidth, lineWidth);
    };
    switch (info) {
    case ObjectInfo::Visible:
        return Boolean(ControlVisible(object));
    case ObjectInfo::Enabled:
        return Boolean(ControlEnabled(object));
    case ObjectInfo::Left:
        return std::to_string(corner().x());
    case ObjectInfo::Top:
        return std::to_string(corner().y());
    case ObjectInfo::Width:
        // A line's window has a margin of one line width on each side: 84 pixels wide with line
        // width 2 reports 80.
        return std::to_string(object.width() - 2 * lineWidth);
    case ObjectInfo::Height:
        return std::to_string(object.height() - 2 * lineWidth);
    default:
        return object.commandInfo(info);
    }
}

std::int64_t PageObjects::objectHandle(engine::ScriptObject& target) {
    return Object(target).objectHandle();
}

} // namespace quarvel::shell
