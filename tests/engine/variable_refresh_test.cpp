#include "engine/variable_refresh.h"

#include <gtest/gtest.h>

namespace quarvel::engine {
namespace {

TEST(ClockTickVariables, DateVariablesOnlyWhenTheDayChanged) {
    LocalDateTime evening{2026, 12, 22, 3, 23, 59, 59, 500};
    LocalDateTime later = evening;
    later.millisecond = 900;
    LocalDateTime nextDay{2026, 12, 23, 4, 0, 0, 0, 400};

    const std::vector<std::string_view> time{"[TIME]", "[TIME24]", "[HOUR]", "[MINUTE]",
                                             "[SECOND]"};
    EXPECT_EQ(ClockTickVariables(evening, later), time);
    EXPECT_EQ(ClockTickVariables(evening, evening), time);
    std::vector<std::string_view> both = time;
    for (std::string_view date :
         {"[DATESHORT]", "[DATELONG]", "[MONTH]", "[MONTHNUM]", "[DAY]", "[DAYNUM]", "[YEAR]"}) {
        both.push_back(date);
    }
    EXPECT_EQ(ClockTickVariables(evening, nextDay), both);
}

} // namespace
} // namespace quarvel::engine
