/*
 * Computes popup positions and menu selections from plain values, with no window and no stored
 * state. The placement functions work in screen coordinates and share one convention:
 * QRect::right() and bottom() name the last pixel inside, so the edge just past it is that value
 * plus 1. The menu functions work on the list that SplitMenuItems produces and return an index
 * into it, or -1.
 */
#include "dialogs/popup_geometry.h"

#include <algorithm>

namespace quarvel::dialogs {

QPoint KeepInScreen(QPoint at, QSize size, const QRect& screen) {
    int x = at.x();
    int y = at.y();
    // On a screen from 0 to 1919, a popup 200 wide at x = 1800 would end at 2000 and is moved to
    // 1720. Only the right and bottom edges are enforced here.
    if (x + size.width() > screen.right() + 1) {
        x = screen.right() + 1 - size.width();
    }
    if (y + size.height() > screen.bottom() + 1) {
        y = screen.bottom() + 1 - size.height();
    }
    return {x, y};
}

BalloonPlacement PlaceBalloon(QPoint tip, QSize size, const QRect& screen) {
    BalloonPlacement placement;
    int top = tip.y() - size.height();
    if (top < screen.top()) {
        placement.stem = StemSide::Top;
        top = tip.y();
    }
    // Applies after the flip as well: a balloon that fits neither above nor below is pushed up and
    // may cover the tip.
    if (top + size.height() > screen.bottom() + 1) {
        top = screen.bottom() + 1 - size.height();
    }
    // std::clamp needs ordered bounds; for a balloon wider than the screen the max makes both
    // equal to the left edge.
    const int rightmost = std::max(screen.left(), screen.right() + 1 - size.width());
    const int left = std::clamp(tip.x() - size.width() / 2, screen.left(), rightmost);
    placement.topLeft = {left, top};
    // With the tip at 1900, a width of 200 and a right edge of 1920, left is 1720 and the offset
    // is 1900 - 1720 - 100 = 80.
    placement.stemOffset = tip.x() - left - size.width() / 2;
    return placement;
}

QPoint PlaceInPage(int x, int y, QSize size, const QRect& page, const QRect& screen) {
    if (x == -1) {
        x = (page.width() - size.width()) / 2;
    }
    if (y == -1) {
        y = (page.height() - size.height()) / 2;
    }
    QPoint at(page.left() + x, page.top() + y);
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return at;
}

QStringList SplitMenuItems(const QString& items) {
    QString text = items;
    // CR LF has to go first; replacing the single CR before it would leave an empty item between
    // the two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'|', u'\n');
    if (text.isEmpty()) {
        return {};
    }
    // Drops one break only, so "a||" still gives "a" and an empty item.
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    return text.split(u'\n');
}

namespace {
bool IsSeparator(const QStringList& items, int index) {
    return items[index] == QStringLiteral("-");
}
} // namespace

int MoveMenuSelection(const QStringList& items, int from, MenuMove move) {
    const int count = static_cast<int>(items.size());
    if (count == 0) {
        return -1;
    }
    int at = 0;
    int step = 1;
    switch (move) {
    case MenuMove::Up:
        // A negative from means nothing is selected: Up then starts at the last item, and Down,
        // through from + 1, at the first.
        at = from < 0 ? count - 1 : from - 1;
        step = -1;
        break;
    case MenuMove::Down:
        at = from + 1;
        break;
    case MenuMove::Home:
        at = 0;
        break;
    case MenuMove::End:
        at = count - 1;
        step = -1;
        break;
    }
    int turns = 0;
    for (int guard = 0; guard < 3 * count + 2; ++guard) {
        if (at < 0 || at >= count) {
            if (++turns > 2) {
                return -1;
            }
            // Turning round reverses the direction and does not wrap to the other end. With three
            // plain items, Down from 2 runs to 3, is clamped to 2, skips that as the starting item
            // and lands on 1.
            step = -step;
            at = std::clamp(at, 0, count - 1);
            if (at == from) {
                at += step;
            }
            continue;
        }
        if (!IsSeparator(items, at)) {
            return at;
        }
        at += step;
    }
    return -1;
}

int MenuAccelerator(const QStringList& items, QChar key) {
    const QChar wanted = key.toUpper();
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        // Moving on by 2 passes over "&&" as a pair, so "Save && &Exit" matches E and not the
        // blank after the pair.
        for (qsizetype at = item.indexOf(u'&'); at >= 0 && at + 1 < item.size();
             at = item.indexOf(u'&', at + 2)) {
            const QChar next = item[at + 1];
            if (next == u'&') {
                continue;
            }
            if (next != u' ' && next.toUpper() == wanted) {
                return i;
            }
        }
    }
    return -1;
}

} // namespace quarvel::dialogs
