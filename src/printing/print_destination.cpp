/*
 * Starts print jobs either as PDF files in a directory or on a system printer, and sees each one
 * to its end. begin() sets up the printer, starts the painter and hands over a PrintJob; the
 * caller draws and then calls finish(), while a job dropped before that is aborted. A PDF is
 * written under a temporary name and renamed only once complete. finish() calls back into the
 * destination for that name, so the destination must outlive its jobs. The chosen printer, the
 * copies and the file counters live in the destination and carry over between jobs.
 */
#include "printing/print_destination.h"

#include "platform/numbered_file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>

namespace quarvel::printing {
namespace {

bool HasSystemPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void WidenMargins(QPrinter& printer, const QMarginsF& wanted) {
    const QMarginsF own = printer.pageLayout().margins(QPageLayout::Millimeter);
    printer.setPageMargins(
        QMarginsF(std::max(own.left(), wanted.left()), std::max(own.top(), wanted.top()),
                  std::max(own.right(), wanted.right()), std::max(own.bottom(), wanted.bottom())),
        QPageLayout::Millimeter);
}

} // namespace

// --- PrintJob ------------------------------------------------------------------------

PrintJob::PrintJob(PrintDestination& owner, std::unique_ptr<QPrinter> printer, QString partFile,
                   QString jobName)
    : owner_(owner), printer_(std::move(printer)), painter_(std::make_unique<QPainter>()),
      partFile_(std::move(partFile)), jobName_(std::move(jobName)) {}

PrintJob::~PrintJob() {
    if (!ended_) {
        abort();
    }
}

bool PrintJob::newPage() {
    return printer_->newPage();
}

bool PrintJob::finish() {
    if (ended_) {
        return !written_.isEmpty() || partFile_.isEmpty();
    }
    // Set before anything can fail, so that the destructor does not abort a job whose ending was
    // already tried.
    ended_ = true;
    // Ending the painter completes the PDF, so this must come before the rename. An inactive
    // painter counts as failure.
    const bool ended = painter_->isActive() ? painter_->end() : false;
    if (partFile_.isEmpty()) {
        return ended;
    }
    if (!ended) {
        QFile::remove(partFile_);
        return false;
    }
    // An empty name is how finishFile() reports a failed rename.
    written_ = owner_.finishFile(partFile_, jobName_);
    return !written_.isEmpty();
}

void PrintJob::abort() {
    if (ended_) {
        return;
    }
    ended_ = true;
    // The printer is told to abort before the painter ends, since ending the painter first would
    // complete the job normally.
    printer_->abort();
    if (painter_->isActive()) {
        painter_->end();
    }
    if (!partFile_.isEmpty()) {
        QFile::remove(partFile_);
    }
}

// --- PrintDestination ----------------------------------------------------------------

PrintDestination::PrintDestination(PrintSettings settings) : settings_(std::move(settings)) {}

PrintDestination::~PrintDestination() = default;

std::unique_ptr<QPrinter> PrintDestination::systemPrinter() const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // With no remembered name the printer stays the system default.
    if (!printerName_.isEmpty()) {
        printer->setPrinterName(printerName_);
    }
    printer->setCopyCount(copies_);
    printer->setCollateCopies(false);
    printer->setFullPage(false);
    return printer;
}

void PrintDestination::remember(const QPrinter& printer) {
    copies_ = std::max(1, printer.copyCount());
    printerName_ = printer.printerName();
}

std::optional<PrintFailure> PrintDestination::askPrintSettings(bool alwaysShow, bool bypassDialog,
                                                               QWidget* parent) {
    // The directory is tested before headless, so a headless run that prints to files still
    // succeeds.
    if (!settings_.printToDirectory.isEmpty()) {
        return std::nullopt;
    }
    if (settings_.headless) {
        return PrintFailure::NoPrinter;
    }
    if (!alwaysShow && bypassDialog) {
        return std::nullopt;
    }
    // This printer only carries the dialog's choices. It is discarded on return, and what lasts is
    // what remember() stored.
    std::unique_ptr<QPrinter> printer = systemPrinter();
    if (!confirmDialog(*printer, parent)) {
        return PrintFailure::Cancelled;
    }
    return std::nullopt;
}

// The dialog changes only the printer passed in, so cancelling leaves the remembered printer and
// copies as they were.
bool PrintDestination::confirmDialog(QPrinter& printer, QWidget* parent) {
    // Every dialog starts with one copy; a confirmed one is remembered.
    printer.setCopyCount(1);
    QPrintDialog dialog(&printer, parent);
    // Empty options switch off extras such as page range, selection and printing to a file.
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    remember(printer);
    return true;
}

std::variant<std::unique_ptr<PrintJob>, PrintFailure>
PrintDestination::begin(const QString& title, bool bypassDialog, QWidget* parent,
                        std::optional<QMarginsF> margins) {
    std::unique_ptr<QPrinter> printer;
    QString partFile;
    if (!settings_.printToDirectory.isEmpty()) {
        const QDir folder(settings_.printToDirectory);
        if (!QDir().mkpath(folder.path())) {
            return PrintFailure::CannotWrite;
        }
        // The process id and a counter raised for each started file keep names apart, both between
        // jobs open together and between processes sharing the directory. Process 4321 starts with
        // ".print-4321-1.pdf.part".
        partFile = folder.filePath(QStringLiteral(".print-%1-%2.pdf.part")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(++partFiles_));
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(partFile);
        printer->setFullPage(false);
    } else if (settings_.headless) {
        return PrintFailure::NoPrinter;
    } else {
        printer = systemPrinter();
        if (!bypassDialog) {
            if (!confirmDialog(*printer, parent)) {
                return PrintFailure::Cancelled;
            }
        } else if (!HasSystemPrinter()) {
            return PrintFailure::NoPrinter;
        }
    }
    printer->setDocName(title);
    // Margins go in before the painter starts, so the printable width and height that callers read
    // already allow for them.
    if (margins) {
        WidenMargins(*printer, *margins);
    }
    auto job = std::make_unique<PrintJob>(*this, std::move(printer), partFile, title);
    if (!job->painter().begin(&job->printer())) {
        // Removes the part file that a failed start may have left.
        job->abort();
        return PrintFailure::CannotWrite;
    }
    return job;
}

// Both names lie in the same directory, so the rename does not cross file systems.
QString PrintDestination::finishFile(const QString& partFile, const QString& jobName) {
    const QString name = jobName.isEmpty() ? settings_.fallbackJobName : jobName;
    const QString target =
        QDir(settings_.printToDirectory)
            .filePath(platform::NumberedFileName(jobsWritten_ + 1, name, u"pdf"));
    // Renaming over an older file of the same name replaces it in one step.
    if (std::rename(QFile::encodeName(partFile).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partFile);
        return {};
    }
    // Counted only after a successful rename, so abandoned or failed jobs leave no gap: if the
    // second job fails, the next one written still gets number 2.
    ++jobsWritten_;
    return target;
}

} // namespace quarvel::printing
