/*
 * Carries out the requests the command line can yield. Packing reads the inputs into memory, gives
 * each a kind and, for pictures, a size, collects them in an ArchiveWriter and only then writes
 * the finished bytes to the output. Listing and extracting open an existing archive and walk its
 * entries. Failures become a message on the error stream and a status of 1; the helpers print
 * their own message, so their callers just return.
 */
#include "pack_actions.h"

#include "container/archive_writer.h"
#include "container/entry_names.h"
#include "imaging/decoder_registry.h"
#include "imaging/image_recognition.h"
#include "platform/atomic_file.h"
#include "platform/error_codes.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <fstream>
#include <iterator>

namespace quarvel::pack {

namespace {

namespace fs = std::filesystem;
using container::ArchiveWriter;
using container::EntryToWrite;

bool readFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "quarvel-pack: cannot read " << path.string() << "\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << "quarvel-pack: cannot read " << path.string() << "\n";
        return false;
    }
    return true;
}

// Cuts to the file-name part first, so a dot in a folder name is not taken for an extension, then
// folds from the last dot on: "art/title.ttf" gives ".TTF". A name without a dot gives an empty
// string, which matches nothing in the tables of EntryKindForName.
std::string extensionOf(std::string_view name) {
    auto fileName = platform::FileNamePart(name);
    auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string()
                                         : container::FoldedName(fileName.substr(dot));
}

// Commits only after a successful write and reports the first non-zero error code.
bool writeAtomically(const fs::path& target, std::span<const std::uint8_t> bytes, bool executable,
                     std::ostream& err) {
    platform::AtomicFileWriter file(target);
    int error = file.write(bytes);
    if (error == 0) {
        error = file.commit();
    }
    if (error != 0) {
        err << "quarvel-pack: cannot write " << target.string() << ": "
            << platform::ErrorCodeText(error) << "\n";
        return false;
    }
    // Comes after the commit because the bits go on the file at the target path. They are added to
    // the permissions it has, and a failure here still counts as a written archive.
    if (executable) {
        std::error_code ignored;
        fs::permissions(target,
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ignored);
    }
    return true;
}

} // namespace

// Pictures are tested first, so an extension the imaging code knows is never looked up as a font
// or plug-in. Pack passes the entry name, not the host path: data.bin=title.ttf is stored as a
// font.
int EntryKindForName(std::string_view name) {
    static const char* const fonts[] = {".TTF", ".OTF", ".TTC", ".FON", ".FNT"};
    static const char* const plugIns[] = {".DLL", ".SO"};
    if (imaging::FormatFromExtension(platform::FileNamePart(name)) !=
        imaging::ImageFormat::Unrecognised) {
        return container::entry_kind::kPicture;
    }
    const std::string extension = extensionOf(name);
    for (const char* candidate : fonts) {
        if (extension == candidate) {
            return container::entry_kind::kFont;
        }
    }
    for (const char* candidate : plugIns) {
        if (extension == candidate) {
            return container::entry_kind::kPlugIn;
        }
    }
    return 0;
}

std::pair<int, int> PictureDimensions(std::span<const std::uint8_t> bytes, std::string_view name) {
    // The player's own decoders first, so the record says what the player
    // will see; Qt's readers for anything they do not open.
    imaging::ImageFormat format = imaging::FormatFromContent(bytes);
    if (format == imaging::ImageFormat::Unrecognised) {
        format = imaging::FormatFromExtension(platform::FileNamePart(name));
    }
    if (auto decoder = imaging::OpenDecoder(format, bytes)) {
        const QSize size = decoder->size();
        if (size.isValid()) {
            return {size.width(), size.height()};
        }
    }
    // Wraps the bytes without copying them, so they must stay alive while the buffer and reader
    // are in use; both end with this call.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        return {0, 0};
    }
    return {size.width(), size.height()};
}

// Settles the runtime, checks the header names, adds the definition and then the files in
// command-line order, and writes last. Every earlier failure returns before the output path is
// touched, so an existing output stays as it was.
int Pack(const PackRequest& request, const fs::path& packerFolder, std::ostream& err) {
    std::optional<fs::path> runtime = request.runtime;
    // Looks for a default player only if neither runtime option was given and the output is no
    // package. With --no-runtime, runtime is empty but runtimeGiven is true, so the search is
    // skipped. A missing player is a notice, not a failure.
    if (!request.runtimeGiven && !request.package) {
        std::error_code error;
        fs::path beside = packerFolder / "quarvel";
        if (fs::is_regular_file(beside, error)) {
            runtime = beside;
        } else {
            err << "quarvel-pack: no player beside the packer; writing the archive alone\n";
        }
    }
    std::vector<std::uint8_t> prefix;
    if (runtime && !readFile(*runtime, prefix, err)) {
        return 1;
    }
    // Header names do not pass through add, which reports entries that cannot be stored, so they
    // are checked here.
    for (const std::string* name :
         {&request.header.splash, &request.header.icon, &request.header.preview}) {
        if (!container::StorableName(*name)) {
            err << "quarvel-pack: name too long or with a zero byte: " << *name << "\n";
            return 1;
        }
    }

    ArchiveWriter writer(prefix);
    prefix = {};
    // Shared by the definition and the files. When it returns false the message has already been
    // printed, by readFile or here.
    auto add = [&](const fs::path& file, const std::string& entryName, int kind) {
        EntryToWrite entry;
        entry.name = entryName;
        entry.kind = kind;
        entry.compress = !request.store;
        if (!readFile(file, entry.content, err)) {
            return false;
        }
        // The entry name, not the host file, supplies the fallback extension. An unknown size is
        // recorded as 0 by 0 and does not stop the packing.
        if (kind == container::entry_kind::kPicture) {
            std::tie(entry.width, entry.height) = PictureDimensions(entry.content, entryName);
        }
        if (!writer.add(entry)) {
            err << "quarvel-pack: cannot store " << file.string()
                << " (name too long or archive past 2 GB)\n";
            return false;
        }
        return true;
    };
    if (!add(request.definition, "RUNTIME.PUB", container::entry_kind::kDefinition)) {
        return 1;
    }
    for (const InputFile& input : request.files) {
        // Reached for an argument such as "logo.png=" when no file has that full name:
        // ParseInputFile passes the empty part after the sign on as it is.
        if (input.entryName.empty()) {
            err << "quarvel-pack: empty entry name for " << input.file.string() << "\n";
            return 1;
        }
        if (!add(input.file, input.entryName, EntryKindForName(input.entryName))) {
            return 1;
        }
    }
    auto bytes = writer.finish(request.header, request.package);
    // An archive with a player in front is itself a program, so only then are the execute bits
    // asked for.
    return writeAtomically(request.output, bytes, runtime.has_value(), err) ? 0 : 1;
}

int List(const ListRequest& request, std::ostream& out, std::ostream& err) {
    container::Archive archive;
    if (int code = container::OpenArchive(archive, request.archive); code != 0) {
        err << "quarvel-pack: " << request.archive.string() << ": no readable archive (code "
            << code << ")\n";
        return 1;
    }
    // The name comes last, so spaces in it do not shift the numeric columns.
    for (const container::Entry& entry : archive.entries()) {
        out << entry.kind << ' ' << entry.inflatedSize << ' ' << entry.storedSize << ' '
            << entry.name << '\n';
    }
    container::CloseArchive(archive, false);
    return 0;
}

// Resolves all requested names before the folder is created, so one unknown name ends the call
// with nothing written. Once extraction starts, a failing entry only sets the status to 1 and the
// rest are still tried.
int Extract(const ExtractRequest& request, std::ostream& err) {
    container::Archive archive;
    if (int code = container::OpenArchive(archive, request.archive); code != 0) {
        err << "quarvel-pack: " << request.archive.string() << ": no readable archive (code "
            << code << ")\n";
        return 1;
    }
    // Points at the archive's own entries, so the archive has to stay open and unchanged until the
    // extraction loop is done.
    std::vector<const container::Entry*> chosen;
    if (request.entries.empty()) {
        for (const auto& entry : archive.entries()) {
            chosen.push_back(&entry);
        }
    } else {
        for (const auto& name : request.entries) {
            const container::Entry* entry = container::FindEntry(std::as_const(archive), name);
            if (entry == nullptr) {
                err << "quarvel-pack: no entry " << name << "\n";
                return 1;
            }
            chosen.push_back(entry);
        }
    }
    std::error_code error;
    fs::create_directories(request.folder, error);
    int status = 0;
    for (const container::Entry* entry : chosen) {
        // Entry names are never host paths: only their file-name part is used.
        const std::string fileName = container::ExtractionFileName(entry->name);
        if (fileName.empty()) {
            err << "quarvel-pack: entry " << entry->name << " has no usable file name\n";
            status = 1;
            continue;
        }
        auto result = container::ExtractFileTo(archive, *entry, request.folder / fileName);
        if (!result.done) {
            err << "quarvel-pack: cannot extract " << entry->name << ": "
                << platform::ErrorCodeText(result.error) << "\n";
            status = 1;
        }
    }
    container::CloseArchive(archive, false);
    return status;
}

} // namespace quarvel::pack
