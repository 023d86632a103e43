/*
 * Prints a text document page by page with optional header and footer bands. PrintText() starts
 * the job with fixed margins, PrintTextPages() lays out and draws, and finish() ends it. Two units
 * are in play: bands are measured and drawn in printer pixels, the body in screen pixels under a
 * scaled painter. The bands must be measured first, because the height they leave decides the
 * body's page size and so the page count that "&n" shows.
 */
#include "printing/text_print.h"

#include "platform/codepage.h"
#if QUARVEL_PRINT_RICH_TEXT
#include "richtext/document_loader.h"
#endif

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

namespace quarvel::printing {
namespace {

// Header and footer keep 270 twips from the body.
constexpr double kHeaderGapInches = 270.0 / 1440.0;
// The body's margins on the sheet.
constexpr double kMarginMillimetres = 25.4;

// Runs before placeholders are filled, so a "|" inside a file name is printed as it is.
QString Lines(const QString& text) {
    QString lines = text;
    lines.replace(u'|', u'\n');
    return lines;
}

// The resolution a document is laid out at when no device is given.
QSizeF ScreenDpi() {
    // Without a primary screen, 96 dots per inch stands in, so the scale never divides by a
    // missing value.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
    }
    return {96, 96};
}

} // namespace

void LoadPrintDocument(std::string_view bytes, std::string_view fileName, QTextDocument& document) {
#if QUARVEL_PRINT_RICH_TEXT
    // As an article object loads it: RTF by content, ".TXT" caret-coded.
    richtext::LoadDocument(bytes, richtext::DetectDocumentKind(bytes, fileName, true), false,
                           document);
#else
    // Plain text in the publication's code page.
    static_cast<void>(fileName);
    document.setPlainText(platform::CurrentCodePage().toUnicode(bytes));
#endif
}

// One pass from left to right; inserted text is not scanned again, so a file name containing "&p"
// stays whole. An unknown code or a final "&" is kept. On page 3, "&&p" gives "&3": the first "&"
// has no known code after it and is copied, then "&p" is replaced.
QString FillPlaceholders(const QString& text, int page, int pages, const QString& time,
                         const QString& date, const QString& fileName) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            const QChar code = text[i + 1];
            QString field;
            bool known = true;
            if (code == u'p') {
                field = QString::number(page);
            } else if (code == u'n') {
                field = QString::number(pages);
            } else if (code == u't') {
                field = time;
            } else if (code == u'd') {
                field = date;
            } else if (code == u'f') {
                field = fileName;
            } else {
                known = false;
            }
            if (known) {
                out += field;
                // Skips the code letter; the loop's own step skips the "&".
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void PrintTextPages(PrintJob& job, const QTextDocument& document, const TextPrintRequest& request) {
    QPrinter& printer = job.printer();
    QPainter& painter = job.painter();
    const double width = printer.width();
    const double height = printer.height();

    // The body is laid out at the screen's resolution and drawn scaled to
    // the printer's, so pixel-sized fonts and pictures keep their size.
    std::unique_ptr<QTextDocument> body(document.clone());
    // At 600 dpi on the printer and 96 on the screen the scale is 6.25, so a printable width of
    // 4500 pixels is laid out as 720.
    const QSizeF screenDpi = ScreenDpi();
    const double scaleX = printer.logicalDpiX() / screenDpi.width();
    const double scaleY = printer.logicalDpiY() / screenDpi.height();
    // The paper margins already come from the printer, so the root frame adds none. The change
    // falls on the clone, and the caller's document stays as it was.
    QTextFrameFormat frame = body->rootFrame()->frameFormat();
    frame.setMargin(0);
    body->rootFrame()->setFrameFormat(frame);

    const QFont font = document.defaultFont();
    painter.setFont(font);
    // Measured against the printer, so line spacing is in printer pixels like the bands.
    const QFontMetricsF metrics(font, &printer);
    const QString header = Lines(request.header);
    const QString footer = Lines(request.footer);
    const double gap = kHeaderGapInches * printer.logicalDpiY();
    // An empty text takes no space, not even the gap. At 600 dpi the gap is 112.5, so two lines
    // with a spacing of 100 need 312.5.
    const auto bandHeight = [&](const QString& text) {
        return text.isEmpty() ? 0.0 : metrics.lineSpacing() * (text.count(u'\n') + 1) + gap;
    };
    const double headerBand = bandHeight(header);
    const double footerBand = bandHeight(footer);
    // Keeps room for at least one line when the bands fill the sheet, since a zero or negative
    // height would give no usable page size.
    const double pageHeight = std::max(metrics.lineSpacing(), height - headerBand - footerBand);
    const double bodyWidth = width / scaleX;
    const double bodyHeight = pageHeight / scaleY;
    body->setPageSize(QSizeF(bodyWidth, bodyHeight));

    // Valid only after setPageSize(), which breaks the text into pages.
    const int pages = std::max(1, body->pageCount());
    const QLocale locale = QLocale::system();
    // Read once, so every page of a job shows the same time and date even if printing takes a
    // while.
    const QDateTime now = QDateTime::currentDateTime();
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    for (int page = 0; page < pages; ++page) {
        // The first page is already open from begin(); asking for one here would leave a blank
        // sheet in front.
        if (page > 0) {
            job.newPage();
        }
        if (!header.isEmpty()) {
            painter.drawText(
                QRectF(0, 0, width, headerBand - gap), Qt::AlignLeft | Qt::AlignTop,
                FillPlaceholders(header, page + 1, pages, time, date, request.fileName));
        }
        // Maps the current slice of the body to just below the header. On the third page, with a
        // body height of 1000, document position 2000 becomes 0, is scaled, and lands at
        // headerBand. Restoring brings back printer pixels for the footer and the next header.
        painter.save();
        painter.translate(0, headerBand);
        painter.scale(scaleX, scaleY);
        painter.translate(0, -page * bodyHeight);
        // The rectangle is in document coordinates and clips the drawing, so lines of neighbouring
        // pages do not run into the bands.
        body->drawContents(&painter, QRectF(0, page * bodyHeight, bodyWidth, bodyHeight));
        painter.restore();
        if (!footer.isEmpty()) {
            painter.drawText(
                QRectF(0, height - footerBand + gap, width, footerBand - gap),
                Qt::AlignLeft | Qt::AlignTop,
                FillPlaceholders(footer, page + 1, pages, time, date, request.fileName));
        }
    }
}

bool PrintText(PrintDestination& destination, const QTextDocument& document,
               const TextPrintRequest& request, bool bypassDialog, QWidget* parent,
               std::optional<PrintFailure>* failure) {
    *failure = std::nullopt;
    // 25.4 millimetres is one inch on each side, unless the printer's own margin is wider.
    const QMarginsF margins(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres,
                            kMarginMillimetres);
    auto started = destination.begin(request.fileName, bypassDialog, parent, margins);
    if (auto* why = std::get_if<PrintFailure>(&started)) {
        *failure = *why;
        // A cancelled dialog counts as handled, so callers must read `failure` to tell it from a
        // printed job.
        return *why == PrintFailure::Cancelled;
    }
    PrintJob& job = *std::get<std::unique_ptr<PrintJob>>(started);
    PrintTextPages(job, document, request);
    if (!job.finish()) {
        *failure = PrintFailure::CannotWrite;
        return false;
    }
    return true;
}

} // namespace quarvel::printing
