#pragma once
// While a publication runs in one of the screen-saver modes, the desktop's
// own screen saver is held off: org.freedesktop.ScreenSaver.Inhibit on the
// session bus, given back with UnInhibit. Without a session bus or such a
// service nothing happens.

#include <QString>
#include <cstdint>
#include <optional>

namespace quarvel::shell {

class ScreenSaverInhibit {
public:
    ScreenSaverInhibit(const QString& application, const QString& reason);
    ~ScreenSaverInhibit();
    ScreenSaverInhibit(const ScreenSaverInhibit&) = delete;
    ScreenSaverInhibit& operator=(const ScreenSaverInhibit&) = delete;

private:
    std::optional<std::uint32_t> cookie_;
};

} // namespace quarvel::shell
