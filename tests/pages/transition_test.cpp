// Transition effects: the clip of every step an effect draws, its pauses,
// and the picture it leaves, recorded on an off-screen target.
#include "pages/transitions.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarvel::pages {
namespace {

// Draws into an image like the window would and records every call.
class RecordingTarget : public ImageTransitionTarget {
public:
    explicit RecordingTarget(QImage& screen) : ImageTransitionTarget(screen) {
        onPause = [this](int ms) { pauses.push_back(ms); };
    }
    void drawClipped(const QImage& picture, QPoint at, const QRegion& clip) override {
        clips.push_back(clip);
        origins.push_back(at);
        ImageTransitionTarget::drawClipped(picture, at, clip);
    }
    void drawStretched(const QImage& picture, const QRect& rect) override {
        stretched.push_back(rect);
        ImageTransitionTarget::drawStretched(picture, rect);
    }
    void scroll(const QRect& area, int dx, int dy) override {
        scrolls.emplace_back(dx, dy);
        ImageTransitionTarget::scroll(area, dx, dy);
    }

    std::vector<QRegion> clips;
    std::vector<QPoint> origins;
    std::vector<QRect> stretched;
    std::vector<std::pair<int, int>> scrolls;
    std::vector<int> pauses;
};

// A picture whose every pixel differs from its neighbours' (so a pixel drawn
// from the wrong place shows).
QImage Picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, qRgb((x * 7) & 0xF8, (y * 5) & 0xFC, ((x + y) * 3) & 0xF8));
        }
    }
    return image;
}

struct Played {
    QImage screen;
    QImage picture;
    QRect area;
    std::vector<QRegion> clips;
    std::vector<QPoint> origins;
    std::vector<QRect> stretched;
    std::vector<std::pair<int, int>> scrolls;
    std::vector<int> pauses;
};

// Plays `effect` revealing a w x h picture at (5, 7) on a black screen.
Played Play(std::string_view effect, int speed, int w = 100, int h = 60) {
    Played run;
    run.screen = QImage(w + 20, h + 20, QImage::Format_RGB32);
    run.screen.fill(Qt::black);
    run.picture = Picture(w, h);
    run.area = QRect(5, 7, w, h);
    RecordingTarget target(run.screen);
    PlayTransition(target, run.area, run.picture, speed, effect);
    run.clips = target.clips;
    run.origins = target.origins;
    run.stretched = target.stretched;
    run.scrolls = target.scrolls;
    run.pauses = target.pauses;
    return run;
}

bool AreaShowsPicture(const Played& run) {
    return run.screen.copy(run.area) == run.picture;
}

QRect Edges(int l, int t, int r, int b) {
    return QRect(l, t, r - l, b - t);
}

TEST(TransitionNames, NumbersNamesAndLetterCase) {
    const struct {
        int number;
        const char* name;
    } rows[] = {
        {0, "None"},     {1, "Dissolve"},      {2, "Slide Left"},      {8, "Weave Horizontal"},
        {14, "Wipe Up"}, {19, "Checkerboard"}, {20, "Block Dissolve"}, {22, "Transparent"}};
    for (const auto& row : rows) {
        EXPECT_EQ(EffectName(row.number), row.name);
        EXPECT_EQ(EffectNumber(row.name), row.number);
    }
    EXPECT_EQ(EffectNumber("slide left"), 2);
    EXPECT_EQ(EffectNumber("WIPE UP"), 14);
    EXPECT_EQ(EffectNumber("Slide  Left"), std::nullopt);
    EXPECT_EQ(EffectName(23), "");
    EXPECT_EQ(EffectName(-1), "");
}

TEST(TransitionNames, SpeedIsClampedToZeroToTen) {
    EXPECT_EQ(ClampEffectSpeed(12), 10);
    EXPECT_EQ(ClampEffectSpeed(-3), 0);
    EXPECT_EQ(ClampEffectSpeed(7), 7);
    // Speed 12 plays exactly as 10, -3 as 0.
    for (auto [given, clamped] : {std::pair{12, 10}, std::pair{-3, 0}}) {
        const Played a = Play("Wipe Right", given);
        const Played b = Play("Wipe Right", clamped);
        EXPECT_EQ(a.clips, b.clips);
        EXPECT_EQ(a.pauses, b.pauses);
    }
}

TEST(Transitions, EveryEffectEndsWithTheWholeNewPicture) {
    for (int number = 0; number < kEffectCount; ++number) {
        const std::string name(EffectName(number));
        for (int speed : {0, 5, 10}) {
            const Played run = Play(name, speed);
            EXPECT_TRUE(AreaShowsPicture(run)) << name << " at speed " << speed;
            // Nothing is drawn outside the area.
            EXPECT_EQ(run.screen.pixel(0, 0), qRgb(0, 0, 0)) << name;
            EXPECT_EQ(run.screen.pixel(run.area.right() + 1, run.area.bottom() + 1), qRgb(0, 0, 0))
                << name;
        }
    }
}

TEST(Transitions, UnknownNamesAndNoneCopyAtOnce) {
    for (const char* name : {"None", "", "Ripple", "slide sideways"}) {
        const Played run = Play(name, 5);
        ASSERT_EQ(run.clips.size(), 1u) << name;
        EXPECT_EQ(run.clips[0], QRegion(run.area)) << name;
        EXPECT_TRUE(run.pauses.empty()) << name;
    }
}

TEST(Transitions, WipesStepBySpeedDependentStrips) {
    // Speed 5: strips of 14 - 5 = 9 pixels, 7 ms between them. The area is
    // L=5, T=7, R=105, B=67.
    struct Row {
        const char* effect;
        QRect first;
        QRect last;
        std::size_t steps;
    };
    const Row rows[] = {
        // x = 5, 14, ... while x <= 105: 12 steps; the last clip (104..113) is cut at R.
        {"Wipe Right", Edges(5, 7, 14, 67), Edges(5, 7, 105, 67), 12},
        // x = 96, 87, ... while x > -4: 12 steps, the last starting left of L.
        {"Wipe Left", Edges(96, 7, 105, 67), Edges(5, 7, 105, 67), 12},
        // y = 7, 16, ... while y <= 67: 7 steps.
        {"Wipe Down", Edges(5, 7, 105, 16), Edges(5, 7, 105, 67), 7},
        {"Wipe Up", Edges(5, 58, 105, 67), Edges(5, 7, 105, 67), 7},
    };
    for (const Row& row : rows) {
        const Played run = Play(row.effect, 5);
        ASSERT_EQ(run.clips.size(), row.steps) << row.effect;
        EXPECT_EQ(run.clips.front(), QRegion(row.first)) << row.effect;
        EXPECT_EQ(run.clips.back(), QRegion(row.last)) << row.effect;
        EXPECT_EQ(run.pauses, std::vector<int>(row.steps, 7)) << row.effect;
    }
}

TEST(Transitions, SlideLeftScrollsAndDrawsFromTheMovingEdge) {
    const Played run = Play("Slide Left", 10); // 4-pixel steps, 12 ms pauses
    ASSERT_EQ(run.clips.size(), 25u);          // 100 / 4
    EXPECT_EQ(run.clips[0], QRegion(Edges(101, 7, 105, 67)));
    EXPECT_EQ(run.origins[0], QPoint(101, 7)); // the picture's left edge at x'
    EXPECT_EQ(run.scrolls[0], std::make_pair(-4, 0));
    EXPECT_EQ(run.pauses.front(), 12);
    EXPECT_TRUE(AreaShowsPicture(run));
}

TEST(Transitions, SlideRightDrawsWithTheRightEdgeAtTheFrontThenCopies) {
    const Played run = Play("Slide Right", 10);
    EXPECT_EQ(run.clips[0], QRegion(Edges(5, 7, 9, 67)));
    EXPECT_EQ(run.origins[0], QPoint(9 - 100, 7));
    EXPECT_EQ(run.clips.back(), QRegion(run.area)); // the closing copy
    // Slide Up pauses one millisecond longer than the others.
    EXPECT_EQ(Play("Slide Up", 5).pauses.front(), 8);
    EXPECT_EQ(Play("Slide Down", 5).pauses.front(), 7);
}

TEST(Transitions, ExplodeGrowsFromTheCentreAndLowAreasCopy) {
    // 100 x 60 at speed 5: n = 60 / 9 = 6, dx = 100 / 6 = 16.
    const Played run = Play("Explode", 5);
    EXPECT_EQ(run.clips[0], QRegion(Edges(55 - 16, 37 - 9, 55 + 16, 37 + 9)));
    EXPECT_EQ(run.clips.back(), QRegion(run.area));
    EXPECT_EQ(run.pauses.front(), 5);
    // Grow stretches the whole picture into the growing rectangle.
    const Played grow = Play("Grow", 5);
    EXPECT_EQ(grow.stretched.front(), Edges(39, 28, 71, 46));
    // An area lower than one step cannot grow: copied plainly.
    for (const char* effect : {"Explode", "Implode", "Circle", "Grow"}) {
        const Played low = Play(effect, 5, 100, 8);
        ASSERT_EQ(low.clips.size(), 1u) << effect;
        EXPECT_TRUE(low.pauses.empty()) << effect;
    }
}

TEST(Transitions, ImplodeShowsTheAreaAroundAShrinkingHole) {
    const Played run = Play("Implode", 5);
    QRegion expected(run.area);
    expected -= QRegion(Edges(5 + 16, 7 + 9, 105 - 16, 67 - 9));
    EXPECT_EQ(run.clips[0], expected);
    EXPECT_EQ(run.clips.back(), QRegion(run.area));
}

TEST(Transitions, CircleClipsToEllipsesThatGrowPastTheArea) {
    const Played run = Play("Circle", 5);
    const QRegion first(Edges(39, 28, 71, 46), QRegion::Ellipse);
    EXPECT_EQ(run.clips[0], first & run.area);
    // The last ellipse is inscribed in the area grown by a quarter each side.
    const QRegion last(Edges(5 - 25, 7 - 15, 105 + 25, 67 + 15), QRegion::Ellipse);
    EXPECT_EQ(run.clips.back(), last & run.area);
}

TEST(Transitions, WeaveAddsTenPixelSquaresFromBothSides) {
    const Played run = Play("Weave Horizontal", 5);
    // First step: a = L, b = R - 10; even rows at b, odd rows at a.
    QRegion first;
    for (int i = 0; i <= 6; ++i) {
        first += QRect(i % 2 == 1 ? 5 : 95, 7 + 10 * i, 10, 10);
    }
    EXPECT_EQ(run.clips[0], first & run.area);
    EXPECT_EQ(run.pauses.front(), 10);
    // The region keeps every square added so far.
    for (std::size_t i = 1; i < run.clips.size(); ++i) {
        EXPECT_TRUE((run.clips[i - 1] - run.clips[i]).isEmpty()) << i;
    }
}

TEST(Transitions, SplitsOpenFromTheMiddle) {
    // Split Horizontal's step at speed 5: (10 - 5) div 2 + 4 = 6.
    const Played h = Play("Split Horizontal", 5);
    EXPECT_EQ(h.clips[0], QRegion(Edges(49, 7, 61, 67)));
    EXPECT_EQ(h.pauses.front(), 10);
    const Played v = Play("Split Vertical", 5);
    EXPECT_EQ(v.clips[0], QRegion(Edges(5, 28, 105, 46)));
}

TEST(Transitions, CheckerboardUsesAnEightPixelGridInTwoPasses) {
    // 640 x 480: 80 x 60 blocks, one pause per row and pass, then a copy.
    const Played run = Play("Checkerboard", 0, 640, 480);
    EXPECT_EQ(run.clips.size(), 80u * 60u + 1u);
    EXPECT_EQ(run.pauses, std::vector<int>(120, 1));
    // Row 1 starts at column 1, row 2 at column 2 (column 0 draws nothing).
    EXPECT_EQ(run.clips[0], QRegion(QRect(5, 7, 8, 8)));
    EXPECT_EQ(run.clips[1], QRegion(QRect(5 + 16, 7, 8, 8)));
    EXPECT_EQ(run.clips[40], QRegion(QRect(5 + 8, 7 + 8, 8, 8)));
}

TEST(Transitions, BlocksRevealEveryBlockOnceInSomeOrder) {
    // 100 x 60: 13 x 8 blocks (a partial column and none left over in rows).
    const Played run = Play("Blocks", 5);
    ASSERT_EQ(run.clips.size(), 13u * 8u + 1u);
    QRegion revealed;
    for (std::size_t i = 0; i + 1 < run.clips.size(); ++i) {
        EXPECT_TRUE((revealed & run.clips[i]).isEmpty()) << "block drawn twice";
        revealed += run.clips[i];
    }
    EXPECT_EQ(revealed, QRegion(run.area));
    // A pause after each block that leaves a multiple of 10 remaining before it: 104, 100 ... 10.
    EXPECT_EQ(run.pauses.size(), 10u);
}

TEST(Transitions, DissolveKeepsOldPixelsUnderSetPatternBits) {
    Played run;
    run.screen = QImage(16, 8, QImage::Format_RGB32);
    run.screen.fill(Qt::black);
    run.picture = QImage(16, 8, QImage::Format_RGB32);
    run.picture.fill(Qt::white);
    run.area = QRect(0, 0, 16, 8);
    // Stop after the first step by recording the screen at each pause.
    std::vector<QImage> steps;
    std::vector<int> pauses;
    RecordingTarget target(run.screen);
    target.onPause = [&](int ms) {
        steps.push_back(run.screen.copy());
        pauses.push_back(ms);
    };
    PlayTransition(target, run.area, run.picture, 1, "Dissolve");
    ASSERT_EQ(steps.size(), 8u);
    // Step 1 rows FF FF 77 FF ...: only row 2 takes new pixels, at bits 0x88.
    for (int x = 0; x < 16; ++x) {
        const bool taken = (0x77 & (0x80 >> (x % 8))) == 0;
        EXPECT_EQ(steps[0].pixel(x, 2) == qRgb(255, 255, 255), taken) << x;
        EXPECT_EQ(steps[0].pixel(x, 0), qRgb(0, 0, 0));
    }
    // Block Dissolve's first step takes only the top-left pixel of each cell.
    steps.clear();
    run.screen.fill(Qt::black);
    PlayTransition(target, run.area, run.picture, 1, "Block Dissolve");
    EXPECT_EQ(steps[0].pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(steps[0].pixel(8, 0), qRgb(255, 255, 255));
    EXPECT_EQ(steps[0].pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(pauses.front(), 10); // 10 x speed
}

TEST(Transitions, FadeBlendsTowardsTheNewPicture) {
    Played run;
    run.screen = QImage(4, 4, QImage::Format_RGB32);
    run.screen.fill(Qt::black);
    run.picture = QImage(4, 4, QImage::Format_RGB32);
    run.picture.fill(Qt::white);
    std::vector<int> greens;
    RecordingTarget target(run.screen);
    target.onPause = [&](int) { greens.push_back(qGreen(run.screen.pixel(1, 1))); };
    PlayTransition(target, QRect(0, 0, 4, 4), run.picture, 2, "Fade");
    ASSERT_EQ(greens.size(), 7u);
    for (std::size_t i = 1; i < greens.size(); ++i) {
        EXPECT_GT(greens[i], greens[i - 1]);
    }
    EXPECT_LT(greens.back(), 255);
    EXPECT_EQ(run.screen.pixel(1, 1), qRgb(255, 255, 255)); // the closing copy
}

TEST(Transitions, TransparentDrawsOnlyInsideTheClipRegion) {
    QImage screen(20, 20, QImage::Format_RGB32);
    screen.fill(Qt::black);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    RecordingTarget target(screen);
    const QRegion clip(QRect(2, 2, 5, 5));
    PlayTransition(target, QRect(0, 0, 20, 20), picture, 5, "Transparent", &clip);
    EXPECT_EQ(screen.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(10, 10), qRgb(0, 0, 0));
}

TEST(Transitions, PlugInEffectsByNameAndTheirFallback) {
    int calls = 0;
    bool result = true;
    RegisterPlugInEffect("Ripple", [&](std::string_view, const QImage&, TransitionTarget& target,
                                       int speed, const QRect&) {
        ++calls;
        EXPECT_EQ(speed, calls == 1 ? 10 : 5); // clamped before the plug-in sees it
        target.pause(1);
        return result;
    });
    Played played = Play("RIPPLE", 15);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(played.clips.empty()); // the plug-in drew
    result = false;
    Played fallback = Play("ripple", 5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(fallback.clips.size(), 1u); // copied plainly
    // A built-in name never reaches a plug-in of the same name.
    RegisterPlugInEffect("Wipe Up", [&](auto&&...) { return ++calls, true; });
    Play("Wipe Up", 5);
    EXPECT_EQ(calls, 2);
    ClearPlugInEffects();
}

} // namespace
} // namespace quarvel::pages
