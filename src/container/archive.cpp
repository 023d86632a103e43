/*
 * An archive is opened from its end: the last four bytes say where the directory starts, and the
 * parsed entries are indexed by folded name for FindEntry and FullEntryName. OpenArchive and
 * OpenArchiveFromMemory both lead to openSource, which replaces whatever was open. Extraction
 * marks live in the entries and vanish with them, so CloseArchive has to run before another open
 * if extracted files are to be removed. Folders, resolver and hooks belong to the Archive object
 * and outlast the content.
 */
#include "container/archive.h"

#include "container/byte_sources.h"
#include "container/directory_reader.h"
#include "container/entry_names.h"
#include "platform/paths.h"

#include <new>
#include <unordered_map>

namespace quarvel::container {

struct Archive::State {
    std::unique_ptr<ByteSource> source;
    std::filesystem::path path;
    DirectoryHeader header;
    std::vector<Entry> entries;
    // Folded full name and folded file-name part -> index of the entry that
    // a search from the list head meets first (the later one in the directory).
    std::unordered_map<std::string, std::size_t> byName;
    std::unordered_map<std::string, std::size_t> byFileName;

    std::filesystem::path extractionFolder;
    int extractOp = 0;
    std::filesystem::path executableFolder;
    std::function<std::filesystem::path(std::string_view)> resolver;
    CleanupHooks hooks;
};

// These members are defined here because State must be complete where it is created and destroyed.
// A moved-from Archive has no State, so it may only be assigned to or destroyed.
Archive::Archive() : state_(std::make_unique<State>()) {}
Archive::~Archive() = default;
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;

bool Archive::isOpen() const {
    return state_->source != nullptr;
}
const std::filesystem::path& Archive::path() const {
    return state_->path;
}
const DirectoryHeader& Archive::header() const {
    return state_->header;
}
std::span<const Entry> Archive::entries() const {
    return state_->entries;
}
// The span points into the entry list and is no longer valid after a reset, a new open or a close.
std::span<Entry> Archive::entries() {
    return state_->entries;
}
const ByteSource* Archive::source() const {
    return state_->source.get();
}

void Archive::setExtractionFolder(std::filesystem::path folder) {
    state_->extractionFolder = std::move(folder);
}
const std::filesystem::path& Archive::extractionFolder() const {
    return state_->extractionFolder;
}
void Archive::setExtractOp(int extractOp) {
    state_->extractOp = extractOp;
}
int Archive::extractOp() const {
    return state_->extractOp;
}
void Archive::setExecutableFolder(std::filesystem::path folder) {
    state_->executableFolder = std::move(folder);
}
const std::filesystem::path& Archive::executableFolder() const {
    return state_->executableFolder;
}

void Archive::setHostPathResolver(std::function<std::filesystem::path(std::string_view)> resolver) {
    state_->resolver = std::move(resolver);
}

std::filesystem::path Archive::hostPathOf(std::string_view name) const {
    if (state_->resolver) {
        return state_->resolver(name);
    }
    return platform::ToHostPath(name).path;
}

void Archive::setCleanupHooks(CleanupHooks hooks) {
    state_->hooks = std::move(hooks);
}
const CleanupHooks& Archive::cleanupHooks() const {
    return state_->hooks;
}

// Clears the content only; the extraction settings, resolver and hooks stay for the next open. It
// removes no extracted files.
void Archive::reset() {
    state_->source.reset();
    state_->path.clear();
    state_->header = {};
    state_->entries.clear();
    state_->byName.clear();
    state_->byFileName.clear();
}

// `source` must not be null. It is stored only after everything else has succeeded, so isOpen() is
// true only with a fully read directory; on failure it is destroyed on return and the archive
// stays empty.
int Archive::openSource(std::unique_ptr<ByteSource> source, std::filesystem::path path,
                        const OpenOptions& options) {
    reset();
    try {
        const std::uint64_t size = source->size();
        std::uint8_t trailer[4];
        // The size test comes first because size - 4 would wrap around on a shorter file.
        if (size < 4 || !ReadExactly(*source, size - 4, trailer)) {
            return kArchiveReadFailed;
        }
        // The offset is little-endian: bytes 10 02 00 00 in hex give 528. In a file of 1000 bytes
        // the directory then takes 1000 - 4 - 528 = 468 bytes. The top byte is widened before the
        // shift to keep it out of the sign bit of an int.
        const auto directoryOffset =
            static_cast<std::int32_t>(trailer[0] | trailer[1] << 8 | trailer[2] << 16 |
                                      static_cast<std::uint32_t>(trailer[3]) << 24);
        // An offset with its top bit set turns negative and is refused, so a directory must start
        // below 2 GiB. An offset equal to size - 4 passes and gives the parser an empty directory.
        if (directoryOffset < 0 || static_cast<std::uint64_t>(directoryOffset) > size - 4) {
            return kArchiveReadFailed;
        }
        // The directory is read whole: its size is bounded by the file's.
        std::vector<std::uint8_t> bytes(size - 4 - static_cast<std::uint64_t>(directoryOffset));
        if (!ReadExactly(*source, static_cast<std::uint64_t>(directoryOffset), bytes)) {
            return kArchiveReadFailed;
        }
        std::string extension = FoldedName(path.extension().string());
        const bool package = options.publicationSwitch && extension == ".PKG";
        Directory directory;
        if (int code = ParseDirectory(bytes, package, directory); code != kArchiveOk) {
            return code;
        }
        state_->header = std::move(directory.header);
        state_->entries = std::move(directory.entries);
        // Going upwards and overwriting makes the last duplicate win: if entries 3 and 7 share a
        // name, both lookups by that name end at 7.
        for (std::size_t i = 0; i < state_->entries.size(); ++i) {
            const std::string& name = state_->entries[i].name;
            state_->byName[FoldedName(name)] = i;
            state_->byFileName[FoldedName(platform::FileNamePart(name))] = i;
        }
    } catch (const std::bad_alloc&) {
        // The exception may have come while the indexes were being filled, so the half-built
        // content is dropped.
        reset();
        return kArchiveNoMemory;
    } catch (...) {
        reset();
        return kArchiveReadFailed;
    }
    state_->source = std::move(source);
    state_->path = std::move(path);
    return kArchiveOk;
}

Archive& PublicationArchive() {
    // Created on the first call and shared by all callers.
    static Archive archive;
    return archive;
}

int OpenArchive(Archive& archive, const std::filesystem::path& path, const OpenOptions& options) {
    std::error_code error;
    auto source = OpenFileSource(path, error);
    if (!source) {
        // A failed open also discards the previous content, as openSource would have done.
        archive.reset();
        return kArchiveReadFailed;
    }
    return archive.openSource(std::move(source), path, options);
}

int OpenArchiveFromMemory(Archive& archive, std::span<const std::uint8_t> bytes,
                          const OpenOptions& options, std::filesystem::path name) {
    try {
        return archive.openSource(MemorySource(bytes), std::move(name), options);
    } catch (const std::bad_alloc&) {
        return kArchiveNoMemory;
    }
}

void CloseArchive(Archive& archive, bool deletionAllowed) {
    const CleanupHooks& hooks = archive.cleanupHooks();
    // Extracted fonts are removed in any case; other extracted files go only when bit 128 is set
    // and the caller allows it. An extractOp of 130 has the bit, 2 has not.
    const bool deleteAll = deletionAllowed && (archive.extractOp() & 128) != 0;
    bool fontRemoved = false;
    auto entries = archive.entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Entry& entry = *it;
        const bool font = entry.kind == entry_kind::kFont;
        if (!entry.extracted || !(font || deleteAll)) {
            continue;
        }
        const auto path = ExtractionPath(archive, entry);
        // The hook runs while the font file still exists, as the file is deleted right after.
        if (font && hooks.removeFont) {
            hooks.removeFont(entry, path);
            fontRemoved = true;
        }
        std::error_code ignored;
        // A failed deletion is not reported, and the entry loses its mark either way.
        std::filesystem::remove(path, ignored);
        entry.extracted = false;
    }
    // Sent once after the loop instead of once per font.
    if (fontRemoved && hooks.fontsChanged) {
        hooks.fontsChanged();
    }
    if (hooks.restoreDisplayMode) {
        hooks.restoreDisplayMode();
    }
    // Comes last because the loop works on the entries and needs their marks.
    archive.reset();
}

// The key must already be folded as openSource does it; -1 means not found.
std::ptrdiff_t Archive::indexOfName(const std::string& foldedName) const {
    auto it = state_->byName.find(foldedName);
    return it == state_->byName.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

std::ptrdiff_t Archive::indexOfFileName(const std::string& foldedFileName) const {
    auto it = state_->byFileName.find(foldedFileName);
    return it == state_->byFileName.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

namespace {
std::ptrdiff_t findIndex(const Archive& archive, std::string_view name) {
    std::string key = FoldedName(name);
    // The name is tried as given first, so entries stored with "/" are found; only then is
    // "img/logo.bmp" tried with a backslash.
    if (auto index = archive.indexOfName(key); index >= 0) {
        return index;
    }
    if (key.find('/') == std::string::npos) {
        return -1;
    }
    for (char& c : key) {
        if (c == '/') {
            c = '\\';
        }
    }
    return archive.indexOfName(key);
}
} // namespace

// The pointer leads into the entry list and dies with it at the next open, reset or close; null
// means no such entry.
Entry* FindEntry(Archive& archive, std::string_view name) {
    auto index = findIndex(archive, name);
    return index < 0 ? nullptr : &archive.entries()[static_cast<std::size_t>(index)];
}

const Entry* FindEntry(const Archive& archive, std::string_view name) {
    auto index = findIndex(archive, name);
    return index < 0 ? nullptr : &archive.entries()[static_cast<std::size_t>(index)];
}

std::string FullEntryName(const Archive& archive, std::string_view fileName) {
    auto index = archive.indexOfFileName(FoldedName(fileName));
    // An unknown name comes back unchanged, so the result alone does not prove that the entry
    // exists.
    if (index < 0) {
        return std::string(fileName);
    }
    return archive.entries()[static_cast<std::size_t>(index)].name;
}

} // namespace quarvel::container
