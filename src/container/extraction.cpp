// Writing entries to files: into the extraction folder for components that
// need a path, or to a target the publication names.

#include "container/archive.h"
#include "container/entry_content.h"
#include "container/entry_names.h"
#include "container/entry_reader.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/paths.h"

#include <array>

namespace quarvel::container {

namespace {

// Writes the entry into `file` (whole, or streamed when it is large); 0 or a
// Windows error code.
int CopyEntry(const Archive& archive, const Entry& entry, platform::AtomicFileWriter& file) {
    // On both paths commit() comes last, so an entry that fails to read or write returns before
    // it.
    const ByteSource* source = archive.source();
    if (source == nullptr) {
        return platform::err::InvalidHandle;
    }
    if (int error = file.open(); error != 0) {
        return error;
    }
    if (ReadsWhole(entry)) {
        const EntryStream content = ReadEntryWhole(*source, entry);
        if (content.code != kStreamOk) {
            return platform::err::DiskReadError;
        }
        if (int error = file.write(content.bytes); error != 0) {
            return error;
        }
        return file.commit();
    }
    EntryReader reader(*source, entry);
    // This buffer is on the stack, so the calling thread needs 256 KB to spare.
    std::array<std::uint8_t, 256 * 1024> buffer;
    for (;;) {
        auto got = reader.read(buffer);
        if (got < 0) {
            return platform::err::DiskReadError;
        }
        if (got == 0) {
            return file.commit();
        }
        if (int error = file.write(std::span(buffer).first(static_cast<std::size_t>(got)));
            error != 0) {
            return error;
        }
    }
}

} // namespace

std::string ExtractionFileName(std::string_view entryName) {
    // Only the file-name part names the file, so an entry name can never
    // reach outside the folder it is extracted to.
    const std::string fileName = platform::FileNamePart(entryName);
    // These names denote no file. The empty result makes ExtractionPath return an empty path,
    // which ExtractEntry reports as AccessDenied.
    if (fileName.empty() || fileName == "." || fileName == "..") {
        return {};
    }
    return platform::CurrentCodePage().toUtf8(fileName);
}

std::filesystem::path ExtractionPath(const Archive& archive, const Entry& entry) {
    const std::string hostName = ExtractionFileName(entry.name);
    const std::filesystem::path& folder = archive.extractionFolder();
    if (hostName.empty() || folder.empty()) {
        return {};
    }
    const auto exact = folder / hostName;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // present. The exact name is tried first, which spares the folder search when it exists.
    if (std::filesystem::symlink_status(exact, error).type() !=
        std::filesystem::file_type::not_found) {
        return exact;
    }
    // A file already there in another letter case is the same file, as the
    // publication sees it.
    if (auto other = FindInFolder(folder, platform::FileNamePart(entry.name))) {
        return *other;
    }
    return exact;
}

// Leaves a file that is already there untouched and reports kExtractAlreadyThere. Only a file
// written here sets `extracted`, the mark DeleteExtracted goes by.
ExtractResult ExtractEntry(Archive& archive, Entry& entry) {
    ExtractResult result;
    result.path = ExtractionPath(archive, entry);
    if (result.path.empty()) {
        result.error = platform::err::AccessDenied;
        return result;
    }
    std::error_code error;
    // A status that cannot be determined also differs from not_found; the test of `error` keeps it
    // from passing as an existing file, and the write is tried instead.
    if (std::filesystem::symlink_status(result.path, error).type() !=
            std::filesystem::file_type::not_found &&
        !error) {
        result.code = kExtractAlreadyThere;
        return result;
    }
    platform::AtomicFileWriter file(result.path);
    if (int failure = CopyEntry(archive, entry, file); failure != 0) {
        result.error = failure;
        return result;
    }
    entry.extracted = true;
    result.code = kExtractWritten;
    return result;
}

void DeleteExtracted(Archive& archive, std::string_view name) {
    Entry* entry = FindEntry(archive, name);
    // Without the mark the file was not written by ExtractEntry, or has been deleted since, so it
    // is left alone.
    if (entry == nullptr || !entry->extracted) {
        return;
    }
    std::error_code ignored;
    // The path is worked out again from the folder's present content, by the same rules as when
    // extracting.
    std::filesystem::remove(ExtractionPath(archive, *entry), ignored);
    // Cleared even if the removal failed, so a second call does nothing until the entry is
    // extracted again.
    entry->extracted = false;
}

ExtractFileResult ExtractFileTo(const Archive& archive, std::string_view name,
                                const std::filesystem::path& target) {
    const Entry* entry = FindEntry(archive, name);
    if (entry == nullptr) {
        ExtractFileResult result;
        // Lets the caller tell a missing entry from a copy that failed, which sets `error`
        // instead.
        result.noSuchEntry = true;
        return result;
    }
    return ExtractFileTo(archive, *entry, target);
}

// Unlike ExtractEntry, this does not check for an existing target and leaves `extracted` as it is,
// so DeleteExtracted does not take the file for its own.
ExtractFileResult ExtractFileTo(const Archive& archive, const Entry& entry,
                                const std::filesystem::path& target) {
    ExtractFileResult result;
    platform::AtomicFileWriter file(target);
    result.error = CopyEntry(archive, entry, file);
    result.done = result.error == 0;
    return result;
}

} // namespace quarvel::container
