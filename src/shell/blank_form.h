#pragma once
// `TBlankForm`: a borderless black window over the whole screen that hides
// the desktop while the display mode changes.

#include <QWidget>

class QScreen;

namespace quarvel::shell {

class TBlankForm : public QWidget {
public:
    TBlankForm();
    // Shows the form over `screen` (the primary screen when none is given)
    // and paints it at once, before the switch begins.
    void cover(const QScreen* screen = nullptr);
};

} // namespace quarvel::shell
