#pragma once
// The popups and floating windows scripts open, on the main window: page
// coordinates become screen positions from the page rectangle, pictures come
// from the image cache, and custom windows borrow objects from the pages.

#include "engine/services/popups.h"

#include <vector>

#include <QRect>

class QWidget;

namespace quarvel::engine {
class ScriptEngine;
}

namespace quarvel::dialogs {
struct FloatingEnvironment;
}

namespace quarvel::shell {

class TWorkForm;

class PopupService final : public engine::Popups {
public:
    PopupService(TWorkForm& form, engine::ScriptEngine& engine) : form_(form), engine_(engine) {}
    ~PopupService();
    PopupService(const PopupService&) = delete;
    PopupService& operator=(const PopupService&) = delete;

    void balloon(std::string_view text) override;
    void stickyNote(int x, int y, std::string_view text, int displayTime) override;
    engine::PopupImageResult popUpImage(int x, int y, std::string_view file, int displayTime,
                                        std::string_view effect, int effectSpeed) override;
    engine::MenuChoice popUpMenu(int x, int y, std::string_view items) override;
    void imageWindow(std::string_view title, int x, int y, std::string_view file) override;
    void textWindow(std::string_view title, int x, int y, int width, int height,
                    std::string_view file, bool wordWrap) override;
    engine::CustomWindowResult customWindow(std::string_view title, int x, int y,
                                            std::string_view objectName,
                                            std::string_view options) override;
    void closeWindow(std::string_view key) override;
    void closeCustomWindow(std::string_view key) override;

    // The page backgrounds of the custom windows (the object look-up).
    static std::vector<QWidget*> customBackgrounds();

private:
    // The page rectangle on the screen.
    QRect pageRect() const;
    dialogs::FloatingEnvironment floatingEnvironment() const;

    TWorkForm& form_;
    engine::ScriptEngine& engine_;
};

} // namespace quarvel::shell
