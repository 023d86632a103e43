/*
 * Keeps one version record for the whole process and turns version text into such a record. The
 * setter overwrites the record in place, so a reference obtained earlier shows the new values.
 */
#include "platform/windows_version.h"

#include <charconv>

namespace quarvel::platform {
namespace {

WindowsVersion& Presented() {
    static WindowsVersion version;
    return version;
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The number must use up the whole text: "5x" and "5 " fail.
    if (text.empty() || error != std::errc() || stop != end || value < 0 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string WindowsVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor);
}

const WindowsVersion& PresentedWindowsVersion() {
    return Presented();
}

void SetPresentedWindowsVersion(const WindowsVersion& version) {
    Presented() = version;
}

std::optional<WindowsVersion> ParseWindowsVersion(std::string_view text) {
    const auto firstDot = text.find('.');
    if (firstDot == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(firstDot + 1);
    const auto secondDot = rest.find('.');
    const auto major = Number(text.substr(0, firstDot));
    // Without a second dot, secondDot is npos and substr takes all of `rest`.
    const auto minor = Number(rest.substr(0, secondDot));
    if (!major || !minor) {
        return std::nullopt;
    }
    WindowsVersion version;
    version.major = *major;
    version.minor = *minor;
    // Replaces the struct's default of 2600, so "6.1" gives build 0.
    version.build = 0;
    if (secondDot != std::string_view::npos) {
        // A third dot stays in this text and makes Number fail.
        const auto build = Number(rest.substr(secondDot + 1));
        if (!build) {
            return std::nullopt;
        }
        version.build = *build;
    }
    return version;
}

} // namespace quarvel::platform
