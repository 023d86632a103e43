#include "platform/wait_cursor.h"

#include <gtest/gtest.h>
#include <string>

namespace quarvel::platform {
namespace {

// What the cursor went through: '+' shown, '-' restored.
TEST(WaitCursor, ShowsOnceAndRestoresOnlyWhatItShowed) {
    std::string seen;
    const auto watch = [&seen](bool shown) { seen += shown ? '+' : '-'; };
    {
        WaitCursor now(WaitCursor::When::Now, watch);
        now.show(); // already shown
    }
    EXPECT_EQ(seen, "+-");
    seen.clear();
    {
        const WaitCursor later(WaitCursor::When::Later, watch); // the task stayed short
    }
    EXPECT_EQ(seen, "");
    {
        WaitCursor later(WaitCursor::When::Later, watch);
        later.show();
        later.show();
    }
    EXPECT_EQ(seen, "+-");
}

TEST(WaitCursor, DoesNothingWithoutAGuiApplication) {
    const WaitCursor cursor; // the application's cursor: no application here
    ShowWaitCursor(false);   // nor does a restore without one
    SUCCEED();
}

} // namespace
} // namespace quarvel::platform
