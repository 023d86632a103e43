/*
 * Looks up what is to be printed, turns it into an image or a text document and hands that to the
 * printing functions. The three print methods work alike: set the fallback job name on the shared
 * destination_, load the source, print with an optional PrintFailure to fill in, then pass that to
 * report(). Errors in loading go straight to showError_, and nothing is printed then. destination_
 * lives as long as the service, so its state carries over from one job to the next.
 */
#include "shell/print_service.h"

#include "container/archive.h"
#include "container/image_cache.h"
#include "pages/page_list.h"
#include "pages/page_show.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "printing/bitmap_print.h"
#include "printing/text_print.h"
#include "shell/work_form.h"

#include <QTextDocument>
#include <filesystem>

namespace quarvel::shell {
namespace {

constexpr std::string_view kNoPrinter = "No printer is installed.";
constexpr std::string_view kCannotWrite = "The print job could not be written.";

// Captions, titles and file names are held as bytes in the current code page, while the printing
// calls take QString.
QString ToUnicode(std::string_view text) {
    return platform::CurrentCodePage().toUnicode(text);
}

// The largest text file printed: past it the file is refused as too large
// to hold, rather than read into memory.
constexpr std::size_t kLargestText = std::size_t{256} << 20;

// An archive entry's bytes, else the disk file's; the error code when
// neither can be read.
std::variant<std::string, int> FileBytes(std::string_view name) {
    // The archive is asked first, so an entry hides a disk file of the same name. An entry that is
    // found but cannot be read gives DiskReadError, with no second try on the disk.
    const container::Archive& archive = container::PublicationArchive();
    if (archive.isOpen() && container::FindEntry(archive, name) != nullptr) {
        const container::EntryStream stream = container::OpenEntryStream(archive, name);
        if (stream.code != 0) {
            return platform::err::DiskReadError;
        }
        return std::string(reinterpret_cast<const char*>(stream.bytes.data()), stream.bytes.size());
    }
    const platform::HostPath host = platform::ToHostPath(name);
    if (!host.ok()) {
        return host.error;
    }
    platform::FileRead read = platform::ReadFile(host.path, kLargestText);
    if (!read.ok()) {
        return read.error;
    }
    // The member of a local is not moved implicitly; without std::move the whole text, up to 256
    // MB, would be copied.
    return std::move(read.bytes);
}

// Whether a picture that could not be read is there at all.
bool FileExists(std::string_view name) {
    const container::Archive& archive = container::PublicationArchive();
    if (archive.isOpen() && container::FindEntry(archive, name) != nullptr) {
        return true;
    }
    const platform::HostPath host = platform::ToHostPath(name);
    std::error_code error;
    // host.path is looked at only when the conversion succeeded, and the error_code overload makes
    // a failed check count as "not there" where the other one would throw.
    return host.ok() && std::filesystem::exists(host.path, error);
}

} // namespace

PrintService::PrintService(TWorkForm& form, printing::PrintSettings settings,
                           std::function<void(std::string_view)> showError)
    : form_(form), destination_(std::move(settings)), showError_(std::move(showError)) {}

bool PrintService::bypassDialog() const {
    return form_.settings().bypassPrintDialog;
}

// Empty means success. Cancelled is silent, since the user chose it; the other two show their
// message.
void PrintService::report(std::optional<printing::PrintFailure> failure) {
    if (!failure) {
        return;
    }
    switch (*failure) {
    case printing::PrintFailure::Cancelled:
        break;
    case printing::PrintFailure::NoPrinter:
        showError_(kNoPrinter);
        break;
    case printing::PrintFailure::CannotWrite:
        showError_(kCannotWrite);
        break;
    }
}

// The result tells whether the page was found, not whether it was printed: once there is an index,
// failures are shown here and true is returned. Index 0 is refused just like -1, and so is a
// missing page list.
bool PrintService::printPage(std::string_view pageName) {
    pages::TQVPageList* pages = form_.pageList();
    const int index = pages != nullptr ? pages->IndexOfName(pageName) : -1;
    if (index < 1) {
        return false;
    }
    destination_.setFallbackJobName(ToUnicode(form_.applicationTitle()));
    const QImage image = pages::ComposePage(*pages, index);
    if (image.isNull()) {
        showError_(platform::ErrorCodeText(platform::err::NotEnoughMemory));
        return true;
    }
    std::optional<printing::PrintFailure> failure;
    printing::PrintBitmap(destination_, ToUnicode(pages->Page(index)->Caption()), image, {-1, 0, 0},
                          bypassDialog(), &form_, &failure);
    report(failure);
    return true;
}

void PrintService::printImageFile(std::string_view file, int percent, double widthInches,
                                  double heightInches) {
    destination_.setFallbackJobName(ToUnicode(form_.applicationTitle()));
    container::ImageCache& cache = container::PublicationImageCache();
    const container::ImageCache::Result picture = cache.CacheGet(file, std::nullopt, true);
    if (picture.image == nullptr) {
        // Nothing is printed: the file is missing or no picture can be read
        // from it.
        showError_(platform::ErrorCodeText(FileExists(file) ? platform::err::InvalidFormat
                                                            : platform::err::FileNotFound));
        return;
    }
    const QImage image = printing::PrintableImage(*picture.image);
    // Gives back what CacheGet handed out. The printable image is made before this, and
    // picture.image must not be used after it.
    cache.CacheRelease(picture.image);
    std::optional<printing::PrintFailure> failure;
    printing::PrintBitmap(destination_, ToUnicode(platform::FileNamePart(file)), image,
                          {percent, widthInches, heightInches}, bypassDialog(), &form_, &failure);
    report(failure);
}

void PrintService::printTextFile(std::string_view header, std::string_view footer,
                                 std::string_view file) {
    destination_.setFallbackJobName(ToUnicode(form_.applicationTitle()));
    auto bytes = FileBytes(file);
    // FileBytes yields either the text or an error code, so the code is ruled out before std::get
    // takes the string.
    if (const int* error = std::get_if<int>(&bytes)) {
        showError_(platform::ErrorCodeText(*error));
        return;
    }
    const std::string name = platform::FileNamePart(file);
    QTextDocument document;
    printing::LoadPrintDocument(std::get<std::string>(bytes), name, document);
    std::optional<printing::PrintFailure> failure;
    printing::PrintText(destination_, document,
                        {ToUnicode(header), ToUnicode(footer), ToUnicode(name)}, bypassDialog(),
                        &form_, &failure);
    report(failure);
}

// False covers cancelling as well as real failures; only the latter show a message through
// report().
bool PrintService::printSetup() {
    const std::optional<printing::PrintFailure> failure =
        destination_.askPrintSettings(true, bypassDialog(), &form_);
    report(failure);
    return !failure.has_value();
}

} // namespace quarvel::shell
