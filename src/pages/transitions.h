#pragma once
// Transition effects: the new picture of a page (or of an object or popup
// that appears with an effect) is revealed step by step on a target instead
// of being copied at once. There are 22 built-in effects, addressed by name
// (without regard to case) or by number; plug-ins may add effects by name.
//
// Effects draw through `TransitionTarget`, so the same steps can go to the
// window (through an overlay that shows each step) or to a recorder in tests.

#include "pubdef/value_decoding.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::pages {

inline constexpr int kEffectCount = pubdef::kBuiltInEffectCount; // "None" and the 22 effects

// The name of effect `number` (0 "None" to 22 "Transparent"); empty outside.
std::string_view EffectName(int number);
// The number of a built-in effect name (any letter case); nullopt otherwise.
std::optional<int> EffectNumber(std::string_view name);
// Speeds outside 0..10 are clamped.
int ClampEffectSpeed(int speed);

// Where an effect draws. Coordinates are those of the target.
class TransitionTarget {
public:
    virtual ~TransitionTarget() = default;
    // Draws `picture` with its top-left corner at `at`, clipped to `clip`.
    virtual void drawClipped(const QImage& picture, QPoint at, const QRegion& clip) = 0;
    // Draws `picture` stretched into `rect`.
    virtual void drawStretched(const QImage& picture, const QRect& rect) = 0;
    // Moves the pixels of `area` by (dx, dy) within the area.
    virtual void scroll(const QRect& area, int dx, int dy) = 0;
    // What the target shows now in `area`.
    virtual QImage grab(const QRect& area) = 0;
    // Sleeps `milliseconds` (nothing for 0 or less) after showing the step.
    virtual void pause(int milliseconds) = 0;
};

// A target that draws into an image (the off-screen "screen"); `onStep`
// runs after every drawing call with the part of the image it changed
// (show that part there) and `onPause` sleeps.
class ImageTransitionTarget : public TransitionTarget {
public:
    explicit ImageTransitionTarget(QImage& screen) : screen_(screen) {}
    void drawClipped(const QImage& picture, QPoint at, const QRegion& clip) override;
    void drawStretched(const QImage& picture, const QRect& rect) override;
    void scroll(const QRect& area, int dx, int dy) override;
    QImage grab(const QRect& area) override;
    void pause(int milliseconds) override;

    std::function<void(const QRegion& changed)> onStep;
    std::function<void(int milliseconds)> onPause;

protected:
    void stepDone();
    QImage& screen_;
    QRegion changed_;
};

// A plug-in effect: gets the effect name, the new picture, the target, the
// speed and the rectangle; false means it could not play (the picture is
// then copied plainly).
using PlugInEffect = std::function<bool(std::string_view name, const QImage& picture,
                                        TransitionTarget& target, int speed, const QRect& rect)>;

// The effects plug-ins register; looked up by name without regard to case.
void RegisterPlugInEffect(std::string name, PlugInEffect effect);
void ClearPlugInEffects();

// True when `name` gives a plain copy: "None", or a name that neither the
// built-in table nor a plug-in knows.
bool IsPlainCopy(std::string_view name);

// Plays effect `name` revealing `picture` in `rect` (L, T, R, B with R and B
// exclusive, as the window system counts) of `target`. `clip` is used only
// by "Transparent". Returns when the new picture is fully shown.
void PlayTransition(TransitionTarget& target, const QRect& rect, const QImage& picture, int speed,
                    std::string_view name, const QRegion* clip = nullptr);

} // namespace quarvel::pages
