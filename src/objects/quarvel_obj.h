#pragma once
// `TQuarvelObj`: the base of every page object. It owns what all objects
// share: position and size, `Txt`, the font, the outline and the fill, the
// visible and enabled states, the hint, the drawing of a plain outlined and
// filled shape, the object messages and the hand-off of events.
//
// A class declares in its constructor which key groups it accepts
// (`acceptKeys`), how it takes the keyboard focus (`setTabStopRule`) and its
// drawing mode; the base then applies those keys and gives the reactions
// they bring (a caption's repaint on a variable change, the tab stop after
// OM_START and OM_LAYOUTCHANGED). The class's own `applyOwnKey` and
// `objectMessage` hold only what is its own.
//
// Setters compare with the old value and do nothing when it is unchanged;
// otherwise they store it and repaint. Anything not painted shows what lies
// beneath the object on its page (Qt composes siblings back to front), so a
// transparent object always shows the real page content under it.

#include "engine/services/objects.h"
#include "objects/key_groups.h"
#include "objects/object_events.h"
#include "objects/object_messages.h"
#include "objects/object_type.h"
#include "objects/shape_painter.h"
#include "pubdef/key_line.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::objects {

// Coordinates and sizes from a publication are kept within this range so
// that edge arithmetic (left + width and the like) cannot overflow.
inline constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 24;
inline int ClampCoordinate(std::int64_t value) {
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

struct ObjectFont {
    std::string name = "MS Sans Serif";
    std::int32_t size = 8;  // points; captions are drawn at 96 dpi
    std::int32_t style = 0; // bold 1, italic 2, underline 4, strike-out 8
    std::int32_t color = 0;
    std::int32_t charset = 1;
    bool operator==(const ObjectFont&) const = default;
};

class ObjectHost;

// When an object is a tab stop: never (the default), when it lies on the
// visible page, or in addition only while SHOWMARQUEE= is on.
enum class TabStopRule { Never, OnPage, OnPageWithMarquee };

class TQuarvelObj : public QWidget, public engine::ScriptObject {
public:
    explicit TQuarvelObj(QWidget* parent);
    ~TQuarvelObj() override;

    // Identity.
    ObjectType ObjType() const { return objType_; }
    void setObjType(ObjectType type) { objType_ = type; }
    const std::string& Name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int objectTypeNumber() const override { return ObjectTypeNumber(objType_); }

    // Published properties.
    const std::string& Txt() const { return txt_; }
    virtual void setTxt(std::string text);
    const ObjectFont& Font() const { return font_; }
    void setFont(const ObjectFont& font);
    bool VisibleState() const { return visibleState_; }
    void setVisibleState(bool visible);
    bool EnabledState() const { return enabledState_; }
    void setEnabledState(bool enabled);
    std::int32_t LineWidth() const { return lineWidth_; }
    void setLineWidth(std::int32_t width);
    std::int32_t LineColor() const { return lineColor_; }
    void setLineColor(std::int32_t color);
    PenStyle LineStyle() const { return lineStyle_; }
    // Values outside 0..7 are ignored (returns false).
    bool setLineStyle(int style);
    std::int32_t FillColor() const { return fillColor_; }
    void setFillColor(std::int32_t color);
    int FillPattern() const { return fillPattern_; }
    void setFillPattern(int pattern); // stored as a byte
    bool Transparent() const { return transparent_; }
    void setTransparent(bool transparent);

    const std::string& Hint() const { return hint_; }
    void setHint(std::string hint) { hint_ = std::move(hint); }
    int TabOrder() const { return tabOrder_; }
    void setTabOrder(int order) { tabOrder_ = static_cast<std::int16_t>(order); }
    const std::string& EnterAction() const { return enterAction_; }
    const std::string& ExitAction() const { return exitAction_; }
    // OBJACTION= (classes name it after what runs it: ClickAction, ChangeAction, …).
    const std::string& MainAction() const { return mainAction_; }
    int HotKey() const { return hotKey_; }                  // KEY=; 0 for none
    const std::string& VarName() const { return varName_; } // VARNAME=, with brackets
    KeyGroups AcceptedKeys() const { return acceptedKeys_; }

    // The running program as the page this object lives on sees it; a
    // do-nothing host while the object is on no page.
    ObjectHost& Host() const;
    // Timers are never seen, whatever page they are on.
    bool NeverShown() const { return neverShown_; }

    // Drawing mode: the page paints behind a ParentDrawn object.
    bool ParentDrawn() const { return parentDrawn_; }
    bool FixedDrawMode() const { return fixedDrawMode_; }

    // Set by the loader while the object's keys are read; setters may defer
    // visual work while it is set.
    bool BeingRead() const { return beingRead_; }
    virtual void setBeingRead(bool reading);

    // Applies one key of the object's block; false when the class does not
    // take it (the key is then ignored). The class's own keys come first,
    // then the groups it accepts, then the keys every object has.
    bool applyKey(const pubdef::KeyLine& line);

    // Events.
    void setEventSink(ObjectEventSink* sink) { sink_ = sink; }
    void setWiring(const EventWiring& wiring) { wiring_ = wiring; }
    void wireEvent(ObjectEvent event, ActionHandler handler);
    ActionHandler wiredHandler(ObjectEvent event) const;
    void raiseEvent(ObjectEvent event, std::string_view argument = {});
    // OM_DEFERREDEVENT: queued to this object, raised after the current
    // event has been handled.
    void postDeferredEvent(int code);
    // The action text a handler runs for this object (null: none).
    virtual const std::string* actionText(ActionHandler handler) const;

    // Object messages; a non-zero result stops a broadcast. The base gives
    // the reactions of the accepted key groups and the tab-stop rule; a
    // class handles its own messages and passes the rest on to its base.
    virtual int objectMessage(const ObjectMessage& message);
    // Variable notices (OM_VARIABLECHANGED): appends the names (upper case,
    // without brackets) of the variables this object acts on, so that the
    // player sends no notice that nobody acts on. The base names those its
    // caption shows (objects with a caption); a class that acts on more
    // names them too (and calls VariableWatchChanged() when that changes).
    virtual void watchedVariables(std::vector<std::string>& upperNames) const;

    // What the object commands ask of the class; the defaults are the
    // answers of a class with nothing of its own to say.
    // GetObjectInfo's class items (FileName, SelectedText, CursorPosition,
    // ImageWidth, ImageHeight, MediaLength): empty, "0" for MediaLength.
    virtual std::string commandInfo(engine::ObjectInfo info) const;
    // RefreshObject: the main window repaints.
    virtual void refreshObject();
    // FocusObject: the object takes the focus when it is visible and a tab
    // stop; classes with an inner control give it to that control.
    virtual void focusObject();
    // GetObjectHandle: the object's own window (made native on first
    // asking); 0 for objects that are never seen.
    virtual std::int64_t objectHandle();

    // Placement on the page.
    QPoint GroupOffset() const;
    QPoint PagePosition(QWidget** background = nullptr) const;
    QWidget* PageBackground() const;
    bool IsOnPage() const;

    // Drawing (public so a page can compose its objects off screen).
    virtual void PaintObject(QPainter& painter);
    virtual void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill);
    // The pen the outline properties select.
    Pen OutlinePen() const;

protected:
    void acceptKeys(KeyGroups groups) { acceptedKeys_ = acceptedKeys_ | groups; }
    // The class's own keys; true when taken. Chain to the base class's.
    virtual bool applyOwnKey(const pubdef::KeyLine& line) { return false; }

    void setTabStopRule(TabStopRule rule) { tabStopRule_ = rule; }
    // Makes the object a tab stop or not; classes whose focus goes to an
    // inner control pass it on.
    virtual void applyTabStop(bool tabStop);
    // The reaction of a caption: repaint when the object is visible and its
    // caption shows the changed variable. True when it repainted.
    bool RepaintIfCaptionShows(const ObjectMessage& message);
    void setNeverShown();

    virtual void FillChanged() {}
    virtual void LineChanged() {}
    // The class's own content, painted over the shape.
    virtual void paintContent(QPainter& painter) {}
    // What OM_DEFERREDEVENT codes raise; the base knows 0 to 2.
    virtual void deferredEvent(int code);

    void setDrawMode(bool parentDrawn, bool fixed);
    // X=, Y=, W=, H= read while the object is being read are applied at once
    // when reading ends; a class that places itself drops them first.
    void discardPendingGeometry() { geometryPending_ = false; }
    void setClickable(bool clickable);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void recomputeParentDrawn();
    void geometryKey(pubdef::Key key, std::int32_t value);
    bool applyGroupKey(const pubdef::KeyLine& line);
    bool applyFontKey(const pubdef::KeyLine& line);
    bool applyCommonKey(const pubdef::KeyLine& line);

    ObjectType objType_{};
    std::string name_;
    std::string txt_;
    ObjectFont font_;
    bool visibleState_ = true;
    bool enabledState_ = true;
    std::int32_t lineWidth_ = 1;
    std::int32_t lineColor_ = 0;
    PenStyle lineStyle_ = PenStyle::Solid;
    std::int32_t fillColor_;
    int fillPattern_ = 0;
    bool transparent_ = false;
    std::string hint_;
    std::int16_t tabOrder_ = 0;
    KeyGroups acceptedKeys_;
    std::string enterAction_;
    std::string exitAction_;
    std::string mainAction_;
    int hotKey_ = 0;
    std::string varName_;
    TabStopRule tabStopRule_ = TabStopRule::Never;
    bool neverShown_ = false;
    bool parentDrawn_ = false;
    bool fixedDrawMode_ = false;
    bool beingRead_ = false;
    bool geometryPending_ = false;
    QRect pendingGeometry_;
    bool clickable_ = false;
    ObjectEventSink* sink_ = nullptr;
    EventWiring wiring_{};
};

// `object` as a page object, nullptr when it is another kind of object.
// Broadcasts and look-ups by name test every child of a page; this answers
// from the set of live page objects, far cheaper than a dynamic_cast.
TQuarvelObj* AsPageObject(QObject* object);

// The window handle of `widget`, giving it a native window of its own
// (not its ancestors or neighbours) on first asking.
std::int64_t NativeHandle(QWidget& widget);

} // namespace quarvel::objects
