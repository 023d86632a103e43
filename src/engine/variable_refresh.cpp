/*
 * Supplies the names to announce after a clock tick, a move or a resize. They are written
 * upper-cased in brackets, the form VariableStore::notify also sends. The returned views point
 * into constant tables and stay valid.
 */
#include "engine/variable_refresh.h"

#include <array>
#include <tuple>

namespace quarvel::engine {
namespace {

constexpr std::array<std::string_view, 5> kTime = {"[TIME]", "[TIME24]", "[HOUR]", "[MINUTE]",
                                                   "[SECOND]"};
constexpr std::array<std::string_view, 7> kDate = {
    "[DATESHORT]", "[DATELONG]", "[MONTH]", "[MONTHNUM]", "[DAY]", "[DAYNUM]", "[YEAR]"};
constexpr std::array<std::string_view, 2> kMoved = {"[WINDOWLEFT]", "[WINDOWTOP]"};
constexpr std::array<std::string_view, 5> kResized = {
    "[WINDOWWIDTH]", "[WINDOWHEIGHT]", "[CLIENTWIDTH]", "[CLIENTHEIGHT]", "[WINDOWSTATE]"};

auto TimeOfDay(const LocalDateTime& t) {
    // The tuple holds references, so `t` must outlive the comparison; hours are compared first,
    // then minutes, seconds and milliseconds.
    return std::tie(t.hour, t.minute, t.second, t.millisecond);
}

} // namespace

std::vector<std::string_view> ClockTickVariables(const LocalDateTime& previous,
                                                 const LocalDateTime& now) {
    std::vector<std::string_view> names(kTime.begin(), kTime.end());
    // From 23:59:59 to 00:00:00 the time of day gets smaller, which adds the date names; setting
    // the clock back within a day does so too.
    if (TimeOfDay(now) < TimeOfDay(previous)) {
        names.insert(names.end(), kDate.begin(), kDate.end());
    }
    return names;
}

std::span<const std::string_view> WindowMovedVariables() {
    return kMoved;
}
std::span<const std::string_view> WindowResizedVariables() {
    return kResized;
}

} // namespace quarvel::engine
