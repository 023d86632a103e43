#pragma once
// `TQuarvelBackground`: the one child of every page. It fills the page
// rectangle (solid, gradient or wallpaper), paints silver outside it, and
// owns the page's objects.

#include "objects/page_surface.h"
#include "pages/background_fill.h"
#include "pubdef/value_decoding.h"

#include <QMouseEvent>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

namespace quarvel::pages {

class TQuarvelBackground : public QWidget, public objects::PageSurface {
public:
    explicit TQuarvelBackground(QWidget* parent);

    std::int32_t Color() const { return color_; }
    void setColor(std::int32_t color);
    std::int32_t GradientColor1() const { return gradient1_; }
    void setGradientColor1(std::int32_t color);
    std::int32_t GradientColor2() const { return gradient2_; }
    void setGradientColor2(std::int32_t color);
    GradientAngle Angle() const { return angle_; }
    void setGradientAngle(GradientAngle angle);
    BackgroundStyle Style() const { return style_; }
    void setBackgroundStyle(BackgroundStyle style);
    const std::string& WallpaperFile() const { return wallpaperFile_; }
    void setWallpaperFile(std::string file);
    WallpaperStyle Wallpaper() const { return wallpaperStyle_; }
    void setWallpaperStyle(WallpaperStyle style);

    const std::string& Effect() const { return effect_; }
    void setEffect(std::string effect) { effect_ = std::move(effect); }
    int EffectSpeed() const { return effectSpeed_; }
    void setEffectSpeed(int speed) { effectSpeed_ = speed; }
    bool ShowMasterPage() const { return showMasterPage_; }
    void setShowMasterPage(bool show) { showMasterPage_ = show; }
    const std::string& EnterAction() const { return enterAction_; }
    void setEnterAction(std::string action) { enterAction_ = std::move(action); }
    const std::string& ExitAction() const { return exitAction_; }
    void setExitAction(std::string action) { exitAction_ = std::move(action); }
    TQuarvelBackground* MasterPage() const { return masterPage_; }
    void setMasterPage(TQuarvelBackground* master) { masterPage_ = master; }

    // The page's palette (stored; realising it is a no-op on true-colour
    // displays).
    const pubdef::PageColorTable& Palette() const { return palette_; }
    void setPalette(const pubdef::PageColorTable& palette) { palette_ = palette; }

    QRect displayRect() const override { return displayRect_; }
    // The host of the page list this page belongs to (the do-nothing host
    // while it belongs to none).
    objects::ObjectHost& objectHost() const override;
    void SetDisplayRect(const QRect& rect); // repaints only when it changed

    // Paints the page into a foreign painter with its origin moved by
    // (dx, dy): the background, then the master page's visible objects when
    // shown, then this page's visible objects.
    void PaintCopy(QPainter& painter, int dx, int dy);
    bool PaintingCopy() const { return paintingCopy_; }

    // Fills the display rectangle and the silver strips outside it.
    void PaintBackground(QPainter& painter);

    std::function<void(QPainter&)> OnPaint;
    // The main window's handlers (it drags the window by its page).
    std::function<void(QMouseEvent&)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Tab and Shift+Tab follow the objects' TABORDER= values.
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t color_ = 0xFFFFFF;
    std::int32_t gradient1_ = 0xFF0000; // blue
    std::int32_t gradient2_ = 0x0000FF; // red
    GradientAngle angle_ = GradientAngle::G_Vert;
    BackgroundStyle style_ = BackgroundStyle::pbSolid;
    std::string wallpaperFile_;
    WallpaperStyle wallpaperStyle_ = WallpaperStyle::wsTile;
    std::string effect_;
    int effectSpeed_ = 5;
    bool showMasterPage_ = true;
    std::string enterAction_;
    std::string exitAction_;
    TQuarvelBackground* masterPage_ = nullptr;
    pubdef::PageColorTable palette_{};
    QRect displayRect_{0, 0, 640, 480};
    bool paintingCopy_ = false;
};

} // namespace quarvel::pages
