#pragma once
// TIOParamsVals: what the image holder knows about the last picture read.

#include "imaging/image_format.h"

#include <QRgb>
#include <string>
#include <vector>

namespace quarvel::imaging {

// The header variant of a Windows bitmap file.
enum class BitmapHeaderKind { Windows, Os2v1, Os2v2 };

struct GifParams {
    int x = 0; // frame position on the logical screen
    int y = 0;
    int delayMs = 0; // graphic control delay (hundredths of a second × 10)
    bool hasTransparency = false;
    int transparentIndex = 0;
    QRgb transparentColour = 0; // the table colour of transparentIndex
    bool interlaced = false;
    int disposal = 0; // graphic control disposal method (0 to 7)
};

struct TiffParams {
    int compression = 1;
    int photometric = 0;
    int planarConfiguration = 1;
    std::string documentName;
    std::string imageDescription;
    std::string pageName;
    double x = 0; // XPosition / YPosition tags
    double y = 0;
    std::string software;
};

struct TIOParamsVals {
    std::string fileName;
    ImageFormat fileType = ImageFormat::Unrecognised;
    int width = 0;
    int height = 0;
    int bitsPerSample = 8;
    int samplesPerPixel = 3;
    int dpiX = 96; // a format that stores no resolution keeps 96
    int dpiY = 96;
    std::vector<QRgb> palette; // the picture's colour table, if it has one
    int paletteCount() const { return static_cast<int>(palette.size()); }
    // Which image of a multi-image file to read (GIF frame, TIFF directory,
    // icon entry; 0 = the first). Set by the caller before a load; the reset
    // keeps it, because it is an input to the load, not a result of it.
    int imageIndex = 0;
    int imageCount = 0; // how many images the file holds (1 for single-image formats)
    BitmapHeaderKind bitmapHeader = BitmapHeaderKind::Windows;
    GifParams gif;
    TiffParams tiff;

    // Sets every value back to the above defaults except imageIndex.
    void reset() {
        const int index = imageIndex;
        *this = TIOParamsVals{};
        imageIndex = index;
    }
};

} // namespace quarvel::imaging
