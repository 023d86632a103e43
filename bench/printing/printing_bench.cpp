// PrintTextFile's printing of a 100-page text into a PDF (header and footer
// with page fields) against QTextDocument::print of the same document to a
// PDF QPrinter in the same run. Prints both times and the ratio.
#include "printing/print_destination.h"
#include "printing/text_print.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quarvel;
using Clock = std::chrono::steady_clock;

namespace {

// Grows a text until a trial layout reaches the page target, then times two ways of printing that
// one document, alternating them so both meet similar load. The medians of the runs are compared.
// Output goes to a temporary directory that is removed on exit.
constexpr int kRuns = 5;
constexpr int kTargetPages = 100;

// Sorts its own copy, so the caller's order survives. Five values give index 2, the middle one; an
// even count gives the upper of the two middle values, and an empty vector is not allowed.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int ReferencePages(const QTextDocument& document, const QString& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // Page size and paint device change the layout, so they are set on a clone and the document to
    // be timed stays untouched.
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setPageSize(QSizeF(printer.width(), printer.height()));
    return copy->pageCount();
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed, so this has to come first; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;

    // About a hundred pages of prose, as QTextDocument::print lays it out.
    std::string text;
    QTextDocument document;
    // Tries 1000, 1500, 2000 paragraphs and so on, and stops at the first size that reaches the
    // target, so the text may run somewhat past 100 pages.
    for (int lines = 1000;; lines += 500) {
        text.clear();
        for (int i = 1; i <= lines; ++i) {
            text += "Paragraph " + std::to_string(i) +
                    ": the trainee completed the module and the assessment with a mark "
                    "above the required level.\r\n";
        }
        printing::LoadPrintDocument(text, "report.txt", document);
        if (ReferencePages(document, dir.filePath(QStringLiteral("probe.pdf"))) >= kTargetPages) {
            break;
        }
    }

    printing::PrintDestination destination(
        {dir.filePath(QStringLiteral("jobs")), true, QStringLiteral("Bench")});
    std::vector<double> ours;
    std::vector<double> reference;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        std::optional<printing::PrintFailure> failure;
        printing::PrintText(destination, document,
                            {QStringLiteral("Page &p of &n"), QStringLiteral("&f &d"),
                             QStringLiteral("report.txt")},
                            true, nullptr, &failure);
        ours.push_back(Milliseconds(start));

        // Restarting before the printer is built counts its setup in the reference time.
        start = Clock::now();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("reference.pdf")));
        document.print(&printer);
        reference.push_back(Milliseconds(start));
    }
    const double mine = Median(ours);
    const double theirs = Median(reference);
    std::printf("PrintTextFile, %d pages with header and footer: %.1f ms\n", kTargetPages, mine);
    std::printf("QTextDocument::print, same document:            %.1f ms\n", theirs);
    // Below 1 means PrintText was faster.
    std::printf("ratio (ours / QTextDocument::print): %.2f\n", mine / theirs);
    return 0;
}
