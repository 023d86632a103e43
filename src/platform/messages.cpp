/*
 * Holds the runtime's fixed texts and looks them up by number. The entry list is spread at compile
 * time into an array with one slot per id, so Message only has to check the range and index. A
 * slot left empty produces a text that names the id. BlankLineJoin does not use the table; it
 * works on the two texts it is given.
 */
#include "platform/messages.h"

#include <array>
#include <string_view>

namespace quarvel::platform {
namespace {

// First and last id, both included. They size the table and bound the check in Message, so an
// entry beyond them needs the matching limit moved too.
constexpr int kFirstId = 200;
constexpr int kLastId = 321;

// The text views a string literal, which lives as long as the program, so the view can be copied
// into the table freely.
struct Entry {
    int id;
    std::string_view text;
};

// Ids in the range that no part of the runtime uses have no text of their
// own; Message() gives them "Internal error #<id>." so a stray use still
// reads as what it is.
constexpr std::string_view kUnassigned{};

// The order of entries does not matter, but the ids do: ErrorCodeText refers to 203 to 226 by bare
// number. Markers such as "%s" and "|" are stored as they are, and Message returns them untouched.
constexpr Entry kMessages[] = {
    {202, "OK"},
    // Input/output error texts, by error code.
    {203, "Invalid DOS function!"},
    {204, "File not found!"},
    {205, "Invalid filename or directory!"},
    {206, "Too many files open!"},
    {207, "Access denied!"},
    {208, "Invalid file handle!"},
    {209, "Not enough memory!"},
    {210, "Invalid file access code!"},
    {211, "Invalid drive!"},
    {212, "Cannot remove current directory."},
    {213, "Disk read error! File may be damaged."},
    {214, "The disk is full!"},
    {215, "Invalid file format!"},
    {216, "Disk is write protected!"},
    {217, "Drive is empty!"},
    {218, "CRC error in data!"},
    {219, "Disk seek error!"},
    {220, "Unknown media type!"},
    {221, "Sector not found!"},
    {222, "The printer is out of paper!"},
    {223, "Device write fault!"},
    {224, "Device read fault!"},
    {225, "Hardware failure!"},
    {226, "Unable to create temporary file!"},
    {227, "Unknown Error #"},
    // Variables.
    {228, "Unknown"},
    {229, "Cannot modify value of read-only global variable"},
    // Plug-in installation.
    {230, "This Plug-In is already installed! Shut down and restart Quarvel to reload."},
    {231, "This is not a Quarvel Plug-In!"},
    {232, "This file does not exist!"},
    {233, "Unable to load this Plug-In!"},
    {234, "This Plug-In's name conflicts with a previously installed Plug-In.|Please contact "
          "the Plug-In vendor."},
    // Start-up and shut-down.
    {236, "Unable to access resource data."},
    {238, "Sending eMail. Do you want to cancel?"},
    // Script errors.
    {239, "This action requires %s parameter(s)."},
    {241, "This expression is missing a quotation mark."},
    {244, "Command references a label that does not exist."},
    {245, "A function with this name does not exist."},
    {246, "This page does not exist."},
    {247, "I don't understand this command!"},
    // Object commands.
    {251, "This object does not exist."},
    {252, "This is not a valid object info type."},
    // Registry.
    {253, "Invalid registry key!"},
    {254, "Loop action requires a variable.||For Example:||Loop \"1\" \"5\" \"[Var]\""},
    {255, "Page change actions are not allowed here."},
    // File commands.
    {300, "File cannot be copied onto itself."},
    {301, "Cannot copy file."},
    // Starting programs, by the system's result code.
    {302, "You do not have enough memory or the|program is corrupt or invalid."},
    {303, "File does not exist."},
    {304, "Path does not exist."},
    {305, "An attempt was made to dynamically link to a task,|or there was a sharing or "
          "network-protection error."},
    {306, "There is insufficient memory to start this application."},
    {307, "This application requires a different version of Windows."},
    {308, "The application's executable file is invalid. Either|it is not a Windows "
          "application or the file is corrupt."},
    {309, "This application was designed for a different operating system."},
    {310, "This application is already running and cannot be loaded twice."},
    {311, "This application is compressed. The file must|be decompressed before it can be "
          "loaded."},
    {312, "A dynamic-link library (DLL) required by this application was invalid."},
    {313, "This application requires Windows 32-bit extensions."},
    {314, "No application is associated with this file!"},
    {315, "Unable to load this application."},
    {316, "Unable to remove this folder."},
    // Input fields and web links.
    {320, "Invalid input value. Use ESC to abandon changes."},
    {321, "The %s action cannot originate from a Web Browser link."},
};

constexpr auto BuildTable() {
    // 321 - 200 + 1 gives 122 slots.
    std::array<std::string_view, kLastId - kFirstId + 1> table{};
    for (auto& text : table) {
        text = kUnassigned;
    }
    for (const auto& entry : kMessages) {
        // Id 227 lands in slot 27. Of two entries with one id the later would win. An id outside
        // the range would index past the array, which constant evaluation rejects, so the build
        // would stop.
        table[entry.id - kFirstId] = entry.text;
    }
    return table;
}

// Being constexpr, the table is complete before the program starts, so even a static initializer
// can call Message.
constexpr auto kTable = BuildTable();

} // namespace

std::string BlankLineJoin(std::string_view first, std::string_view second) {
    std::string text;
    // Room for both parts and the two CRs, so the appends need no further allocation. The CRs are
    // added even when a part is empty.
    text.reserve(first.size() + 2 + second.size());
    text.append(first).append("\r\r").append(second);
    return text;
}

std::string Message(int id) {
    // Must come before the subtraction is used as an index: 199 would give -1, and 322 would give
    // slot 122, one past the last.
    if (id < kFirstId || id > kLastId) {
        return {};
    }
    const auto text = kTable[id - kFirstId];
    // Tells an unused id within the range from one with a text: 235 gives "Internal error #235."
    if (text.empty()) {
        return "Internal error #" + std::to_string(id) + ".";
    }
    return std::string(text);
}

} // namespace quarvel::platform
