#pragma once
// The host's mounted file systems, as the kernel lists them in
// /proc/self/mounts (QUARVEL_MOUNTS names another file in that form, for
// tests that cannot mount a disc image). Drive letters for optical media and
// the volume serial number of a drive are read from it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::platform {

struct Mount {
    std::string device;
    std::filesystem::path point;
    std::string type; // "ext4", "iso9660", "udf", ...
};

// One mount per line "DEVICE POINT TYPE OPTIONS ..."; "\040" and the other
// octal escapes of the kernel's form are decoded; short lines are skipped.
std::vector<Mount> ParseMountTable(std::string_view text);
std::vector<Mount> ReadMountTable();
// The mount whose point holds `path` most closely (the longest matching
// point); nullopt when none does.
std::optional<Mount> MountHolding(const std::vector<Mount>& mounts,
                                  const std::filesystem::path& path);
// iso9660 and udf: a CD or DVD, or a disc image mounted as one.
bool IsOpticalMount(const Mount& mount);

} // namespace quarvel::platform
