// Print jobs into PDFs under a --print-to folder, checked with poppler-utils.
#include "pdf_reader.h"
#include "printing/bitmap_print.h"
#include "printing/print_destination.h"
#include "printing/text_print.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace quarvel::printing {
namespace {

using testing::InkBounds;
using testing::PdfPage;
using testing::ReadPdfInfo;

// The expected sizes keep the bitmap's ratio in printer dots, not in inches. At 1200 by 600 dots
// per inch, 2 inches of width give 2400 dots, and the height is 2400 * 100 / 300 = 800 dots.
TEST(PrintedBitmapSize, ByInchesFitOrPercent) {
    // Both the page sides and the two resolutions differ, so a mix-up of the axes shows: one inch
    // is 1200 dots across but 600 down.
    const QSize page(9000, 12000);
    const QSizeF dpi(1200, 600);
    struct Case {
        QSize bitmap;
        BitmapScale scale;
        QSize expected;
    };
    // The scale fields are percent, width in inches and height in inches. With none of them above
    // 0 the bitmap is fitted: 100x300 at the full width of 9000 would be 27000 high, so the height
    // of 12000 decides and the width becomes 4000. Percentages work on the pixel counts and round
    // to nearest: half of 101 is 50.5 and gives 51.
    const Case cases[] = {
        {{300, 100}, {0, 2, 0}, {2400, 800}},    // 2 inches wide, height by the ratio
        {{300, 100}, {0, 0, 1}, {1800, 600}},    // 1 inch high, width by the ratio
        {{300, 100}, {0, 1, 1}, {1200, 600}},    // both given: as given
        {{300, 100}, {0, -3, 1}, {1800, 600}},   // negative counts as 0
        {{300, 100}, {0, 0, 0}, {9000, 3000}},   // fit: as wide as the page
        {{100, 300}, {-5, 0, 0}, {4000, 12000}}, // fit: as high as the page
        {{30000, 100}, {0, 0, 0}, {9000, 30}},   // fit: lowered to the page
        {{300, 100}, {200, 0, 0}, {600, 200}},   {{300, 101}, {50, 0, 0}, {150, 51}},
        {{300, 100}, {1, 0, 0}, {3, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintedBitmapSize(c.bitmap, page, dpi, c.scale), c.expected)
            << c.bitmap.width() << "x" << c.bitmap.height() << " " << c.scale.percent << "% "
            << c.scale.widthInches << "x" << c.scale.heightInches;
    }
    // Absurd scales stay in range.
    const QSize huge = PrintedBitmapSize({300, 100}, page, dpi, {2000000000, 0, 0});
    // Unlimited, 300 pixels at this percentage would be 6000000000 dots, more than the int in a
    // QSize can hold. The size must neither wrap to a negative number nor collapse to nothing.
    EXPECT_GT(huge.width(), page.width());
    EXPECT_GT(huge.height(), 0);
}

// The time is passed before the date, though &d comes before &t in the text. Unknown codes and a
// lone "&" at the end stay as written. "&&p" is no escape: the first "&" is kept and the second
// starts "&p", which gives "&2".
TEST(FillPlaceholders, EveryFieldOnEveryPage) {
    EXPECT_EQ(FillPlaceholders(QStringLiteral("Page &p of &n, &f, &d &t &x &&p &"), 2, 7,
                               QStringLiteral("10:00"), QStringLiteral("24/12/2026"),
                               QStringLiteral("a.txt")),
              QStringLiteral("Page 2 of 7, a.txt, 24/12/2026 10:00 &x &2 &"));
}

// The framework builds a new fixture for each test, so each starts with an empty folder and a
// fresh destination, and its job numbers begin at 001.
class PrintToPdf : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so a machine without the tools
    // reports skipped tests instead of failed page counts.
    void SetUp() override {
        if (!testing::PdfToolsMissing().isEmpty()) {
            GTEST_SKIP() << testing::PdfToolsMissing().toStdString();
        }
    }
    // Hidden files are listed too, so a leftover temporary file would break the comparison.
    // Sorting by name gives job order, because the names start with a number padded with zeros.
    QStringList written() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The printable area of the PDF printer, in points.
    static QRectF PrintableArea() {
        // This reads the default layout of a new printer and not that of the job, so the
        // comparison holds only while jobs print with the same paper and margins.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        return printer.pageLayout().paintRect(QPageLayout::Point);
    }
    // Solid black makes the ink bounds equal to the printed picture, since InkBounds counts pixels
    // with a grey value below 200.
    QImage picture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }
    // Must be declared before destination_, whose initialiser reads dir_.path(). Members are
    // destroyed in reverse order, so the folder also outlives the destination.
    QTemporaryDir dir_;
    PrintDestination destination_{{dir_.path(), true, QStringLiteral("My Title")}};
};

TEST_F(PrintToPdf, PicturesAreSizedAndCentredOnOneSheet) {
    std::optional<PrintFailure> failure;
    ASSERT_TRUE(PrintBitmap(destination_, QStringLiteral("fit"), picture(600, 300), {0, 0, 0},
                            false, nullptr, &failure));
    ASSERT_TRUE(PrintBitmap(destination_, QStringLiteral("double"), picture(600, 300), {200, 0, 0},
                            false, nullptr, &failure));
    ASSERT_TRUE(PrintBitmap(destination_, QStringLiteral("two inches"), picture(600, 300),
                            {0, 2, 0}, false, nullptr, &failure));
    // The number counts the jobs of one destination, so the three prints must run in this order.
    EXPECT_EQ(written(),
              (QStringList{QStringLiteral("001-fit.pdf"), QStringLiteral("002-double.pdf"),
                           QStringLiteral("003-two inches.pdf")}));

    const QRectF printable = PrintableArea();
    // Pages are rendered at 72 dots per inch, so a pixel is a point and can be compared with the
    // printable area directly. The tolerance of 2 takes up rounding and soft edges. A failed
    // ASSERT leaves only this lambda, and the next file is still checked.
    const auto check = [&](const QString& name, double width, double height) {
        const QString pdf = dir_.filePath(name);
        EXPECT_EQ(ReadPdfInfo(pdf).pages, 1) << name.toStdString();
        const QImage page = PdfPage(pdf);
        ASSERT_FALSE(page.isNull()) << name.toStdString();
        const QRect ink = InkBounds(page);
        EXPECT_NEAR(ink.width(), width, 2) << name.toStdString();
        EXPECT_NEAR(ink.height(), height, 2) << name.toStdString();
        // Centred on the printable area.
        EXPECT_NEAR(ink.center().x(), printable.center().x(), 2) << name.toStdString();
        EXPECT_NEAR(ink.center().y(), printable.center().y(), 2) << name.toStdString();
    };
    // The 600x300 picture is twice as wide as high, so when fitted to the width it takes half of
    // that as its height.
    check(QStringLiteral("001-fit.pdf"), printable.width(), printable.width() / 2);
    // 1200 pixels at the printer's 1200 dots per inch: one inch, 72 points.
    check(QStringLiteral("002-double.pdf"), 72, 36);
    // Two inches are 144 points, and the ratio of the picture makes the height 72.
    check(QStringLiteral("003-two inches.pdf"), 144, 72);
}

// Path separators of both kinds become "_", which keeps the job inside the folder. A job without a
// name takes the title given to the destination.
TEST_F(PrintToPdf, JobNamesAreFileNames) {
    std::optional<PrintFailure> failure;
    ASSERT_TRUE(PrintBitmap(destination_, QStringLiteral("a/b\\c"), picture(10, 10), {}, false,
                            nullptr, &failure));
    ASSERT_TRUE(
        PrintBitmap(destination_, QString(), picture(10, 10), {}, false, nullptr, &failure));
    EXPECT_EQ(written(),
              (QStringList{QStringLiteral("001-a_b_c.pdf"), QStringLiteral("002-My Title.pdf")}));
}

TEST_F(PrintToPdf, TextPagesWithHeaderAndFooter) {
    QString text;
    for (int i = 1; i <= 150; ++i) {
        text += QStringLiteral("Line %1 of the long report\r\n").arg(i);
    }
    QTextDocument document;
    const QByteArray bytes = text.toLatin1();
    // The document is loaded from a pointer and a length that own nothing, so the bytes are held
    // in a named variable during the call.
    LoadPrintDocument({bytes.constData(), static_cast<std::size_t>(bytes.size())}, "long.txt",
                      document);
    std::optional<PrintFailure> failure;
    ASSERT_TRUE(PrintText(
        destination_, document,
        {QStringLiteral("Page &p of &n"), QStringLiteral("File &f"), QStringLiteral("long.txt")},
        true, nullptr, &failure));
    const QString pdf = dir_.filePath(QStringLiteral("001-long.txt.pdf"));
    const int pages = ReadPdfInfo(pdf).pages;
    // With a single page the test could not tell a running page number from a fixed one. A PDF
    // that cannot be read counts 0 pages and stops here as well.
    ASSERT_GE(pages, 2);
    const QString printed = testing::PdfText(pdf);
    for (int page = 1; page <= pages; ++page) {
        EXPECT_TRUE(printed.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    }
    EXPECT_EQ(printed.count(QStringLiteral("File long.txt")), pages);
    // Every line once, in order.
    qsizetype at = 0;
    for (int i = 1; i <= 150; ++i) {
        const qsizetype found =
            printed.indexOf(QStringLiteral("Line %1 of the long report").arg(i), at);
        ASSERT_GE(found, 0) << i;
        at = found;
    }
}

// Both ways in give the same reason: askPrintSettings returns it, while PrintBitmap returns false
// and hands it out through its last argument.
TEST(PrintDestination, HeadlessWithoutPrintToHasNoPrinter) {
    PrintDestination destination({QString(), true, QStringLiteral("T")});
    EXPECT_EQ(destination.askPrintSettings(true, false, nullptr), PrintFailure::NoPrinter);
    QImage image(4, 4, QImage::Format_RGB32);
    std::optional<PrintFailure> failure;
    EXPECT_FALSE(PrintBitmap(destination, QStringLiteral("x"), image, {}, true, nullptr, &failure));
    EXPECT_EQ(failure, PrintFailure::NoPrinter);
}

} // namespace
} // namespace quarvel::printing
