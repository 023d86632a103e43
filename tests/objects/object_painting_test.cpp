// Pixels of the base shape: fills, patterns, outlines and frames, checked
// against what the drawing rules give for every pixel.
#include "objects/colors.h"
#include "objects/fill_patterns.h"
#include "objects/quarvel_obj.h"
#include "objects/shapes.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

const QRgb kBeneath = qRgb(10, 200, 30); // what lies under the object
const QRgb kWhite = qRgb(255, 255, 255);

// Paints `object` over a canvas of kBeneath, as the page would show it.
QImage Render(TQuarvelObj& object) {
    QImage image(object.size(), QImage::Format_RGB32);
    image.fill(kBeneath);
    QPainter painter(&image);
    object.PaintObject(painter);
    return image;
}

QRgb Rgb(std::int32_t color) {
    return ToQColor(color).rgb();
}

// Compares every pixel with `expected(x, y)`; reports the first mismatch.
void ExpectPixels(const QImage& image, const std::function<QRgb(int, int)>& expected,
                  const char* what) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = expected(x, y);
            const QRgb got = image.pixel(x, y) | 0xFF000000u;
            if (got != (want | 0xFF000000u)) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", expected " << want;
                return;
            }
        }
    }
}

struct Host {
    QWidget page;
    TQuarvelRect* make(int x, int y, int w, int h) {
        auto* r = new TQuarvelRect(&page);
        r->setGeometry(x, y, w, h);
        return r;
    }
};

constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;

TEST(ObjectPainting, SolidFillAndOutlineEdges) {
    Host host;
    TQuarvelRect* r = host.make(0, 0, 12, 9);
    r->setFillColor(kRed);
    r->setLineColor(kBlue);
    struct Case {
        int width;
        int style;
        std::function<QRgb(int, int)> expected;
        const char* what;
    };
    const int W = 12, H = 9;
    auto border = [&](int x, int y, int w) { return x < w || y < w || x >= W - w || y >= H - w; };
    const Case cases[] = {
        {1, 0, [&](int x, int y) { return border(x, y, 1) ? Rgb(kBlue) : Rgb(kRed); }, "width 1"},
        {3, 0, [&](int x, int y) { return border(x, y, 3) ? Rgb(kBlue) : Rgb(kRed); },
         "width 3 stays inside"},
        // Width 0: no outline for any style, the fill covers everything.
        {0, 0, [&](int, int) { return Rgb(kRed); }, "width 0"},
        {0, 5, [&](int, int) { return Rgb(kRed); }, "width 0 raised"},
        // Clear style at width 1: no outline, and the fill of a pen-less
        // rectangle stops one pixel short on the right and bottom.
        {1, 7, [&](int x, int y) { return x == W - 1 || y == H - 1 ? kBeneath : Rgb(kRed); },
         "clear"},
        // Dashes exist only at width 1: width 2 dashed is solid.
        {2, 1, [&](int x, int y) { return border(x, y, 2) ? Rgb(kBlue) : Rgb(kRed); },
         "width 2 dash"},
    };
    for (const Case& c : cases) {
        r->setLineWidth(c.width);
        r->setLineStyle(c.style);
        ExpectPixels(Render(*r), c.expected, c.what);
    }
}

TEST(ObjectPainting, DashedOutlineFollowsThePerimeter) {
    Host host;
    TQuarvelRect* r = host.make(0, 0, 40, 10);
    r->setFillColor(kRed);
    r->setLineColor(0);
    r->setLineStyle(2); // dot: 3 on, 3 off, continuing round the corners
    const QImage image = Render(*r);
    // Top row from the top-left pixel: positions 0..39 along the perimeter.
    for (int x = 0; x < 40; ++x) {
        const bool on = (x / 3) % 2 == 0;
        EXPECT_EQ(image.pixel(x, 0) | 0xFF000000u, on ? 0xFF000000u : (kBeneath | 0xFF000000u))
            << "top x=" << x;
    }
    // The right column continues the count: perimeter position 39 + y.
    for (int y = 1; y < 10; ++y) {
        const bool on = ((39 + y) / 3) % 2 == 0;
        EXPECT_EQ(image.pixel(39, y) | 0xFF000000u, on ? 0xFF000000u : (kBeneath | 0xFF000000u))
            << "right y=" << y;
    }
    EXPECT_EQ(image.pixel(5, 5), Rgb(kRed) | 0xFF000000u);
}

TEST(ObjectPainting, RaisedAndSunkenFrames) {
    Host host;
    const int W = 10, H = 8;
    TQuarvelRect* r = host.make(0, 0, W, H);
    r->setFillColor(kRed);
    r->setLineColor(kBlue);
    for (int width : {1, 2}) {
        for (int style : {5, 6}) {
            r->setLineWidth(width);
            r->setLineStyle(style);
            const QRgb topLeft = style == 5 ? kWhite : Rgb(kBlue);
            const QRgb bottomRight = style == 5 ? Rgb(kBlue) : kWhite;
            ExpectPixels(
                Render(*r),
                [&](int x, int y) -> QRgb {
                    for (int ring = 0; ring < width; ++ring) {
                        const int l = ring, t = ring, rr = W - 1 - ring, b = H - 1 - ring;
                        if (x < l || y < t || x > rr || y > b) {
                            continue;
                        }
                        // Right column and bottom row (corners included but
                        // the top-left) take the bottom-right colour.
                        if (y == b || (x == rr)) {
                            return bottomRight;
                        }
                        if (x == l || y == t) {
                            return topLeft;
                        }
                    }
                    return Rgb(kRed);
                },
                style == 5 ? "raised" : "sunken");
        }
    }
}

TEST(ObjectPainting, EveryPatternOpaqueAndTransparent) {
    Host host;
    // At (3, 5) on the page, so the pattern must be shifted against the object.
    TQuarvelRect* r = host.make(3, 5, 17, 13);
    r->setFillColor(kRed);
    r->setLineWidth(0);
    for (int n = kFirstFillPattern; n <= kLastFillPattern; ++n) {
        const PatternRows rows = FillPatternRows(n);
        for (bool transparent : {false, true}) {
            r->setFillPattern(n);
            r->setTransparent(transparent);
            const QImage image = Render(*r);
            const std::string what =
                "pattern " + std::to_string(n) + (transparent ? " transparent" : " opaque");
            ExpectPixels(
                image,
                [&](int x, int y) {
                    const bool white = PatternIsWhiteAt(rows, x + 3, y + 5);
                    if (!white) {
                        return Rgb(kRed);
                    }
                    return transparent ? kBeneath : kWhite;
                },
                what.c_str());
        }
    }
}

TEST(ObjectPainting, PatternTableSpotChecks) {
    // Pattern 5: alternate rows black and white; pattern 6: columns 0,2,4,6 black.
    EXPECT_FALSE(PatternIsWhiteAt(FillPatternRows(5), 0, 0));
    EXPECT_TRUE(PatternIsWhiteAt(FillPatternRows(5), 0, 1));
    EXPECT_FALSE(PatternIsWhiteAt(FillPatternRows(6), 0, 0));
    EXPECT_TRUE(PatternIsWhiteAt(FillPatternRows(6), 1, 0));
    EXPECT_TRUE(PatternIsWhiteAt(FillPatternRows(48), 7, 0)); // 0x03: the two rightmost
    EXPECT_FALSE(PatternIsWhiteAt(FillPatternRows(48), 5, 0));
    EXPECT_EQ(FillPatternRows(49), PatternRows{});
}

TEST(ObjectPainting, NoFillShowsThePageAndOutlineStays) {
    Host host;
    TQuarvelRect* r = host.make(0, 0, 6, 6);
    r->setFillPattern(kFillNone);
    r->setLineColor(kBlue);
    ExpectPixels(
        Render(*r),
        [](int x, int y) { return x == 0 || y == 0 || x == 5 || y == 5 ? Rgb(kBlue) : kBeneath; },
        "no fill");
    EXPECT_TRUE(r->ParentDrawn());
}

TEST(ObjectPainting, LinesAndRoundedCorners) {
    QWidget page;
    TQuarvelLine line(&page);
    line.setLineWidth(3);
    line.SetEndPoints({100, 100}, {50, 150});
    EXPECT_EQ(line.geometry(), QRect(47, 97, 56, 56));
    EXPECT_EQ(line.L1(), QPoint(53, 3));
    EXPECT_EQ(line.L2(), QPoint(3, 53));

    // The end points wait for Y2=; a later X2= changes nothing.
    TQuarvelLine keyed(&page);
    for (std::string_view k : {"X1=10", "Y1=20", "Y2=40", "X2=99"}) {
        keyed.applyKey(pubdef::DecodeKeyLine(k));
    }
    EXPECT_EQ(keyed.P1(), QPoint(10, 20));
    EXPECT_EQ(keyed.P2(), QPoint(0, 40));

    // SetLineBox keeps a bottom-left to top-right line in that direction.
    TQuarvelLine diagonal(&page);
    diagonal.SetEndPoints({10, 50}, {50, 10});
    diagonal.SetLineBox(0, 0, 100, 200);
    EXPECT_EQ(diagonal.P1(), QPoint(0, 200));
    EXPECT_EQ(diagonal.P2(), QPoint(100, 0));

    EXPECT_EQ(TQuarvelRoundRect::CornerDiameter(40, 200), 10);
    EXPECT_EQ(TQuarvelRoundRect::CornerDiameter(200, 200), 15);
}

TEST(ObjectPainting, ClearLineIsDrawnSolid) {
    QWidget page;
    TQuarvelLine line(&page);
    line.setLineColor(kBlue);
    line.setLineStyle(7);
    line.SetEndPoints({2, 5}, {20, 5});
    QImage image(line.size(), QImage::Format_RGB32);
    image.fill(kBeneath);
    QPainter painter(&image);
    line.PaintObject(painter);
    painter.end();
    for (int x = line.L1().x(); x < line.L2().x(); ++x) {
        EXPECT_EQ(image.pixel(x, line.L1().y()), Rgb(kBlue) | 0xFF000000u) << x;
    }
}

TEST(ObjectPainting, CircleFillsItsCentreNotItsCorners) {
    QWidget page;
    TQuarvelCircle circle(&page);
    circle.setGeometry(0, 0, 21, 21);
    circle.setFillColor(kRed);
    circle.setLineColor(kBlue);
    const QImage image = Render(circle);
    EXPECT_EQ(image.pixel(10, 10), Rgb(kRed) | 0xFF000000u);
    EXPECT_EQ(image.pixel(0, 0), kBeneath | 0xFF000000u);
    EXPECT_EQ(image.pixel(20, 20), kBeneath | 0xFF000000u);
    EXPECT_EQ(image.pixel(0, 10), Rgb(kBlue) | 0xFF000000u);
}

// A one-pixel outline with a dash style is dashed on curved shapes too: it
// keeps the solid outline's pixels where the dash is on, shows what lies
// beneath in the gaps, and is on for about the dash's share of the way.
TEST(ObjectPainting, CurvedOutlinesTakeTheDashStyle) {
    QWidget page;
    TQuarvelCircle circle(&page);
    circle.setGeometry(0, 0, 61, 41);
    TQuarvelRoundRect rounded(&page);
    rounded.setGeometry(0, 0, 90, 60);
    struct Case {
        TQuarvelObj* shape;
        int style;
        double onShare; // on-run length over the dash period
        const char* what;
    };
    const Case cases[] = {
        {&circle, 1, 18.0 / 24, "ellipse, dash"},
        {&circle, 2, 3.0 / 6, "ellipse, dot"},
        {&rounded, 1, 18.0 / 24, "rounded rectangle, dash"},
        {&rounded, 3, 12.0 / 24, "rounded rectangle, dash-dot"},
    };
    for (const Case& c : cases) {
        c.shape->setFillColor(kRed);
        c.shape->setLineColor(kBlue);
        c.shape->setLineStyle(0);
        const QImage solid = Render(*c.shape);
        c.shape->setLineStyle(c.style);
        const QImage dashed = Render(*c.shape);
        const QRgb line = Rgb(kBlue) | 0xFF000000u;
        int outline = 0, on = 0;
        for (int y = 0; y < solid.height(); ++y) {
            for (int x = 0; x < solid.width(); ++x) {
                const QRgb was = solid.pixel(x, y) | 0xFF000000u;
                const QRgb now = dashed.pixel(x, y) | 0xFF000000u;
                if (was != line) {
                    ASSERT_EQ(now, was) << c.what << " at " << x << "," << y;
                    continue;
                }
                ++outline;
                if (now == line) {
                    ++on;
                } else {
                    ASSERT_EQ(now, kBeneath | 0xFF000000u) << c.what << " gap at " << x << "," << y;
                }
            }
        }
        ASSERT_GT(outline, 0) << c.what;
        EXPECT_NEAR(static_cast<double>(on) / outline, c.onShare, 0.1) << c.what;
    }
}

} // namespace
} // namespace quarvel::objects
