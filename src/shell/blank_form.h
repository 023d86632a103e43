#pragma once
// `TBlankForm`: a borderless black window over the whole screen that hides
// the desktop while the display mode changes.

#include <QWidget>

namespace quarvel::shell {

class TBlankForm : public QWidget {
public:
    TBlankForm();
    // Shows the form and paints it at once, before the switch begins.
    void cover();
};

} // namespace quarvel::shell
