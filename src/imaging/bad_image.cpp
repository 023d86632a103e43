#include "imaging/bad_image.h"

#include <array>
#include <cstdlib>

namespace quarvel::imaging {
namespace {

// The 16 colours of the standard Windows palette, in its order.
constexpr std::array<QRgb, 16> kColours{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

enum Colour : int {
    DarkGreen = 2,
    Grey = 8,
    Red = 9,
    Green = 10,
    Yellow = 11,
    Cyan = 14,
    White = 15
};

// A framed landscape: sky, a sun, two hills, crossed by a red X two pixels wide.
int PixelAt(int x, int y) {
    constexpr int last = kBadImageSide - 1;
    if (x == 0 || y == 0 || x == last || y == last) {
        return Grey;
    }
    if (std::abs(x - y) <= 1 || std::abs(x + y - last) <= 1) {
        if (x >= 2 && y >= 2 && x <= last - 2 && y <= last - 2) {
            return Red;
        }
    }
    const int sunX = 15, sunY = 6;
    if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) <= 5) {
        return Yellow;
    }
    const int hillLeft = 13 + (x - 6) * (x - 6) / 8;     // horizon of the far hill
    const int hillRight = 15 + (x - 16) * (x - 16) / 10; // the near hill
    if (y >= hillRight) {
        return Green;
    }
    if (y >= hillLeft) {
        return DarkGreen;
    }
    if (y == 3 && x >= 4 && x <= 8) {
        return White; // a cloud
    }
    return Cyan;
}

QImage BuildBadImage() {
    QImage image(kBadImageSide, kBadImageSide, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(kColours.begin(), kColours.end()));
    for (int y = 0; y < kBadImageSide; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kBadImageSide; ++x) {
            row[x] = static_cast<uchar>(PixelAt(x, y));
        }
    }
    return image;
}

} // namespace

const QImage& BadImagePicture() {
    static const QImage picture = BuildBadImage();
    return picture;
}

} // namespace quarvel::imaging
