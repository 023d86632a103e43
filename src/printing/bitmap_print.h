#pragma once
// A picture printed on one sheet, centred on the printable area: at a size
// in inches, as large as the page allows, or scaled by a percentage.

#include "printing/print_destination.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>

namespace quarvel::imaging {
class TQVImageView;
}

namespace quarvel::printing {

struct BitmapScale {
    int percent = 0;        // below 1: as large as the page allows
    double widthInches = 0; // a size in inches wins over the percentage
    double heightInches = 0;
};

// The printed size in printer pixels of a `bitmap`-sized picture on a
// printable area of `page` pixels at `dpi` (horizontal, vertical):
// - a width or height in inches above 0 gives that size (negative counts as
//   0); the missing one follows from the picture's aspect ratio;
// - otherwise a percent below 1 gives the largest size of the picture's
//   aspect ratio that fits the page (its width searched one pixel at a time
//   from the picture's own);
// - otherwise the picture's size times percent / 100.
QSize PrintedBitmapSize(QSize bitmap, QSize page, QSizeF dpi, const BitmapScale& scale);

// Where that size lands: centred on the page (it may reach past the page).
QRect CentredRect(QSize size, QSize page);

// The picture as printed: a bitmap as it is; a metafile, an icon or a
// picture with an alpha channel drawn at its own size on white.
QImage PrintableImage(const imaging::TQVImageView& picture);

// Prints `image` as one job. True when the job was printed or the user
// cancelled its dialog (`failure` then says Cancelled); false with the
// failure otherwise, and then nothing was printed.
bool PrintBitmap(PrintDestination& destination, const QString& title, const QImage& image,
                 const BitmapScale& scale, bool bypassDialog, QWidget* parent,
                 std::optional<PrintFailure>* failure);

} // namespace quarvel::printing
