#pragma once
// `TPopUpBalloonForm`: the speech balloon pointing at a point of the screen,
// its body and stem also its window's shape.

#include "dialogs/popup_geometry.h"
#include "dialogs/popup_palette.h"

namespace quarvel::dialogs {

class TPopUpBalloonForm final : public TPopUpPalette {
public:
    static constexpr int kXOffset = 8;
    static constexpr int kYOffset = 8;
    static constexpr int kStemSize = 16;
    static constexpr int kStemWidth = 4;
    static constexpr int kCornerSize = 16;

    TPopUpBalloonForm(QWidget* owner, const QString& text);
    // Sizes and places the balloon pointing at `tip`.
    void pointAt(QPoint tip);
    const BalloonPlacement& placement() const { return placement_; }
    QString headlessLine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void popupKey(QKeyEvent&) override { endPopup(PopupResult::Ok); }

private:
    QPainterPath outline() const;
    QRect textRect() const;

    QString text_;
    BalloonPlacement placement_;
};

// `ShowBalloon`: the balloon at `tip` (screen), returning once dismissed;
// ignored while a balloon is open.
void ShowBalloon(QWidget* owner, QPoint tip, const QString& text);

} // namespace quarvel::dialogs
