#pragma once
// The kind of drive a Windows-view folder lies on, as the extraction-folder
// choice needs it: a drive that is not mapped has no root, and a folder whose
// host file system is a CD or DVD image counts as a CD-ROM drive.

#include "shell/extraction_folder.h"

#include <string_view>

namespace quarvel::shell {

FolderDrive DriveOfFolder(std::string_view windowsFolder);

} // namespace quarvel::shell
