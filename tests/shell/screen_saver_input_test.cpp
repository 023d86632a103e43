#include "shell/screen_saver_input.h"

#include <gtest/gtest.h>

namespace quarvel::shell {
namespace {

// The first move sets the square (x - 1 .. x, y - 1 .. y); a move ends the
// run once the pointer is outside it.
TEST(MouseExitSquare, EndsOnlyOutsideTheSquareAroundTheFirstMove) {
    struct Case {
        QPoint to;
        bool ends;
    };
    const Case cases[] = {
        {{100, 100}, false}, {{99, 99}, false},  {{99, 100}, false}, {{100, 99}, false},
        {{101, 100}, true},  {{100, 101}, true}, {{98, 99}, true},   {{99, 98}, true},
    };
    for (const Case& c : cases) {
        MouseExitSquare square;
        ASSERT_FALSE(square.moveEnds({100, 100}));
        EXPECT_EQ(square.moveEnds(c.to), c.ends) << c.to.x() << "," << c.to.y();
    }
}

} // namespace
} // namespace quarvel::shell
