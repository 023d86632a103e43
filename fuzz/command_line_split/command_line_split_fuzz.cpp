// Parameters of Run as a script gives them: any bytes split into arguments
// without a crash, and never into more text than came in.
#include "platform/windows_command_line.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const std::string& argument : quarvel::platform::SplitWindowsCommandLine(line)) {
        total += argument.size();
    }
    if (total > size) {
        std::abort();
    }
    return 0;
}
