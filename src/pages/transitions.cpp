/*
 * Reveals a new picture on a target step by step, with built-in effects or plug-in callbacks.
 * PlayTransition() clamps the speed and looks the name up among the built-ins first, then among
 * the plug-ins, and falls back to a plain copy. A built-in effect is one EffectRun method that
 * loops over drawing a larger part of the picture and then pausing, all through TransitionTarget.
 * ImageTransitionTarget carries those calls out on an image and collects the changed region, which
 * it hands to onStep after each drawing call. The plug-in table and the random generator are
 * shared by all runs in the process.
 */
#include "pages/transitions.h"

#include "imaging/dib_blend.h"
#include "platform/codepage.h"
#include "pubdef/value_decoding.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

namespace quarvel::pages {
namespace {

// The values are positions in the built-in name table: EffectNumber() returns an index that play()
// switches on directly. Reordering either side alone would make names play the wrong effect.
enum Effect {
    kNone,
    kDissolve,
    kSlideLeft,
    kSlideRight,
    kSlideUp,
    kSlideDown,
    kExplode,
    kImplode,
    kWeaveHorizontal,
    kWeaveVertical,
    kSplitHorizontal,
    kSplitVertical,
    kWipeLeft,
    kWipeRight,
    kWipeUp,
    kWipeDown,
    kCircle,
    kGrow,
    kBlocks,
    kCheckerboard,
    kBlockDissolve,
    kFade,
    kTransparent,
};

// 8 steps of 8 x 8 one-bit patterns, one byte per row, leftmost pixel in the
// high bit: a set bit keeps the old pixel, a clear bit takes the new one.
using PatternSteps = std::array<std::array<std::uint8_t, 8>, 8>;
constexpr PatternSteps kDissolvePatterns = {{
    {0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF},
    {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF},
    {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF},
    {0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA},
    {0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
}};
constexpr PatternSteps kBlockDissolvePatterns = {{
    {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x3F, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x07, 0x07, 0x07, 0x07, 0x07, 0xFF, 0xFF, 0xFF},
    {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0xFF, 0xFF},
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

// Keys are stored in the upper case that UpperName() gives, so every lookup has to convert its
// name the same way. Being a local static, the map is created at first use, whenever registration
// happens.
std::map<std::string, PlugInEffect>& PlugInEffects() {
    static std::map<std::string, PlugInEffect> effects;
    return effects;
}

std::string UpperName(std::string_view name) {
    return platform::CurrentCodePage().upper(name);
}

// Seeded once and then shared, so successive runs continue one random sequence and draw their
// blocks in different orders.
std::mt19937& BlockRandom() {
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

// A rectangle given by its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
    // Crossed edges give an empty rectangle instead of a negative size.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Runs one effect; all clips stay inside the area.
class EffectRun {
public:
    // A higher speed number plays more slowly: the pauses grow with s_ while the step st_ = 14 -
    // speed shrinks, from 14 pixels at speed 0 to 4 at speed 10. The speed must already be
    // clamped; at 14 the step would be 0 and the wipes would never end.
    EffectRun(TransitionTarget& target, const QRect& area, const QImage& picture, int speed)
        : target_(target), area_(area), picture_(picture), s_(speed), st_(14 - speed),
          L_(area.left()), T_(area.top()), R_(area.left() + area.width()),
          B_(area.top() + area.height()) {}

    // Runs the effect to its end before returning. Numbers without a case of their own, kNone
    // among them, copy the picture plainly.
    void play(int effect, const QRegion* clip) {
        switch (effect) {
        case kWipeRight:
            return wipeRight();
        case kWipeLeft:
            return wipeLeft();
        case kWipeDown:
            return wipeDown();
        case kWipeUp:
            return wipeUp();
        case kSlideLeft:
            return slideLeft();
        case kSlideRight:
            return slideRight();
        case kSlideUp:
            return slideUp();
        case kSlideDown:
            return slideDown();
        case kExplode:
            return explode(false);
        case kGrow:
            return explode(true);
        case kImplode:
            return implode();
        case kCircle:
            return circle();
        case kWeaveHorizontal:
            return weave(true);
        case kWeaveVertical:
            return weave(false);
        case kSplitHorizontal:
            return splitHorizontal();
        case kSplitVertical:
            return splitVertical();
        case kBlocks:
            return blocks();
        case kCheckerboard:
            return checkerboard();
        case kDissolve:
            return dissolve(kDissolvePatterns);
        case kBlockDissolve:
            return dissolve(kBlockDissolvePatterns);
        case kFade:
            return fade();
        case kTransparent:
            if (clip != nullptr) {
                // Only the part of the picture inside the clip is drawn, so the old screen stays
                // visible around it.
                target_.drawClipped(picture_, {L_, T_}, *clip & area_);
                return;
            }
            return copy();
        default:
            return copy();
        }
    }

private:
    void copy() { target_.drawClipped(picture_, {L_, T_}, QRegion(area_)); }
    void draw(const QRect& clip, QPoint at) {
        // Intersecting with the area here lets the effects overshoot its edges freely.
        target_.drawClipped(picture_, at, QRegion(clip & area_));
    }
    void draw(const QRect& clip) { draw(clip, {L_, T_}); }

    // Each step redraws everything from the left edge to the new front. With width 20 and step 4
    // the fronts are 4, 8, 12, 16, 20 and 24, the last one cut back to the area by draw().
    void wipeRight() {
        int x = L_;
        do {
            draw(Edges(L_, T_, x + st_, B_));
            target_.pause(s_ + 2);
            x += st_;
        } while (x <= R_);
    }
    // The loop runs until the front has reached or passed the left edge, so a partial last step is
    // still drawn: with width 10 and step 4, x is 6, 2 and then -2.
    void wipeLeft() {
        int x = R_ - st_;
        do {
            draw(Edges(x, T_, R_, B_));
            target_.pause(s_ + 2);
            x -= st_;
        } while (x > L_ - st_);
    }
    void wipeDown() {
        int y = T_;
        do {
            draw(Edges(L_, T_, R_, y + st_));
            target_.pause(s_ + 2);
            y += st_;
        } while (y <= B_);
    }
    void wipeUp() {
        int y = B_ - st_;
        do {
            draw(Edges(L_, y, R_, B_));
            target_.pause(s_ + 2);
            y -= st_;
        } while (y > T_ - st_);
    }

    // Moves the old screen out while the picture follows it in. The scroll distance is x - next
    // rather than st_, because the last step may be shorter; the clamp makes it end exactly at L_.
    void slideLeft() {
        int x = R_;
        do {
            const int next = std::max(L_, x - st_);
            target_.scroll(area_, -(x - next), 0);
            draw(Edges(next, T_, R_, B_), {next, T_});
            target_.pause(s_ + 2);
            x = next;
        } while (x > L_);
    }
    void slideRight() {
        const int w = picture_.width();
        int x = L_;
        do {
            const int next = std::min(R_, x + st_);
            target_.scroll(area_, next - x, 0);
            // The picture's right edge sits at the moving front, so its rightmost columns come in
            // first.
            draw(Edges(L_, T_, next, B_), {next - w, T_});
            target_.pause(s_ + 2);
            // The loop stops with at most one step left and copy() shows the rest: with width 20
            // and step 4, x ends at 16.
            x = next;
        } while (x < R_ - st_);
        copy();
    }
    void slideUp() {
        int y = B_;
        do {
            const int next = std::max(T_, y - st_);
            target_.scroll(area_, 0, -(y - next));
            draw(Edges(L_, next, R_, B_), {L_, next});
            target_.pause(s_ + 3);
            y = next;
        } while (y > T_);
        copy();
    }
    void slideDown() {
        const int h = picture_.height();
        int y = T_;
        do {
            const int next = std::min(B_, y + st_);
            target_.scroll(area_, 0, next - y);
            draw(Edges(L_, T_, R_, next), {L_, next - h});
            target_.pause(s_ + 2);
            y = next;
        } while (y < B_ - st_);
        copy();
    }

    // The horizontal step of the growing effects; 0 when the area is lower
    // than one vertical step (the picture is then copied plainly).
    int growStep() const {
        // n is how many vertical steps fit in the height, and the width is divided by it so that
        // both directions finish at about the same time. For 640 x 480 at speed 5, st_ is 9, n is
        // 53 and the horizontal step is 12; from the centre both directions then need 27 steps.
        const int n = (B_ - T_) / st_;
        if (n <= 0) {
            return 0;
        }
        // A narrow area would give 0 and never grow sideways.
        return std::max(1, (R_ - L_) / n);
    }

    // Grows a rectangle from the centre. With stretch the whole picture is scaled into it;
    // otherwise it is a window onto the picture lying in its final place. Each edge is clamped
    // separately, so the last step covers exactly the area and no closing copy is needed.
    void explode(bool stretch) {
        const int dx = growStep();
        if (dx == 0) {
            return copy();
        }
        int l = (R_ - L_) / 2 + L_, r = l;
        int t = (B_ - T_) / 2 + T_, b = t;
        do {
            l = std::max(L_, l - dx);
            r = std::min(R_, r + dx);
            t = std::max(T_, t - st_);
            b = std::min(B_, b + st_);
            if (stretch) {
                target_.drawStretched(picture_, Edges(l, t, r, b));
            } else {
                draw(Edges(l, t, r, b));
            }
            target_.pause(s_);
        } while (l > L_ || r < R_ || t > T_ || b < B_);
    }

    // Shrinks a hole that still shows the old screen, drawing the picture around it.
    void implode() {
        const int dx = growStep();
        if (dx == 0) {
            return copy();
        }
        int hl = L_, ht = T_, hr = R_, hb = B_;
        while (hr - hl > 0 || hb - ht > 0) {
            hl = std::min(R_, hl + dx);
            hr = std::max(L_, hr - dx);
            ht = std::min(B_, ht + st_);
            hb = std::max(T_, hb - st_);
            QRegion clip(area_);
            // Once the edges meet or cross in one direction the hole is gone and the clip is the
            // full area. The loop still runs until the other direction has closed too.
            if (hr > hl && hb > ht) {
                clip -= QRegion(Edges(hl, ht, hr, hb));
            }
            target_.drawClipped(picture_, {L_, T_}, clip);
            target_.pause(s_);
        }
    }

    void circle() {
        const int dx = growStep();
        if (dx == 0) {
            return copy();
        }
        // The ellipse must outgrow the area, since one that just fits would leave the corners old.
        // A quarter more on each side makes its box 1.5 times as large, above the factor of about
        // 1.42 needed to enclose a rectangle: 640 x 480 grows to 960 x 720.
        const int outerL = L_ - (R_ - L_) / 4, outerR = R_ + (R_ - L_) / 4;
        const int outerT = T_ - (B_ - T_) / 4, outerB = B_ + (B_ - T_) / 4;
        int l = (R_ - L_) / 2 + L_, r = l;
        int t = (B_ - T_) / 2 + T_, b = t;
        do {
            l = std::max(outerL, l - dx);
            r = std::min(outerR, r + dx);
            t = std::max(outerT, t - st_);
            b = std::min(outerB, b + st_);
            const QRegion ellipse(Edges(l, t, r, b), QRegion::Ellipse);
            target_.drawClipped(picture_, {L_, T_}, ellipse & area_);
            target_.pause(s_);
        } while (l > outerL || r < outerR || t > outerT || b < outerB);
    }

    // Cuts the area into bands 10 pixels thick. Odd bands fill from the start and even ones from
    // the end, one square per step, and the squares add up in the revealed region.
    void weave(bool horizontal) {
        constexpr int kBand = 10;
        const int start = horizontal ? L_ : T_;
        const int end = horizontal ? R_ : B_;
        const int bands = (horizontal ? B_ - T_ : R_ - L_) / kBand;
        int a = start - kBand;
        int b = end;
        QRegion revealed;
        while (a < end && b >= start) {
            a = std::min(end, a + kBand);
            b = std::max(start, b - kBand);
            // The extra band beyond the whole ones covers a remainder, as with a height of 485;
            // when there is none it lies outside the area and is clipped away.
            for (int i = 0; i <= bands; ++i) {
                const int moving = (i % 2 == 1) ? a : b;
                const QRect square = horizontal ? QRect(moving, T_ + kBand * i, kBand, kBand)
                                                : QRect(L_ + kBand * i, moving, kBand, kBand);
                revealed += square;
            }
            target_.drawClipped(picture_, {L_, T_}, revealed & area_);
            target_.pause(2 * s_);
        }
    }

    // Opens a strip from the middle. The left edge moves by one step while the width grows by two,
    // so the right edge moves equally far: for width 640 at speed 5 the step is 6, and the first
    // strip runs from 314 to 326.
    void splitHorizontal() {
        const int step = (10 - s_) / 2 + 4;
        int x = L_ + (R_ - L_) / 2, w = 0;
        bool drawn = false;
        while (x > L_ && w < R_ - L_) {
            x = std::max(L_, x - step);
            w = std::min(R_ - L_, w + 2 * step);
            draw(Edges(x, T_, x + w, B_));
            target_.pause(2 * s_);
            drawn = true;
        }
        if (!drawn) { // an area one pixel wide
            copy();
        }
    }
    void splitVertical() {
        int y = T_ + (B_ - T_) / 2, h = 0;
        bool drawn = false;
        while (y > T_ && h < B_ - T_) {
            y = std::max(T_, y - st_);
            h = std::min(B_ - T_, h + 2 * st_);
            draw(Edges(L_, y, R_, y + h));
            target_.pause(2 * s_);
            drawn = true;
        }
        if (!drawn) {
            copy();
        }
    }

    // Rounded up so that a partial block at the edge counts: a picture 20 pixels wide has 3
    // columns. The grid follows the picture's size, not the area's.
    int gridColumns() const { return (picture_.width() + 7) / 8; }
    int gridRows() const { return (picture_.height() + 7) / 8; }
    // Block (c, r), 1-based; column 0 lies left of the area.
    QRect block(int c, int r) const { return QRect(L_ + 8 * (c - 1), T_ + 8 * (r - 1), 8, 8); }

    // Draws each 8 x 8 block once, in random order.
    void blocks() {
        const int columns = gridColumns(), rows = gridRows();
        std::vector<std::pair<int, int>> remaining;
        remaining.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                remaining.emplace_back(c, r);
            }
        }
        std::mt19937& random = BlockRandom();
        while (!remaining.empty()) {
            const std::size_t before = remaining.size();
            // The list is not empty here, so before - 1 cannot wrap around.
            std::uniform_int_distribution<std::size_t> pick(0, before - 1);
            const std::size_t chosen = pick(random);
            const auto [c, r] = remaining[chosen];
            // Overwriting the chosen entry with the last one removes it without shifting the
            // others; the order of the list does not matter.
            remaining[chosen] = remaining.back();
            remaining.pop_back();
            draw(block(c, r));
            // Pausing once per ten blocks keeps large pictures from taking too long; 25 blocks
            // pause when 20 and when 10 are left.
            if (before % 10 == 0) {
                target_.pause(s_ + 1);
            }
        }
        copy();
    }

    void checkerboard() {
        const int columns = gridColumns(), rows = gridRows();
        for (int pass = 0; pass < 2; ++pass) {
            for (int r = 1; r <= rows; ++r) {
                // The first pass takes columns 1, 3, 5 in odd rows and 2, 4, 6 in even rows, and
                // the second pass takes the others. Even rows start at column 0 in the first pass,
                // which the check below skips.
                const int first = (r % 2 == 1 ? 1 : 0) + pass;
                for (int c = first; c <= columns; c += 2) {
                    if (c >= 1) {
                        draw(block(c, r));
                    }
                }
                target_.pause(s_ + 1);
            }
        }
        copy();
    }

    // Replaces old pixels by new ones in a copy of the screen, following one 8 x 8 pattern per
    // step. Replaced pixels stay replaced, because work carries over between steps. There is no
    // closing copy, so the last pattern of a table has to clear every bit.
    void dissolve(const PatternSteps& steps) {
        // Both images need the 32-bit format because their scan lines are accessed as QRgb below.
        QImage work = target_.grab(area_).convertToFormat(QImage::Format_RGB32);
        const QImage picture = picture_.convertToFormat(QImage::Format_RGB32);
        const int w = std::min(work.width(), picture.width());
        const int h = std::min(work.height(), picture.height());
        for (const auto& rows : steps) {
            for (int y = 0; y < h; ++y) {
                auto* out = reinterpret_cast<QRgb*>(work.scanLine(y));
                const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                const std::uint8_t bits = rows[static_cast<std::size_t>(y % 8)];
                for (int x = 0; x < w; ++x) {
                    // Column 0 tests the high bit and the pattern repeats every 8 columns: x = 10
                    // tests 0x80 >> 2, which is 0x20.
                    if ((bits & (0x80 >> (x % 8))) == 0) {
                        out[x] = in[x];
                    }
                }
            }
            target_.drawClipped(work, {L_, T_}, QRegion(area_));
            target_.pause(10 * s_);
        }
    }

    // Mixes in 16-bit pixels over seven steps and then copies the picture itself, which replaces
    // the reduced colours of the mix.
    void fade() {
        QImage screen = target_.grab(area_).convertToFormat(QImage::Format_RGB16);
        const QImage picture = picture_.convertToFormat(QImage::Format_RGB16);
        const int w = std::min(screen.width(), picture.width());
        const int h = std::min(screen.height(), picture.height());
        for (int k = 1; k <= 7; ++k) {
            for (int y = 0; y < h; ++y) {
                auto* out = reinterpret_cast<std::uint16_t*>(screen.scanLine(y));
                const auto* in = reinterpret_cast<const std::uint16_t*>(picture.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    // The result is written back to the screen copy, so each step mixes into the
                    // previous mix and not into the original screen. The weight passed rises from
                    // 4 to 28.
                    out[x] = imaging::MixPixel(in[x], out[x], 4 * k);
                }
            }
            target_.drawClipped(screen, {L_, T_}, QRegion(area_));
            target_.pause(10 * s_);
        }
        copy();
    }

    TransitionTarget& target_;
    const QRect area_;
    // Held by reference, so the picture must outlive the run.
    const QImage& picture_;
    const int s_;
    const int st_;
    // Right and bottom are exclusive, unlike QRect::right() and bottom(): an area 640 wide at 0
    // has R_ = 640, where right() gives 639.
    const int L_, T_, R_, B_;
};

} // namespace

std::string_view EffectName(int number) {
    return pubdef::BuiltInEffectName(number);
}

std::optional<int> EffectNumber(std::string_view name) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    for (int i = 0; i < kEffectCount; ++i) {
        if (codePage.equalsNoCase(pubdef::BuiltInEffectName(i), name)) {
            return i;
        }
    }
    return std::nullopt;
}

int ClampEffectSpeed(int speed) {
    return std::clamp(speed, 0, 10);
}

// Registering a name again, in any letter case, replaces the earlier effect. A built-in name can
// be registered but is never reached, because built-ins are looked up first.
void RegisterPlugInEffect(std::string name, PlugInEffect effect) {
    PlugInEffects()[UpperName(name)] = std::move(effect);
}

// Destroys the stored callables, so it must not be called from inside a plug-in effect that is
// playing.
void ClearPlugInEffects() {
    PlugInEffects().clear();
}

// Uses the same lookup order as PlayTransition(); a change to one has to be made in the other.
bool IsPlainCopy(std::string_view name) {
    if (const std::optional<int> number = EffectNumber(name)) {
        return *number == kNone;
    }
    return PlugInEffects().count(UpperName(name)) == 0;
}

void PlayTransition(TransitionTarget& target, const QRect& rect, const QImage& picture, int speed,
                    std::string_view name, const QRegion* clip) {
    if (rect.isEmpty() || picture.isNull()) {
        return;
    }
    // Has to come before the run is built, which derives its step size from the speed.
    speed = ClampEffectSpeed(speed);
    EffectRun run(target, rect, picture, speed);
    if (const std::optional<int> number = EffectNumber(name)) {
        run.play(*number, clip);
        return;
    }
    const auto& plugIns = PlugInEffects();
    if (auto found = plugIns.find(UpperName(name)); found != plugIns.end() && found->second) {
        if (found->second(name, picture, target, speed, rect)) {
            return;
        }
    }
    // Reached for an unknown name, an empty callable or a plug-in that returned false. The copy
    // also draws over whatever such a plug-in had already drawn in the area.
    run.play(kNone, nullptr);
}

// --- ImageTransitionTarget ------------------------------------------------------

void ImageTransitionTarget::stepDone() {
    // The region is cleared even without a callback, so it covers only what changed since the last
    // step.
    if (onStep) {
        onStep(changed_);
    }
    changed_ = QRegion();
}

void ImageTransitionTarget::drawClipped(const QImage& picture, QPoint at, const QRegion& clip) {
    {
        // The inner block ends the painter before stepDone() runs, because the callback may read
        // the image to show it.
        QPainter painter(&screen_);
        painter.setClipRegion(clip);
        painter.drawImage(at, picture);
    }
    // Only the overlap of clip and picture is reported, since nothing outside it was painted.
    changed_ += clip & QRegion(QRect(at, picture.size()));
    stepDone();
}

void ImageTransitionTarget::drawStretched(const QImage& picture, const QRect& rect) {
    {
        QPainter painter(&screen_);
        painter.drawImage(rect, picture);
    }
    changed_ += rect;
    stepDone();
}

void ImageTransitionTarget::scroll(const QRect& area, int dx, int dy) {
    const QRect inside = area & screen_.rect();
    if (inside.isEmpty() || (dx == 0 && dy == 0)) {
        return;
    }
    // Source and destination overlap, so the pixels are moved by way of a copy. Those pushed out
    // of the area are clipped, and the strip left behind keeps its old content until the effect
    // draws there: moving 100 columns by -9 leaves columns 91 to 99 as they were.
    const QImage before = screen_.copy(inside);
    QPainter painter(&screen_);
    painter.setClipRect(inside);
    painter.drawImage(inside.topLeft() + QPoint(dx, dy), before);
    changed_ += inside; // shown with the next drawing step
}

QImage ImageTransitionTarget::grab(const QRect& area) {
    // This is a deep copy, so callers can alter it without touching the screen.
    return screen_.copy(area);
}

void ImageTransitionTarget::pause(int milliseconds) {
    // At speed 0 some effects ask for a pause of 0; without onPause the steps follow each other at
    // once.
    if (milliseconds > 0 && onPause) {
        onPause(milliseconds);
    }
}

} // namespace quarvel::pages
