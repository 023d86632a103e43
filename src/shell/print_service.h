#pragma once
// The host's printing on the main window: pages composed as the screen
// shows them, picture files from the image cache, text files from the
// archive or the disk, all through printing/ (PDF files under --print-to,
// the system's printers otherwise). Failures go to the common error
// display: a missing picture or text file by its file error's text, a
// picture that cannot be read as "Invalid file format!", no printer as
// "No printer is installed.".

#include "engine/services/printing.h"
#include "printing/print_destination.h"

#include <functional>
#include <string>
#include <string_view>

namespace quarvel::shell {

class TWorkForm;

class PrintService final : public engine::Printing {
public:
    PrintService(TWorkForm& form, printing::PrintSettings settings,
                 std::function<void(std::string_view)> showError);

    bool printPage(std::string_view pageName) override;
    void printImageFile(std::string_view file, int percent, double widthInches,
                        double heightInches) override;
    void printTextFile(std::string_view header, std::string_view footer,
                       std::string_view file) override;
    bool printSetup() override;

private:
    bool bypassDialog() const;
    void report(std::optional<printing::PrintFailure> failure);

    TWorkForm& form_;
    printing::PrintDestination destination_;
    std::function<void(std::string_view)> showError_;
};

} // namespace quarvel::shell
