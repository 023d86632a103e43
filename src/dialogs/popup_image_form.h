#pragma once
// `TPopUpImageForm`: a picture from the image cache in a popup, its
// transparent parts left out of the window when the effect is
// "Transparent".

#include "dialogs/popup_palette.h"

#include <string>

namespace quarvel::container {
class ImageCache;
}

namespace quarvel::dialogs {

class TPopUpImageForm final : public TPopUpPalette {
public:
    TPopUpImageForm(QWidget* owner, container::ImageCache& cache, std::string file, QSize size,
                    bool transparent);
    QString headlessLine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void popupKey(QKeyEvent&) override { endPopup(PopupResult::Ok); }

private:
    container::ImageCache& cache_;
    std::string file_;
    bool transparent_ = false;
};

// `ShowPopUpImage`: false when the picture's size cannot be read (nothing
// shown). A request while a picture popup is open counts as shown.
bool ShowPopUpImage(QWidget* owner, container::ImageCache& cache, const QRect& page, int x, int y,
                    int displayTime, const QString& effect, const std::string& file);

} // namespace quarvel::dialogs
