#pragma once
// Plays a page's transition onto the window: a widget laid over the page
// area shows the old screen, each step of the effect is drawn into it and
// shown at once, and it goes away when the new page is fully revealed (the
// page beneath shows the same picture by then).

#include <QImage>
#include <QRect>
#include <string>

class QWidget;

namespace quarvel::pages {

class TQVPageList;

// Plays `effect` at `speed` on `area` of `parent`: a widget laid over the
// area shows `screen` (what the area showed until now) as each step of the
// effect changes it, until it shows `picture`, and goes away at the end.
// `pauses`: sleep between the steps (off in tests and benchmarks).
void PlayTransitionOver(QWidget& parent, const QRect& area, QImage& screen, const QImage& picture,
                        const std::string& effect, int speed, bool pauses);

class TransitionPresenter {
public:
    explicit TransitionPresenter(TQVPageList& pages) : pages_(pages) {}

    // Called before every page shown: takes what the page area shows now
    // (the old page) when `keep`, the new page playing an effect; either way
    // a page is on the screen from then on.
    void captureScreen(bool keep = true);
    // Reveals `picture` over the current page area with `effect` at `speed`;
    // false when there is nothing to draw on.
    bool present(const QImage& picture, const std::string& effect, int speed);

    // Sleeps between steps unless turned off (tests and benchmarks).
    void setPauses(bool pauses) { pauses_ = pauses; }

private:
    QRect pageArea() const;

    TQVPageList& pages_;
    QImage screen_;
    bool pauses_ = true;
    bool pageShown_ = false;
};

} // namespace quarvel::pages
