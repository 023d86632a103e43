// The mount table is read from a file (the kernel's, or one a test names):
// any bytes must parse into mounts with absolute points, and finding the
// mount that holds a path must never fail on them.
#include "platform/mount_table.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto mounts = quarvel::platform::ParseMountTable(text);
    for (const auto& mount : mounts) {
        if (!mount.point.is_absolute()) {
            std::abort();
        }
    }
    (void)quarvel::platform::MountHolding(mounts, "/media/cdrom/title/run.exe");
    return 0;
}
