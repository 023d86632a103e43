// Hive files are outside input (users and other programs edit them): any
// bytes must parse or be refused, and what parses must write out as text
// that reads back to the same hive.
#include "platform/registry_hive.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using quarvel::platform::RegistryHive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto hive = RegistryHive::parse(text, "HKEY_CURRENT_USER");
    if (!hive) {
        return 0;
    }
    const std::string written = hive->serialize("HKEY_CURRENT_USER");
    const auto again = RegistryHive::parse(written, "HKEY_CURRENT_USER");
    if (!again || again->serialize("HKEY_CURRENT_USER") != written) {
        std::abort();
    }
    return 0;
}
