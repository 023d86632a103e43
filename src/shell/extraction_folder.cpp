/*
 * Picks a folder by bit, then replaces it with the temporary folder when it is empty, reads
 * "Error", or lies on an unsuitable drive.
 */
#include "shell/extraction_folder.h"

namespace quarvel::shell {

std::string ChooseExtractionFolder(int extractOp, std::string_view extractDir,
                                   const ExtractionPlaces& places) {
    std::string folder;
    // With extractOp 5 (1 + 4) the temporary folder wins over the executable folder.
    if (extractOp & kExtractToWindowsFolder) {
        folder = places.windowsFolder;
    } else if (extractOp & kExtractToTemporaryFolder) {
        folder = places.temporaryFolder;
    } else if (extractOp & kExtractToExecutableFolder) {
        folder = places.executableFolder;
    } else if (extractOp & kExtractToExtractDir) {
        folder = places.prepareExtractDir ? places.prepareExtractDir(extractDir) : std::string();
    }
    // An extractOp without folder bits, such as 64, also ends here with an empty choice.
    if (folder.empty() || folder == "Error") {
        return places.temporaryFolder;
    }
    // Without a driveOf callback the choice is returned unchecked.
    if (places.driveOf) {
        const FolderDrive drive = places.driveOf(folder);
        if (drive != FolderDrive::Fixed) {
            return places.temporaryFolder;
        }
    }
    return folder;
}

} // namespace quarvel::shell
