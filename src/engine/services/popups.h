#pragma once
// The popups scripts open beside the page (balloon, sticky note, picture,
// popup menu) and the floating windows (image, text and custom windows).
//
// Coordinates are pixels from the top-left corner of the current page's
// page rectangle; -1 on an axis centres (see each method).

#include <string>
#include <string_view>

namespace quarvel::engine {

// What a popup menu gave: the chosen item's number from 1 (0 when it was
// dismissed) and how many items the menu counted.
struct MenuChoice {
    int item = 0;
    int itemCount = 0;
};

// How the picture popup went.
enum class PopupImageResult { Shown, NotMeasured };

// How a custom window request went.
enum class CustomWindowResult { Opened, NoSuchObject };

class Popups {
public:
    // The speech balloon pointing at the mouse ("|" breaks lines); returns
    // once it was dismissed. Ignored while a balloon is open.
    virtual void balloon(std::string_view text) = 0;
    // The sticky note at x, y for `displayTime` ms (0 or below: until
    // dismissed; -1: returns at once). Ignored while a note is open.
    virtual void stickyNote(int x, int y, std::string_view text, int displayTime) = 0;
    // The picture popup; NotMeasured when the picture's size could not be
    // read (nothing is shown). A request while one is open counts as shown.
    virtual PopupImageResult popUpImage(int x, int y, std::string_view file, int displayTime,
                                        std::string_view effect, int effectSpeed) = 0;
    // The popup menu of the "|"-separated items ("-" a separator, "&" a key
    // letter); -1 centres on the main window's client area.
    virtual MenuChoice popUpMenu(int x, int y, std::string_view items) = 0;

    // The floating windows, each known by its key (file or object name, any
    // letter case); a key already shown brings its window forward.
    virtual void imageWindow(std::string_view title, int x, int y, std::string_view file) = 0;
    virtual void textWindow(std::string_view title, int x, int y, int width, int height,
                            std::string_view file, bool wordWrap) = 0;
    // Options are the upper-cased words FIXEDPOS, NOBORDER, TOOLWINDOW,
    // EXCLUSIVE, NOCLOSEBTN; an exclusive window returns when closed.
    virtual CustomWindowResult customWindow(std::string_view title, int x, int y,
                                            std::string_view objectName,
                                            std::string_view options) = 0;
    // Closes the window with that key (any kind); empty: every window but
    // the custom ones, and the find form.
    virtual void closeWindow(std::string_view key) = 0;
    // Closes the window with that key (any kind); empty: every custom window.
    virtual void closeCustomWindow(std::string_view key) = 0;

protected:
    ~Popups() = default;
};

} // namespace quarvel::engine
