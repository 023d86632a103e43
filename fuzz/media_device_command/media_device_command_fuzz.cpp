// Fuzzes device command strings as scripts send them: the words, then the
// command run against a device table where no file can be found (so no
// device ever opens and nothing outside the process is touched).

#include "media/device_command.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel;
    static const bool once = [] {
        media::SetDeviceEnvironment(
            {.resolve = [](std::string_view) { return std::filesystem::path(); }});
        return true;
    }();
    (void)once;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const media::CommandWords words = media::SplitCommand(text);
    (void)words;
    const media::DeviceAnswer answer = media::RunDeviceCommand(text);
    if (answer.response.size() > 259) {
        __builtin_trap();
    }
    (void)media::DeviceErrorText(answer.error);
    return 0;
}
