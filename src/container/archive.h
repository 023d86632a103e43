#pragma once
// The publication archive appended to an executable.
//
// Layout: runtime image, entry data, directory (header + entry records), and a
// trailing int32 with the absolute offset of the directory. `Archive` holds the
// open file, the directory header and the entry list; the free functions below
// are the operations the rest of the player uses (lookup, raw reads, entry
// streams, extraction into the extraction folder, and the disk fallback).
//
// All names are byte strings in the publication's code page and are compared
// without regard to case (the letter pairs of the code page current when the
// archive is opened). The file-name
// part of an entry name is the text after its last "\", "/" or ":". Paths
// handed out are host paths.

#include "container/entry_bytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::container {

// Result codes shared with the rest of the player.
inline constexpr int kArchiveOk = 0;
inline constexpr int kArchiveNoMemory = 8;     // OpenArchive: no memory for an entry record
inline constexpr int kArchiveReadFailed = 100; // OpenArchive: open or read failure

inline constexpr int kStreamOk = 0;
inline constexpr int kStreamNoEntry = 1; // OpenEntryStream, LoadTextEntry
inline constexpr int kStreamFailed = 2;  // reading or inflating failed

inline constexpr int kExtractWritten = 1;      // ExtractEntry: written now
inline constexpr int kExtractAlreadyThere = 2; // a file of that name was there, used unchanged
inline constexpr int kExtractFailed = 100;     // writing failed, nothing left behind

inline constexpr int kRawNoEntry = -2; // ReadEntryPart: no entry of that name
inline constexpr int kRawReadFailed = -100;

// `PublicationKind` as the directory header gives it (3 only for packages).
enum class PublicationKind : int {
    Application = 0,
    ScreenSaver = 1,
    TrayApplication = 2,
    Package = 3,
};

// Entry kinds the player acts on; others are served by name like any entry.
namespace entry_kind {
inline constexpr int kDefinition = 1; // RUNTIME.PUB
inline constexpr int kPicture = 3;    // record carries width and height
inline constexpr int kFont = 6;
inline constexpr int kPlugIn = 10;
inline constexpr int kPlugInSupport = 11;
} // namespace entry_kind

// One directory record (`LibRec`).
struct Entry {
    std::string name; // full name as stored, e.g. "C:\ART\LOGO.BMP" or "RUNTIME.PUB"
    int kind = 0;
    std::int32_t inflatedSize = 0; // 0 or less: stored, not compressed
    std::int32_t offset = 0;       // absolute file offset of the first stored byte
    std::int32_t storedSize = 0;
    std::int32_t width = 0; // kind 3 only
    std::int32_t height = 0;
    bool extracted = false; // this run wrote it into the extraction folder

    bool compressed() const { return inflatedSize > 0; }
};

struct DisplayModeRequest {
    bool present = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
};

struct DirectoryHeader {
    PublicationKind kind = PublicationKind::Application;
    int kindByte = 0; // as stored (kinds outside 0..2 are kept as read)
    bool singleInstance = false;
    DisplayModeRequest displayMode; // only ever present for kind 0
    std::string splash;             // empty: no splash screen
    std::string icon;               // kept, not used by the player
    std::string preview;            // kind 1 only
};

struct OpenOptions {
    // During a publication switch a ".pkg" file is read as a package: its
    // header is only the reserved int32.
    bool publicationSwitch = false;
};

// What CloseArchive calls out to; the shell fills these in (fonts are
// registered with Qt there, the display mode is switched there).
struct CleanupHooks {
    std::function<void(const Entry&, const std::filesystem::path&)> removeFont;
    std::function<void()> fontsChanged; // once, after at least one font was removed
    std::function<void()> restoreDisplayMode;
};

// Random access to the archive's bytes: the open file, or memory (tests, fuzzing).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to out.size() bytes at `offset`; returns the count read, or -1.
    virtual std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class Archive {
public:
    Archive();
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;

    bool isOpen() const;
    const std::filesystem::path& path() const;
    const DirectoryHeader& header() const;
    // In directory order; lookups prefer the later of two equal names.
    std::span<const Entry> entries() const;
    std::span<Entry> entries();
    const ByteSource* source() const;

    // Where ExtractEntry writes (always set before extraction; start-up
    // chooses it from ExtractOp/ExtractDir with the temporary folder as fallback).
    void setExtractionFolder(std::filesystem::path folder);
    const std::filesystem::path& extractionFolder() const;
    // ExtractOp bits: 128 deletes extracted files at exit; 64 asks for hidden
    // files (no such attribute here).
    void setExtractOp(int extractOp);
    int extractOp() const;
    // The folder ResolveFile searches as its last resort (the executable's).
    void setExecutableFolder(std::filesystem::path folder);
    const std::filesystem::path& executableFolder() const;
    // Turns a name written in the publication into a host path for the disk
    // fallback of ResolveFile. Default: the platform's Windows-view mapping.
    void setHostPathResolver(std::function<std::filesystem::path(std::string_view)> resolver);
    std::filesystem::path hostPathOf(std::string_view name) const;
    void setCleanupHooks(CleanupHooks hooks);
    const CleanupHooks& cleanupHooks() const;

    // Index lookups behind FindEntry and FullEntryName; keys are folded
    // names. -1 when there is no such entry.
    std::ptrdiff_t indexOfName(const std::string& foldedName) const;
    std::ptrdiff_t indexOfFileName(const std::string& foldedFileName) const;

    // Used by OpenArchive/CloseArchive.
    int openSource(std::unique_ptr<ByteSource> source, std::filesystem::path path,
                   const OpenOptions& options);
    void reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The archive of the running publication (process-wide, lives until exit).
Archive& PublicationArchive();

// Reads the directory of the file and builds the entry list. 0 success; 8 no
// memory; 100 any failure to open or read the file. Leaves the file open.
int OpenArchive(Archive& archive, const std::filesystem::path& path,
                const OpenOptions& options = {});
// The same over bytes in memory (tests and fuzzing); the bytes are copied.
// `name` stands for the file's path where its extension matters.
int OpenArchiveFromMemory(Archive& archive, std::span<const std::uint8_t> bytes,
                          const OpenOptions& options = {}, std::filesystem::path name = {});
// Closes the file; deletes the files this run extracted that are fonts, or all
// of them when deletion is allowed and ExtractOp bit 128 is set; restores the
// display mode through the hooks.
void CloseArchive(Archive& archive, bool deletionAllowed);

// Case-insensitive search by full name, later directory entries first; a name
// with "/" is tried again with "\".
Entry* FindEntry(Archive& archive, std::string_view name);
const Entry* FindEntry(const Archive& archive, std::string_view name);
// The full name of the first entry whose file-name part (after the last "\"
// or ":") equals `fileName`; `fileName` itself when none does.
std::string FullEntryName(const Archive& archive, std::string_view fileName);

// Raw read of a stored entry: -2 no entry; 0 position beyond the stored size;
// else the count read (min(length, stored size - position)); -100 on failure.
std::int64_t ReadEntryPart(const Archive& archive, std::string_view name, std::int64_t position,
                           std::span<std::uint8_t> buffer);

struct EntryStream {
    int code = kStreamNoEntry; // 0, 1 no entry, 2 reading or inflating failed
    EntryBytes bytes;          // the content (empty unless code is 0); a contiguous byte range
};
// The entry's content in memory: stored bytes, or the raw deflate stream inflated.
EntryStream OpenEntryStream(const Archive& archive, std::string_view name);
EntryStream OpenEntryStream(const Archive& archive, const Entry& entry);

struct TextEntry {
    int code = kStreamNoEntry; // 0, 1 no entry, 2 failed
    std::vector<std::string> lines;
};
// A text entry as lines (CR LF, LF or CR end a line), for plain memos.
TextEntry LoadTextEntry(const Archive& archive, std::string_view name);

struct ExtractResult {
    int code = kExtractFailed; // 1 written, 2 already there, 100 failed
    std::filesystem::path path;
    int error = 0; // why it failed (code 100): a Windows error code
};
// The file-name part of an entry name as a host file name (UTF-8); empty
// when that part is empty, "." or "..", which no file may be written under.
std::string ExtractionFileName(std::string_view entryName);

// Where ExtractEntry puts the entry: the extraction folder joined with the
// entry's file-name part (as a host name); empty when that part is empty,
// "." or "..".
std::filesystem::path ExtractionPath(const Archive& archive, const Entry& entry);

// Writes the entry into the extraction folder under the file-name part of its
// name. An existing file of that name is used unchanged; a name whose
// file-name part is empty, "." or ".." is refused (100).
ExtractResult ExtractEntry(Archive& archive, Entry& entry);

struct ResolveResult {
    int code = 0; // as ExtractEntry for an entry; 2 a disk file; 0 not found
    std::filesystem::path path;
    // 2 ("File not found!") when code is 0; why extraction failed when it is 100.
    int errorCode = 0;
};
// An entry (extracted), else the disk file of that name, else a file of the
// same file name in the executable's folder or its subfolders (depth first,
// folders beginning with "." skipped).
ResolveResult ResolveFile(Archive& archive, std::string_view name);

// Deletes the extracted file of that entry if this run extracted it.
void DeleteExtracted(Archive& archive, std::string_view name);

struct ExtractFileResult {
    bool done = false;
    bool noSuchEntry = false; // message 303 "File does not exist."
    int error = 0;            // why writing failed: a Windows error code
};
// Copies the entry's content to `target` (replacing it atomically).
ExtractFileResult ExtractFileTo(const Archive& archive, std::string_view name,
                                const std::filesystem::path& target);
ExtractFileResult ExtractFileTo(const Archive& archive, const Entry& entry,
                                const std::filesystem::path& target);

} // namespace quarvel::container
