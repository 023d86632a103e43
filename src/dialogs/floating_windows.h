#pragma once
// `TFloatingWindowForm`: the player's windows beside its main window. An
// image window shows one picture, a text window one text file with working
// links, and a custom window takes one page object (usually a group) off
// its page and gives it back, at its old place and stacking, when it
// closes. Each is known by its key (the file or the object name, any letter
// case); asking again for a key already shown brings its window forward.
//
// Headless, every window shown prints "window: CAPTION | WxH" (its client
// size).
//
// A browser window (a page a web browser object opens in a new window)
// takes `FloatingKind::Browser`: the web object creates its content and
// shows the window when it navigates; `OpenFloatingWindow` only makes and
// lists it.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::container {
class ImageCache;
}
namespace quarvel::objects {
class ObjectEventSink;
class TQuarvelObj;
} // namespace quarvel::objects
namespace quarvel::pages {
class TQVPageList;
class TQuarvelBackground;
} // namespace quarvel::pages

namespace quarvel::dialogs {

enum class FloatingKind { Image = 0, Text = 1, Browser = 2, Custom = 3 };
enum class FloatingBorder { None, Dialog, ToolWindow };

// Option bits.
inline constexpr int kFloatWordWrap = 1;
inline constexpr int kFloatExclusive = 2;
inline constexpr int kFloatNoCloseButton = 4;
inline constexpr int kFloatFixedPosition = 8;

// What the windows need of the running program.
struct FloatingEnvironment {
    QWidget* mainWindow = nullptr;
    pages::TQVPageList* pages = nullptr;
    objects::ObjectEventSink* sink = nullptr; // the objects' events (links)
    container::ImageCache* cache = nullptr;
    // The page rectangle's top-left on the screen, and the main window's
    // client area less its scroll position (FIXEDPOS windows).
    QPoint pageOrigin;
    QRect fixedArea;
    // Runs the subroutine of that label when the subroutine script has it.
    std::function<void(const std::string& label)> runSubroutine;
};

class TFloatingWindowForm final : public QWidget {
public:
    TFloatingWindowForm(FloatingEnvironment environment, FloatingKind kind, std::string key,
                        int options, QWidget* parent, Qt::WindowFlags flags);
    ~TFloatingWindowForm() override;

    FloatingKind kind() const { return kind_; }
    const std::string& key() const { return key_; }
    int options() const { return options_; }
    bool exclusive() const { return exclusive_; }
    // Custom windows: the page background holding the borrowed object.
    pages::TQuarvelBackground* customBackground() const { return customBackground_; }
    objects::TQuarvelObj* borrowed() const { return borrowed_; }

    // Takes `object` off its page into this window's background.
    void borrow(objects::TQuarvelObj& object, int originPage);
    void setClosedByName() { closedByName_ = true; }
    bool closedByName() const { return closedByName_; }
    // What fills the window and follows its size.
    void setContent(QWidget* content) { content_ = content; }
    // Posts a close once (closing from the window's own script is safe).
    void postClose();
    void markDropObject() { dropObject_ = true; }
    // Shows it modally until it closes (exclusive custom windows).
    void runExclusive();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void giveBack();

    FloatingEnvironment environment_;
    FloatingKind kind_;
    std::string key_;
    int options_ = 0;
    bool exclusive_ = false;
    bool closedByName_ = false;
    bool closeRequested_ = false;
    bool dropObject_ = false;
    bool closing_ = false;
    pages::TQuarvelBackground* customBackground_ = nullptr;
    QPointer<objects::TQuarvelObj> borrowed_;
    QPointer<QWidget> content_;
    QPointer<QWidget> originBackground_;
    int originPage_ = -1;
    QRect originGeometry_;
    bool originVisible_ = false;
    // The objects that stood above the borrowed one, bottom to top.
    std::vector<QPointer<QWidget>> originAbove_;
};

struct FloatingRequest {
    std::string title;
    std::string key;
    int x = -1;
    int y = -1;
    FloatingKind kind = FloatingKind::Image;
    FloatingBorder border = FloatingBorder::Dialog;
    int options = 0;
    int width = 0;
    int height = 0;
};

// The window, or nullptr: a custom window for an object on no page (then
// `opened` is false), or an exclusive window already closed again.
TFloatingWindowForm* OpenFloatingWindow(const FloatingEnvironment& environment,
                                        const FloatingRequest& request, bool* opened = nullptr);
TFloatingWindowForm* FindFloatingWindow(std::string_view key);
// Marks it closed by name and closes it; false when there is none.
bool CloseFloatingWindow(std::string_view key);
enum class FloatingGroup { All, AllButCustom, CustomOnly };
void CloseFloatingWindows(FloatingGroup group);
// The page backgrounds of the custom windows, in their list order.
std::vector<QWidget*> CustomBackgrounds();
// Borrowed objects of windows not closed by name are destroyed with them
// (the publication is switched without closing the windows).
void MarkCustomObjectsForDrop();
// Closes every window at once (the main window closes).
void DestroyFloatingWindows();

} // namespace quarvel::dialogs
