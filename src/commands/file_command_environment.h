#pragma once
// What the file, folder and registry commands need from the running player.

#include "platform/wait_cursor.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quarvel::container {
class Archive;
}
namespace quarvel::platform {
class Registry;
}

namespace quarvel::commands {

struct FileCommandEnvironment {
    // The folder of the publication's executable in the Windows view
    // ("Z:\home\ann\titles\"; the trailing "\" is optional).
    std::string publicationFolder;
    // The publication's archive, for ExtractFile; without one no embedded
    // file exists.
    const container::Archive* archive = nullptr;
    // Nullptr: the player's own registry.
    platform::Registry* registry = nullptr;
    // Shows (true) and hides (false) the hourglass cursor.
    std::function<void(bool)> busyCursor = platform::ShowWaitCursor;
    // The message dialog titled with the application's title.
    std::function<void(std::string_view)> showError;
    // The printer and serial ports: "LPT1".."LPT4", "COM1".."COM4" to the
    // host device (or file) they write to. A port without an entry is
    // refused with "Access denied!".
    std::map<std::string, std::filesystem::path> devices;
    // How long a text-file command waits for a file another program holds.
    int lockAttempts = 11;
    std::chrono::milliseconds lockRetryDelay{250};
};

// Reads the port mapping from a text "LPT1=/dev/usb/lp0;COM1=/dev/ttyS0"
// (the QUARVEL_DEVICES environment variable); unknown names are ignored.
std::map<std::string, std::filesystem::path> ParseDeviceMap(std::string_view text);

} // namespace quarvel::commands
