#pragma once
// A text file printed with its own pagination, a header line above and a
// footer line below every page. In header and footer "&p" is the page
// number, "&n" the number of pages, "&t" the time, "&d" the date and "&f"
// the printed file's name; "|" starts a new line.

#include "printing/print_destination.h"

#include <QString>
#include <optional>
#include <string_view>

class QTextDocument;

namespace quarvel::printing {

struct TextPrintRequest {
    QString header;
    QString footer;
    QString fileName; // the file-name part: "&f" and the job's title
};

// The one place that turns a printed file's bytes into a document.
void LoadPrintDocument(std::string_view bytes, std::string_view fileName, QTextDocument& document);

// Header or footer text for one page.
QString FillPlaceholders(const QString& text, int page, int pages, const QString& time,
                         const QString& date, const QString& fileName);

// Lays the document out on the job's pages and prints them.
void PrintTextPages(PrintJob& job, const QTextDocument& document, const TextPrintRequest& request);

// One job, as PrintBitmap.
bool PrintText(PrintDestination& destination, const QTextDocument& document,
               const TextPrintRequest& request, bool bypassDialog, QWidget* parent,
               std::optional<PrintFailure>* failure);

} // namespace quarvel::printing
