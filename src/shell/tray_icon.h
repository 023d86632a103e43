#pragma once
// `TKelTrayIcon`: the publication's icon in the desktop's notification area,
// with its tool tip (at most 64 bytes of the code page), click, double-click
// and right-click. Under --headless there is no notification area: the
// icon reports "tray: TOOLTIP" when it is shown and "tray: hidden" when it
// goes, on standard output.

#include <QIcon>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>

class QSystemTrayIcon;

namespace quarvel::shell {

inline constexpr std::size_t kTrayToolTipLimit = 64;

class TKelTrayIcon {
public:
    explicit TKelTrayIcon(bool headless);
    ~TKelTrayIcon(); // removes an active icon

    bool Active() const { return active_; }
    // Adds the icon to the notification area or removes it; `Active` follows
    // what the desktop did.
    void SetActive(bool active);
    void SetIcon(const QIcon& icon);
    // Bytes in the code page; longer tips keep their first 64 bytes.
    void SetToolTip(const std::string& tip);
    const std::string& ToolTip() const { return toolTip_; }

    int TaskIconID = 0;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(QPoint screenPosition)> OnRightClick;

private:
    bool headless_;
    bool active_ = false;
    QIcon icon_;
    std::string toolTip_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

} // namespace quarvel::shell
