#pragma once
// Device command strings (MCICommand): a small command language over named
// devices, answered with the error numbers and texts scripts expect.
//
//   open ELEMENT|cdaudio [type TYPE] [alias NAME] [shareable] [wait|notify]
//   play NAME [from N] [to N] [wait|notify]      stop | pause | resume NAME
//   seek NAME to start|end|N                     close NAME|all
//   status NAME length|position|mode|ready|media present|number of tracks|
//               time format|current track
//   set NAME time format milliseconds|ms|frames
//   window NAME state show|hide                  put NAME destination [at X Y W H]
//
// Words are separated by blanks; a double-quoted word may hold blanks.
// Answers never exceed 259 characters. Devices opened here are the
// scripts' own: StopMedia does not reach them; they close with `close`,
// with CloseAllDeviceCommands, or at exit.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace quarvel::media {

// The error numbers scripts see.
namespace mci {
inline constexpr int kOk = 0;
inline constexpr int kInvalidDeviceId = 257;
inline constexpr int kUnrecognizedKeyword = 259;
inline constexpr int kUnrecognizedCommand = 261;
inline constexpr int kInvalidDeviceName = 263;
inline constexpr int kDeviceOpen = 265;
inline constexpr int kMissingCommandString = 267;
inline constexpr int kBadInteger = 270;
inline constexpr int kMissingParameter = 273;
inline constexpr int kUnsupportedFunction = 274;
inline constexpr int kFileNotFound = 275;
inline constexpr int kOutOfRange = 282;
inline constexpr int kDuplicateAlias = 289;
inline constexpr int kBadConstant = 290;
inline constexpr int kMissingDeviceName = 292;
inline constexpr int kBadTimeFormat = 293;
inline constexpr int kNoClosingQuote = 294;
inline constexpr int kInvalidFile = 296;
inline constexpr int kExtraCharacters = 305;
} // namespace mci

// The text of an error number ("" for 0).
std::string DeviceErrorText(int error);

// The words of a command string; `error` is kNoClosingQuote for an open
// quote, kMissingCommandString for a blank text.
struct CommandWords {
    int error = 0;
    std::vector<std::string> words; // as written; compare without case
};
CommandWords SplitCommand(std::string_view text);

struct DeviceAnswer {
    int error = 0;
    std::string response;
};

// Where the command language finds files and shows video.
struct DeviceEnvironment {
    // A file name from a script as a host path; empty when there is none.
    std::function<std::filesystem::path(std::string_view name)> resolve;
    // The widget video devices draw into (null: none shows).
    std::function<QWidget*()> videoParent;
};
void SetDeviceEnvironment(DeviceEnvironment environment);

// Runs one command string.
DeviceAnswer RunDeviceCommand(std::string_view text);
// Closes every device the command language opened.
void CloseAllDeviceCommands();

} // namespace quarvel::media
