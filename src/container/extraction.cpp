// Writing entries to files: into the extraction folder for components that
// need a path, or to a target the publication names.

#include "container/archive.h"
#include "container/atomic_file.h"
#include "container/entry_reader.h"

#include <array>

namespace quarvel::container {

namespace {

// Streams the entry into `file`; false (with file.error() or `error`) on failure.
bool copyEntry(const Archive& archive, const Entry& entry, AtomicFile& file,
               std::error_code& error) {
    const ByteSource* source = archive.source();
    if (source == nullptr) {
        error = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    EntryReader reader(*source, entry);
    std::array<std::uint8_t, 256 * 1024> buffer;
    for (;;) {
        auto got = reader.read(buffer);
        if (got < 0) {
            error = std::make_error_code(std::errc::io_error);
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!file.write(std::span(buffer).first(static_cast<std::size_t>(got)))) {
            error = file.error();
            return false;
        }
    }
}

} // namespace

ExtractResult ExtractEntry(Archive& archive, Entry& entry) {
    ExtractResult result;
    // Only the file-name part names the file: an entry name can never reach
    // outside the extraction folder.
    const std::string fileName(FileNamePart(entry.name));
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        archive.extractionFolder().empty()) {
        result.error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }
    result.path = archive.extractionFolder() / fileName;
    std::error_code error;
    if (std::filesystem::symlink_status(result.path, error).type() !=
        std::filesystem::file_type::not_found) {
        if (!error) {
            result.code = kExtractAlreadyThere;
            return result;
        }
    }
    AtomicFile file(result.path);
    if (!file.ok()) {
        result.error = file.error();
        return result;
    }
    if (!copyEntry(archive, entry, file, result.error)) {
        return result;
    }
    if (!file.commit(false)) {
        if (file.error() == std::errc::file_exists) {
            // Another process wrote it meanwhile: use theirs, as if it had been there.
            result.code = kExtractAlreadyThere;
            return result;
        }
        result.error = file.error();
        return result;
    }
    entry.extracted = true;
    result.code = kExtractWritten;
    return result;
}

void DeleteExtracted(Archive& archive, std::string_view name) {
    Entry* entry = FindEntry(archive, name);
    if (entry == nullptr || !entry->extracted) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(archive.extractionFolder() / std::string(FileNamePart(entry->name)),
                            ignored);
    entry->extracted = false;
}

ExtractFileResult ExtractFileTo(const Archive& archive, std::string_view name,
                                const std::filesystem::path& target) {
    const Entry* entry = FindEntry(archive, name);
    if (entry == nullptr) {
        ExtractFileResult result;
        result.noSuchEntry = true;
        return result;
    }
    return ExtractFileTo(archive, *entry, target);
}

ExtractFileResult ExtractFileTo(const Archive& archive, const Entry& entry,
                                const std::filesystem::path& target) {
    ExtractFileResult result;
    AtomicFile file(target);
    if (!file.ok()) {
        result.error = file.error();
        return result;
    }
    if (!copyEntry(archive, entry, file, result.error)) {
        return result;
    }
    if (!file.commit(true)) {
        result.error = file.error();
        return result;
    }
    result.done = true;
    return result;
}

} // namespace quarvel::container
