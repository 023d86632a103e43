// Page backgrounds: gradient stepping, wallpaper placement and the silver
// strips outside the page, checked pixel by pixel against the rules.
#include "pages/background_fill.h"
#include "pages/picture_source.h"
#include "pages/quarvel_background.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace quarvel::pages {
namespace {

// Magenta is not among the colours the tests expect from painting, so a pixel that was left out or
// painted by mistake shows up.
QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

// The stepping rule written out independently: channel values as reals, one
// shared step, clamped at 0 and 255 only, rounded half to even.
QRgb ExpectedStrip(QRgb from, QRgb to, int length, int index) {
    double v[3] = {double(qRed(from)), double(qGreen(from)), double(qBlue(from))};
    const double t[3] = {double(qRed(to)), double(qGreen(to)), double(qBlue(to))};
    double d = 0;
    for (int c = 0; c < 3; ++c) {
        // The channel with the farthest to go sets the step for all three.
        d = std::max(d, std::abs(t[c] - v[c]));
    }
    if (d == 0) {
        return from;
    }
    // Dividing by the length, not by the length less one, leaves the last strip one step short of
    // the target colour.
    const double step = d / length;
    for (int i = 0; i < index; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The limit is 255 or 0, not the target, so a channel can overshoot. Green going from
            // 99 to 100 with a step of 25.5 reads 99, 124.5, 99, 124.5 and so on.
            if (v[c] < t[c]) {
                v[c] = std::min(v[c] + step, 255.0);
            } else if (v[c] > t[c]) {
                v[c] = std::max(v[c] - step, 0.0);
            }
        }
    }
    // In the default rounding mode nearbyint sends halves to the even neighbour: 124.5 becomes 124
    // and 25.5 becomes 26.
    return qRgb(int(std::nearbyint(v[0])), int(std::nearbyint(v[1])), int(std::nearbyint(v[2])));
}

TEST(Gradient, StripsFollowTheSteppingRule) {
    struct Case {
        QRgb from, to;
        GradientAngle angle;
        int w, h;
    };
    const Case cases[] = {
        {qRgb(0, 0, 0), qRgb(0, 0, 255), GradientAngle::G_Vert, 3, 256},
        {qRgb(0, 0, 255), qRgb(255, 0, 0), GradientAngle::G_Vert, 5, 480}, // the defaults
        {qRgb(200, 10, 90), qRgb(20, 250, 91), GradientAngle::G_Horz, 333, 4},
        {qRgb(255, 255, 255), qRgb(255, 255, 255), GradientAngle::G_Horz, 7, 3},
        // Green must pass its target of 100 and swing back: the step is
        // set by red's larger distance.
        {qRgb(0, 99, 0), qRgb(255, 100, 0), GradientAngle::G_Vert, 2, 10},
    };
    for (const Case& c : cases) {
        QImage image = Canvas(c.w, c.h);
        QPainter painter(&image);
        PaintGradient(painter, image.rect(), QColor(c.from), QColor(c.to), c.angle);
        painter.end();
        const bool vertical = c.angle == GradientAngle::G_Vert;
        const int length = vertical ? c.h : c.w;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const QRgb want = ExpectedStrip(c.from, c.to, length, vertical ? y : x);
                // pixel() returns RGB32 colours as opaque, so the expected value carries full
                // alpha as well.
                ASSERT_EQ(image.pixel(x, y), want | 0xFF000000u) << x << "," << y;
            }
        }
    }
}

// The step is 255/256. Strip 100 is 99.6, rounded to 100, and strip 255 is 254.004, rounded to
// 254.
TEST(Gradient, BlackToBlueOverAPageHeightStepsByAboutOne) {
    QImage image = Canvas(1, 256);
    QPainter painter(&image);
    PaintGradient(painter, image.rect(), Qt::black, QColor(0, 0, 255), GradientAngle::G_Vert);
    painter.end();
    EXPECT_EQ(qBlue(image.pixel(0, 0)), 0);
    EXPECT_EQ(qBlue(image.pixel(0, 100)), 100);
    EXPECT_EQ(qBlue(image.pixel(0, 255)), 254);
    for (int y = 1; y < 256; ++y) {
        // A step just below one can repeat a level but not skip one. Strip 128 is 127.5 and goes
        // to the even 128, and strip 129 is 128.496 and gives 128 again.
        const int delta = qBlue(image.pixel(0, y)) - qBlue(image.pixel(0, y - 1));
        EXPECT_TRUE(delta == 0 || delta == 1) << y;
    }
}

// A 3 x 2 picture with a distinct colour per pixel.
QImage Picture() {
    QImage p(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Red tells the column (10, 60, 110) and green the row (20, 120), so a wrong source
            // pixel cannot pass for the right one.
            p.setPixel(x, y, qRgb(50 * x + 10, 100 * y + 20, 77));
        }
    }
    return p;
}

TEST(Wallpaper, TileCentreStretch) {
    const QImage pic = Picture();
    const QColor fill(1, 2, 3);
    // The area starts away from the canvas corner, so code that ignores its origin or paints past
    // its edges fails.
    const QRect area(2, 1, 8, 5); // inside a 12 x 8 canvas
    struct Case {
        WallpaperStyle style;
        std::function<QRgb(int, int)> expected; // area coordinates
    };
    // Integer division gives 2 and 1, so the odd pixel left over goes to the right and the bottom:
    // two columns before the picture and three after it.
    const int cx = (8 - 3) / 2, cy = (5 - 2) / 2;
    // For stretching, the centre of column x lies at (x + 1/2) * 3 / 8 in the picture, written in
    // whole numbers as (2x + 1) * 3 / 16. Column 2 gives 15/16, so source column 0; column 3 gives
    // 21/16, so column 1.
    const Case cases[] = {
        {WallpaperStyle::wsTile, [&](int x, int y) { return pic.pixel(x % 3, y % 2); }},
        {WallpaperStyle::wsCenter,
         [&](int x, int y) {
             const bool inside = x >= cx && x < cx + 3 && y >= cy && y < cy + 2;
             return inside ? pic.pixel(x - cx, y - cy) : fill.rgb();
         }},
        {WallpaperStyle::wsStretched,
         // Nearest pixel, sampled at pixel centres.
         [&](int x, int y) { return pic.pixel((2 * x + 1) * 3 / 16, (2 * y + 1) * 2 / 10); }},
    };
    for (const Case& c : cases) {
        QImage image = Canvas(12, 8);
        QPainter painter(&image);
        PaintWallpaper(painter, area, pic, c.style, fill);
        painter.end();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                // The expected colours are in area coordinates, hence the subtraction of the
                // origin (2, 1).
                const QRgb want =
                    area.contains(x, y) ? c.expected(x - 2, y - 1) : QColor(Qt::magenta).rgb();
                ASSERT_EQ(image.pixel(x, y), want | 0xFF000000u)
                    << int(c.style) << " at " << x << "," << y;
            }
        }
    }
}

TEST(Wallpaper, CentredLargerThanThePageIsClipped) {
    QImage big(20, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            big.setPixel(x, y, qRgb(x * 10, y * 10, 5));
        }
    }
    QImage image = Canvas(6, 4);
    QPainter painter(&image);
    PaintWallpaper(painter, image.rect(), big, WallpaperStyle::wsCenter, Qt::black);
    painter.end();
    // Offsets (6 - 20) / 2 = -7 and (4 - 20) / 2 = -8.
    EXPECT_EQ(image.pixel(0, 0), big.pixel(7, 8));
    // The far corner has the same shift: 5 + 7 = 12 and 3 + 8 = 11.
    EXPECT_EQ(image.pixel(5, 3), big.pixel(12, 11));
}

TEST(Background, SilverOutsideThePageAndMissingWallpaperFallsBack) {
    // A null image is how this loader reports a picture it cannot supply; the page must then show
    // its plain colour.
    SetPictureLoader([](const std::string&) { return QImage(); });
    TQuarvelBackground background(nullptr);
    background.resize(10, 6);
    // The page is smaller than the 10 x 6 widget, which leaves a strip on the right and one below
    // to be filled with silver.
    background.SetDisplayRect(QRect(0, 0, 7, 4));
    background.setBackgroundStyle(BackgroundStyle::pbWallpaper);
    background.setWallpaperFile("missing.bmp");
    // The low byte is red here, the reverse of Qt's QRgb, which is why the expected pixel is
    // qRgb(255, 0, 0).
    background.setColor(0x0000FF); // red
    QImage image = Canvas(10, 6);
    QPainter painter(&image);
    background.PaintBackground(painter);
    painter.end();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            const QRgb want = (x < 7 && y < 4) ? qRgb(255, 0, 0) : qRgb(192, 192, 192);
            ASSERT_EQ(image.pixel(x, y), want | 0xFF000000u) << x << "," << y;
        }
    }
    // Removes the test's loader so that later tests do not get its empty pictures.
    SetPictureLoader({});
}

} // namespace
} // namespace quarvel::pages
