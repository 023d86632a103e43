#pragma once
// What a publication learns about the volumes it runs from: a disc (or a
// disc image) holding the publication gets a drive letter of its own, as a
// CD-ROM drive would, and every drive has a volume serial number.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quarvel::platform {

// When `folder` lies on an optical mount (iso9660, udf), maps that mount to
// the first free drive letter from D: and remembers it. The letter given;
// nullopt when the folder is not on a disc or no letter is free.
std::optional<char> MapOpticalDriveOf(const std::filesystem::path& folder);
// The letter MapOpticalDriveOf gave, if any.
std::optional<char> OpticalDriveLetter();

// The serial number of the volume holding `folder`: the first eight hex
// digits of its file system's UUID (/dev/disk/by-uuid), else the file
// system id the kernel reports. Stable for one machine and file system.
std::optional<std::uint32_t> VolumeSerialOf(const std::filesystem::path& folder);

} // namespace quarvel::platform
