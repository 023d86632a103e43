/*
 * Checks how the folder for extracted files is chosen from a bit mask, an optional directory and
 * the kind of drive it lies on. ChooseExtractionFolder gets its surroundings through
 * ExtractionPlaces, so the table runs on invented folders and drives, while the last test asks
 * DriveOfFolder directly.
 */
#include "platform/paths.h"
#include "shell/extraction_folder.h"
#include "shell/folder_drive.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using namespace quarvel::shell;

TEST(ExtractionFolder, FirstFolderBitWinsWithTheTemporaryFolderAsFallback) {
    // Keys must match the folder text exactly, trailing backslash included, because at() throws
    // for an unlisted one. "fails" and "Error" have no entry, so neither may reach the drive
    // check.
    std::map<std::string, FolderDrive> drives = {
        {"C:\\WINDOWS", FolderDrive::Fixed},   {"C:\\Temp\\", FolderDrive::Fixed},
        {"Z:\\pubs\\", FolderDrive::Fixed},    {"Z:\\extract", FolderDrive::Fixed},
        {"D:\\extract", FolderDrive::CdRom},   {"Q:\\extract", FolderDrive::NoRoot},
        {"R:\\extract", FolderDrive::Unknown},
    };
    ExtractionPlaces places;
    places.windowsFolder = "C:\\WINDOWS";
    places.temporaryFolder = "C:\\Temp\\";
    places.executableFolder = "Z:\\pubs\\";
    // An empty result stands for a directory that could not be prepared.
    places.prepareExtractDir = [](std::string_view dir) -> std::string {
        return dir == "fails" ? "" : std::string(dir);
    };
    places.driveOf = [&](std::string_view folder) { return drives.at(std::string(folder)); };

    struct Case {
        int extractOp;
        std::string extractDir;
        std::string folder;
    };
    // The bits are tried in the order 2, 4, 1, 8. For example 132 is 128 + 4, so bit 4 picks the
    // temporary folder, and 8 | 1 gives the executable's folder although a usable directory is
    // named.
    const Case cases[] = {
        {132, "", "C:\\Temp\\"},      // the default: temporary folder
        {0, "", "C:\\Temp\\"},        // no folder bit
        {128 | 64, "", "C:\\Temp\\"}, // only the other bits
        {1, "", "Z:\\pubs\\"},        // executable's folder
        {1 | 4, "", "C:\\Temp\\"},    // 4 is tested before 1
        {1 | 2, "", "C:\\WINDOWS"},   // 2 is tested first
        {8, "Z:\\extract", "Z:\\extract"},
        {8 | 1, "Z:\\extract", "Z:\\pubs\\"},
        {8, "fails", "C:\\Temp\\"}, // ExtractDir could not be created
        {8, "Error", "C:\\Temp\\"},
        {8, "D:\\extract", "C:\\Temp\\"}, // a CD-ROM
        {8, "Q:\\extract", "C:\\Temp\\"}, // no such drive
        {8, "R:\\extract", "C:\\Temp\\"}, // a drive of no known kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extractOp);
        EXPECT_EQ(ChooseExtractionFolder(c.extractOp, c.extractDir, places), c.folder);
    }
}

TEST(ExtractionFolder, DriveOfAWindowsFolder) {
    // The folder need not exist for its drive to be found; a path without a drive letter counts as
    // having no root.
    EXPECT_EQ(DriveOfFolder("Z:\\tmp\\not\\made\\yet"), FolderDrive::Fixed);
    EXPECT_EQ(DriveOfFolder("Q:\\anything"), FolderDrive::NoRoot);
    EXPECT_EQ(DriveOfFolder("relative\\folder"), FolderDrive::NoRoot);
}

} // namespace
