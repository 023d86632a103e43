#pragma once
// The folder that archive entries are extracted to, chosen once at start from
// the publication's ExtractOp bits and ExtractDir.

#include <functional>
#include <string>
#include <string_view>

namespace quarvel::shell {

// ExtractOp bits.
inline constexpr int kExtractToExecutableFolder = 1;
inline constexpr int kExtractToWindowsFolder = 2;
inline constexpr int kExtractToTemporaryFolder = 4;
inline constexpr int kExtractToExtractDir = 8;
inline constexpr int kExtractHidden = 64;
inline constexpr int kExtractDeleteAtExit = 128;

// What a folder's drive is, as far as extraction cares.
enum class FolderDrive {
    Fixed,   // any writable kind: fixed, removable, network, RAM disk
    Unknown, // the system cannot tell
    NoRoot,  // the path names no drive that exists
    CdRom,
};

// The places the choice depends on, supplied by the caller (Windows-view paths).
struct ExtractionPlaces {
    std::string windowsFolder;
    std::string temporaryFolder;
    std::string executableFolder;
    // Expands ExtractDir to a full path and creates it with its missing
    // parents; an empty result means it could not be had.
    std::function<std::string(std::string_view extractDir)> prepareExtractDir;
    std::function<FolderDrive(std::string_view folder)> driveOf;
};

// The folder bits are tested in the order 2, 4, 1, 8; the first set one wins.
// An empty choice, the text "Error", and a folder on a drive of unknown kind,
// without root or on a CD-ROM all give the temporary folder instead.
std::string ChooseExtractionFolder(int extractOp, std::string_view extractDir,
                                   const ExtractionPlaces& places);

} // namespace quarvel::shell
