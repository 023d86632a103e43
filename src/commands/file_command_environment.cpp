/*
 * Parses the port mapping text in one pass, item by item, into a map keyed by upper-case port
 * name.
 */
#include "commands/file_command_environment.h"

#include "platform/codepage.h"

namespace quarvel::commands {

std::map<std::string, std::filesystem::path> ParseDeviceMap(std::string_view text) {
    static constexpr std::string_view kPorts[] = {"LPT1", "LPT2", "LPT3", "LPT4",
                                                  "COM1", "COM2", "COM3", "COM4"};
    std::map<std::string, std::filesystem::path> devices;
    std::size_t start = 0;
    // An item without a following ";" ends at text.size(), which moves start one past it and ends
    // the loop; an empty text gives one empty, skipped item.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view item = text.substr(start, end - start);
        const std::size_t equals = item.find('=');
        // "LPT1=" is skipped, so a port never maps to an empty path.
        if (equals != std::string_view::npos && equals + 1 < item.size()) {
            const std::string name = platform::CurrentCodePage().upper(item.substr(0, equals));
            for (const auto port : kPorts) {
                if (name == port) {
                    // A later item for the same port replaces the earlier one.
                    devices[name] = std::filesystem::path(std::string(item.substr(equals + 1)));
                }
            }
        }
        start = end + 1;
    }
    return devices;
}

} // namespace quarvel::commands
