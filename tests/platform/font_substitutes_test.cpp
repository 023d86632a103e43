// Windows font names and the installed fonts that stand in for them.
#include "platform/font_substitutes.h"

#include <gtest/gtest.h>

namespace quarvel::platform {
namespace {

TEST(FontSubstitutes, WindowsNamesMapToInstalledFontsWithoutRegardToCase) {
    struct Case {
        const char* windows;
        const char* installed;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"COURIER NEW", "Liberation Mono"},
        {"Symbol", "Standard Symbols PS"},
        {"Wingdings", "D050000L"},
        {"My Own Font", "My Own Font"}, // the publication's own fonts stay as named
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstalledFontFamily(c.windows), c.installed) << c.windows;
    }
}

} // namespace
} // namespace quarvel::platform
