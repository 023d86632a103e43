// Where popups go, the menu's item rules and the file-box filters.
#include "dialogs/file_boxes.h"
#include "dialogs/popup_geometry.h"

#include <gtest/gtest.h>

namespace quarvel::dialogs {
namespace {

// Checks placement, menu and filter functions that work on plain values, so no window is opened.
// The placement tests share this 800 by 800 screen, whose edges push popups back inside. The menu
// tests use item indexes counted from 0, with -1 for no item, unlike the script commands, where
// items count from 1.
const QRect kScreen(0, 0, 800, 800);

TEST(PopupGeometry, BalloonSitsAboveTheTipOrBelowItNearTheTop) {
    const BalloonPlacement above = PlaceBalloon({400, 400}, {100, 50}, kScreen);
    EXPECT_EQ(above.stem, StemSide::Bottom);
    // The balloon is centred on the tip and ends at it: 400 - 100 / 2 and 400 - 50 both give 350.
    EXPECT_EQ(above.topLeft, QPoint(350, 350));
    EXPECT_EQ(above.stemOffset, 0);

    // Above this tip the balloon would start at 10 - 50 = -40, off the screen, so it hangs below.
    const BalloonPlacement below = PlaceBalloon({400, 10}, {100, 50}, kScreen);
    EXPECT_EQ(below.stem, StemSide::Top);
    EXPECT_EQ(below.topLeft.y(), 10);
}

TEST(PopupGeometry, BalloonPushedSidewaysStillPointsAtTheTip) {
    const BalloonPlacement right = PlaceBalloon({795, 400}, {100, 50}, kScreen);
    EXPECT_EQ(right.topLeft.x(), 700);
    // The offset is measured from the balloon's middle: 45 to the right here, and -47 for the left
    // case below.
    EXPECT_EQ(right.stemOffset, 795 - 700 - 50);
    const BalloonPlacement left = PlaceBalloon({3, 400}, {100, 50}, kScreen);
    EXPECT_EQ(left.topLeft.x(), 0);
    EXPECT_EQ(left.stemOffset, 3 - 50);
}

TEST(PopupGeometry, PopupsInThePageCentreOnMinusOneAndStayOnScreen) {
    const QRect page(100, 100, 400, 300);
    // Each -1 centres its own axis: 100 + (400 - 100) / 2 = 250 and 100 + (300 - 50) / 2 = 225.
    // Other values count from the page's corner.
    EXPECT_EQ(PlaceInPage(-1, -1, {100, 50}, page, kScreen), QPoint(250, 225));
    EXPECT_EQ(PlaceInPage(10, -1, {100, 50}, page, kScreen), QPoint(110, 225));
    EXPECT_EQ(PlaceInPage(750, 750, {100, 50}, page, kScreen), QPoint(700, 750));
    EXPECT_EQ(KeepInScreen({780, 790}, {100, 50}, kScreen), QPoint(700, 750));
}

TEST(PopupGeometry, MenuItemsSplitAtBarsAndBreaks) {
    EXPECT_EQ(SplitMenuItems("A|-|B"), (QStringList{"A", "-", "B"}));
    EXPECT_EQ(SplitMenuItems("A\r\nB|"), (QStringList{"A", "B"}));
    EXPECT_EQ(SplitMenuItems("||"), (QStringList{"", ""})); // the last break ends a line
    EXPECT_TRUE(SplitMenuItems("").isEmpty());
}

TEST(PopupGeometry, KeysMoveOverSeparatorsAndTurnAtTheEnds) {
    const QStringList items{"-", "A", "-", "B", "-"};
    EXPECT_EQ(MoveMenuSelection(items, -1, MenuMove::Down), 1);
    EXPECT_EQ(MoveMenuSelection(items, 1, MenuMove::Down), 3);
    // Past the last separator the move turns round and comes back.
    EXPECT_EQ(MoveMenuSelection(items, 3, MenuMove::Down), 3);
    EXPECT_EQ(MoveMenuSelection(items, 1, MenuMove::Up), 1);
    EXPECT_EQ(MoveMenuSelection(items, 3, MenuMove::Home), 1);
    EXPECT_EQ(MoveMenuSelection(items, 1, MenuMove::End), 3);
    // With nothing but separators the search has to end and report no item instead of turning
    // round forever.
    EXPECT_EQ(MoveMenuSelection(QStringList{"-", "-"}, -1, MenuMove::Down), -1);
}

TEST(PopupGeometry, KeyLettersFindTheFirstItemWithThatLetter) {
    const QStringList items{"A", "&Bee", "&Box", "Fish && &chips", "& x"};
    EXPECT_EQ(MenuAccelerator(items, u'b'), 1);
    // A doubled ampersand is a literal one, so the key letter of this item is the c of "&chips".
    EXPECT_EQ(MenuAccelerator(items, u'C'), 3);
    // The character right after the ampersand in "& x" is a space, so x is not its key letter.
    EXPECT_EQ(MenuAccelerator(items, u'x'), -1);
    EXPECT_EQ(MenuAccelerator(items, u'z'), -1);
}

TEST(FileBoxFilters, WindowsPairsBecomeQtFilters) {
    EXPECT_EQ(QtFileFilters("Text|*.txt;*.log|All|*.*"),
              (QStringList{"Text (*.txt *.log)", "All (*)"}));
    // A description that already shows its pattern in brackets is not given a second one.
    EXPECT_EQ(QtFileFilters("Pictures (*.bmp)|*.bmp"), (QStringList{"Pictures (*.bmp)"}));
    EXPECT_EQ(QtFileFilters(""), (QStringList{"All (*)"}));
    EXPECT_EQ(QtFileFilters("Odd"), (QStringList{"Odd (*)"}));
    // The suffix comes from the first pattern of the first pair; a wildcard extension yields none.
    EXPECT_EQ(DefaultSuffix("Text|*.txt;*.log"), "txt");
    EXPECT_EQ(DefaultSuffix("All|*.*"), "");
}

} // namespace
} // namespace quarvel::dialogs
