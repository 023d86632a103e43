#pragma once
// Printing: pages, picture files and text files as print jobs, and the
// printer set-up dialog. Failures are reported by the host through the
// common error display; a cancelled print dialog prints and reports nothing.

#include <string_view>

namespace quarvel::engine {

class Printing {
public:
    // The page of that name (not the master page) as a picture fitted to one
    // sheet; false when there is no such page.
    virtual bool printPage(std::string_view pageName) = 0;
    // A picture file (an embedded file's stored name, or a path) on one
    // sheet: a width or height in inches above 0 gives its size, otherwise
    // `percent` scales it (below 1: as large as the sheet allows).
    virtual void printImageFile(std::string_view file, int percent, double widthInches,
                                double heightInches) = 0;
    // A text file, paginated, with header and footer lines ("&p", "&n",
    // "&t", "&d" and "&f" are page number, page count, time, date and the
    // file's name).
    virtual void printTextFile(std::string_view header, std::string_view footer,
                               std::string_view file) = 0;
    // The print dialog, always shown; true when confirmed.
    virtual bool printSetup() = 0;

protected:
    ~Printing() = default;
};

} // namespace quarvel::engine
