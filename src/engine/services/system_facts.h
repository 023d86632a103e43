#pragma once
// What the system reports about itself: the program and its arguments,
// folders and drives, the screen, the user and the system's version.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::engine {

enum class DriveType { CdRom, Network };

// Folders the system reports; nullopt when the query fails.
enum class SystemFolder { System, Windows, Temp };

struct SystemVersion {
    int platformId = 0;
    int major = 0;
    int minor = 0;
};

class SystemFacts {
public:
    // The program's own path and its command-line arguments.
    virtual std::string programPath() = 0;
    virtual std::vector<std::string> commandLineArguments() = 0;
    virtual std::optional<std::string> systemFolder(SystemFolder folder) = 0;
    // The first drive from A to Z of that type, as its upper-case letter.
    virtual std::optional<char> firstDrive(DriveType type) = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    virtual int screenBitsPerPixel() = 0;
    virtual int screenPlanes() = 0;
    virtual std::optional<std::string> userName() = 0;
    virtual std::optional<SystemVersion> systemVersion() = 0;
    // The serial number of volume "C:\" as the system reports it.
    virtual std::optional<std::uint32_t> volumeSerialNumber() = 0;

protected:
    ~SystemFacts() = default;
};

} // namespace quarvel::engine
