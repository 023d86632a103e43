#pragma once
// Where popups go on the screen: pure rules over rectangles, so that they
// can be checked without a window.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace quarvel::dialogs {

// A popup at `at` moved left and up so that it ends inside `screen`.
QPoint KeepInScreen(QPoint at, QSize size, const QRect& screen);

enum class StemSide { Top, Bottom };

struct BalloonPlacement {
    QPoint topLeft;
    StemSide stem = StemSide::Bottom;
    int stemOffset = 0; // from the middle of the stem's side to the tip
};

// A balloon of `size` (stem included) pointing at `tip`: above it with the
// stem at the bottom, or below it with the stem at the top when there is no
// room above; pushed sideways into the screen, the stem still at the tip.
BalloonPlacement PlaceBalloon(QPoint tip, QSize size, const QRect& screen);

// The top-left of a popup of `size` at x, y within `page` (screen
// coordinates): -1 centres it in the page on that axis, and it is limited to
// the screen.
QPoint PlaceInPage(int x, int y, QSize size, const QRect& page, const QRect& screen);

// A popup menu's items: the text with "|" and line breaks as item breaks; a
// break at the very end adds no item, an empty text has none.
QStringList SplitMenuItems(const QString& items);

// The item that Up, Down, Home or End lands on from `from` in `items`,
// passing over separators ("-") in the direction of the move and turning
// round at either end (at most twice); -1 when there is none.
enum class MenuMove { Up, Down, Home, End };
int MoveMenuSelection(const QStringList& items, int from, MenuMove move);

// The first item with "&" before `key` (neither a blank nor "&"; compared
// in upper case), -1 when none.
int MenuAccelerator(const QStringList& items, QChar key);

} // namespace quarvel::dialogs
