#pragma once
// Where print jobs go, and the print dialog.
//
// With --print-to DIR every job becomes DIR/NNN-<job>.pdf (NNN from 001 in
// the order jobs end; <job> the document name, else the publication's
// title) and the print and set-up dialogs count as answered OK without
// being shown. Otherwise jobs go to the system's printers through Qt; with
// no printer to print on (and always under --headless) a job fails as on a
// machine without a printer. The number of copies and the printer the user
// chose in a confirmed dialog hold for the jobs that follow.

#include <QMarginsF>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

class QPainter;
class QPrinter;
class QWidget;

namespace quarvel::printing {

enum class PrintFailure {
    Cancelled,   // the user cancelled the print dialog: nothing is reported
    NoPrinter,   // no printer to print on
    CannotWrite, // the job could not be started or its file not written
};

struct PrintSettings {
    QString printToDirectory; // empty: the system's printers
    bool headless = false;
    QString fallbackJobName; // the publication's title
};

class PrintJob {
public:
    ~PrintJob(); // an unfinished job is abandoned and leaves no file
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QPrinter& printer() { return *printer_; }
    QPainter& painter() { return *painter_; }
    bool newPage();
    // Ends the job; under --print-to the PDF takes its numbered name. False
    // when the output could not be written.
    bool finish();
    // Ends the job printing nothing.
    void abort();
    // The PDF written by finish() under --print-to.
    const QString& writtenFile() const { return written_; }

    // Made by PrintDestination::begin.
    PrintJob(class PrintDestination& owner, std::unique_ptr<QPrinter> printer, QString partFile,
             QString jobName);

private:
    PrintDestination& owner_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QString partFile_; // --print-to: where the PDF is written before it is named
    QString jobName_;
    QString written_;
    bool ended_ = false;
};

class PrintDestination {
public:
    explicit PrintDestination(PrintSettings settings);
    ~PrintDestination();

    const PrintSettings& settings() const { return settings_; }
    void setFallbackJobName(QString name) { settings_.fallbackJobName = std::move(name); }

    // The print dialog (unless `bypassDialog` and not `alwaysShow`); a
    // confirmed dialog keeps its printer and copies. Nullopt when confirmed.
    std::optional<PrintFailure> askPrintSettings(bool alwaysShow, bool bypassDialog,
                                                 QWidget* parent);
    // Asks as askPrintSettings(false, ...) and starts a job titled `title`
    // with its painter active. `margins` (millimetres) widen the printer's
    // own margins; the painter's origin is the printable area's corner.
    std::variant<std::unique_ptr<PrintJob>, PrintFailure>
    begin(const QString& title, bool bypassDialog, QWidget* parent,
          std::optional<QMarginsF> margins = std::nullopt);

    int copies() const { return copies_; }

private:
    friend class PrintJob;
    std::unique_ptr<QPrinter> systemPrinter() const;
    void remember(const QPrinter& printer);
    // The print dialog on `printer`; true when the user confirmed it.
    bool confirmDialog(QPrinter& printer, QWidget* parent);
    QString finishFile(const QString& partFile, const QString& jobName);

    PrintSettings settings_;
    int copies_ = 1;
    QString printerName_; // chosen in a confirmed dialog; empty: the default
    int jobsWritten_ = 0;
    int partFiles_ = 0;
};

} // namespace quarvel::printing
