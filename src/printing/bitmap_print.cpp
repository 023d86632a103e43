/*
 * Works out how large a picture comes out on the sheet, where it lands and which part of it can be
 * seen, then draws that part as a single job. All sizes are printer pixels, taken from the job's
 * printer only after it has begun, because the dialog may have changed the printer. The size is
 * computed first, then centred, then cut to the page, and the cut is mapped back to picture
 * pixels.
 */
#include "printing/bitmap_print.h"

#include "imaging/image_view.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace quarvel::printing {
namespace {

// Sizes beyond this are far past any sheet; keeping them below it keeps the
// arithmetic in range whatever a script asks for.
constexpr double kLargestSide = 1 << 24;

// Rounds and keeps the result at 1 or more, so a tiny scale still gives a drawable size and later
// divisions by the target's sides never meet zero.
int Pixels(double value) {
    return static_cast<int>(std::clamp(std::round(value), 1.0, kLargestSide));
}

} // namespace

QSize PrintedBitmapSize(QSize bitmap, QSize page, QSizeF dpi, const BitmapScale& scale) {
    const int bw = std::max(1, bitmap.width());
    const int bh = std::max(1, bitmap.height());
    const double ratio = static_cast<double>(bw) / bh;
    const double widthInches = std::max(0.0, scale.widthInches);
    const double heightInches = std::max(0.0, scale.heightInches);
    if (widthInches > 0 || heightInches > 0) {
        double width = std::round(dpi.width() * widthInches);
        double height = std::round(dpi.height() * heightInches);
        // The side not given is zero here and follows from the other. A 300 by 200 picture has
        // ratio 1.5, so 2 inches of height at 600 dpi is 1200 pixels and the width becomes 1800.
        if (width < 1) {
            width = std::round(height * ratio);
        } else if (height < 1) {
            height = std::round(width / ratio);
        }
        return {Pixels(width), Pixels(height)};
    }
    if (scale.percent < 1) {
        const int pw = std::max(1, page.width());
        const int ph = std::max(1, page.height());
        long long width = bw;
        // A picture too big for the page shrinks until both sides fit, while a smaller one grows
        // until one side reaches the page. For 100 by 50 on a page of 1000 by 400, the width grows
        // to 800, where the height is 400.
        if (width > pw || width / ratio > ph) {
            while (width > 1 && (width > pw || width / ratio > ph)) {
                --width;
            }
        } else {
            while (width < pw && width / ratio < ph) {
                ++width;
            }
        }
        return {Pixels(static_cast<double>(width)), Pixels(width / ratio)};
    }
    return {Pixels(bw * (scale.percent / 100.0)), Pixels(bh * (scale.percent / 100.0))};
}

// A size larger than the page gives a negative corner: width 1400 on a page of 1000 starts at 500
// - 700 = -200.
QRect CentredRect(QSize size, QSize page) {
    return {page.width() / 2 - size.width() / 2, page.height() / 2 - size.height() / 2,
            size.width(), size.height()};
}

QImage PrintableImage(const imaging::TQVImageView& picture) {
    if (!picture.IsMeta() && !picture.IsIcon() && picture.AlphaChannel().isNull()) {
        return picture.Bitmap();
    }
    const int width = std::max(1, picture.ImageWidth());
    const int height = std::max(1, picture.ImageHeight());
    // This format has no alpha channel, so whatever is transparent in the picture has to be
    // blended onto the white fill.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.DrawInRect(painter, {}, 32, QRect(0, 0, width, height));
    return image;
}

bool PrintBitmap(PrintDestination& destination, const QString& title, const QImage& image,
                 const BitmapScale& scale, bool bypassDialog, QWidget* parent,
                 std::optional<PrintFailure>* failure) {
    *failure = std::nullopt;
    // Returns before begin(), so an empty picture shows no dialog and starts no job.
    if (image.isNull()) {
        return true;
    }
    auto started = destination.begin(title, bypassDialog, parent);
    if (auto* why = std::get_if<PrintFailure>(&started)) {
        *failure = *why;
        return *why == PrintFailure::Cancelled;
    }
    PrintJob& job = *std::get<std::unique_ptr<PrintJob>>(started);
    QPrinter& printer = job.printer();
    const QSize page(printer.width(), printer.height());
    const QSize size = PrintedBitmapSize(
        image.size(), page, QSizeF(printer.logicalDpiX(), printer.logicalDpiY()), scale);
    const QRect target = CentredRect(size, page);
    // Only the part on the sheet is drawn, so a huge scale costs nothing.
    const QRectF visible = QRectF(target).intersected(QRectF(0, 0, page.width(), page.height()));
    if (!visible.isEmpty()) {
        // Picture pixels per printer pixel. For a picture 100 wide drawn 1400 wide from -200 on a
        // page of 1000, the factor is 1/14, so the source starts at about 14.3 and is about 71.4
        // wide.
        const double sx = static_cast<double>(image.width()) / target.width();
        const double sy = static_cast<double>(image.height()) / target.height();
        const QRectF source((visible.left() - target.left()) * sx,
                            (visible.top() - target.top()) * sy, visible.width() * sx,
                            visible.height() * sy);
        job.painter().drawImage(visible, image, source);
    }
    if (!job.finish()) {
        *failure = PrintFailure::CannotWrite;
        return false;
    }
    return true;
}

} // namespace quarvel::printing
