#pragma once
// The main window: its geometry, state and caption, its close, and the
// mouse pointer over its page area.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quarvel::engine {

// Sizes and positions of the main window, in screen pixels.
enum class WindowMetric {
    Left,
    Top,
    Width,
    Height,
    ClientWidth,
    ClientHeight,
    PageAreaWidth,  // [PubWidth]
    PageAreaHeight, // [PubHeight]
};

enum class WindowState { Normal, Minimized, Maximized };

class MainWindow {
public:
    virtual int windowMetric(WindowMetric metric) = 0;
    // Left and Top also become the position the window code remembers; the
    // page-area sizes re-lay every page and notify them of the new layout.
    virtual void setWindowMetric(WindowMetric metric, int value) = 0;
    virtual WindowState windowState() = 0;
    virtual void setWindowState(WindowState state) = 0;
    virtual std::string windowCaption() = 0;
    virtual void setWindowCaption(std::string_view caption) = 0;
    virtual std::int64_t windowHandle() = 0;
    // The ordinary close of the main window; its vetoes may still refuse it.
    virtual void closeMainWindow() = 0;

    // The mouse pointer in the page area's client coordinates.
    virtual std::optional<std::pair<int, int>> pointerPosition() = 0;
    virtual void setPointerPosition(int x, int y) = 0;
    // Left button down and, 100 ms later, up at the pointer, sent to the
    // window under it; nothing when there is none.
    virtual void clickAtPointer() = 0;

protected:
    ~MainWindow() = default;
};

} // namespace quarvel::engine
