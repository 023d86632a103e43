#pragma once
// The runtime's own message table: ids 200 to 321, each text stored under its
// number. These texts are for the runtime's internal errors only; everything
// else a dialog shows comes from the publication's language strings.
//
// Texts are plain ASCII, so they read the same in every code page. A "|" in
// a text is a line break when a dialog shows it.

#include <string>
#include <string_view>

namespace quarvel::platform {

// The text of message `id`; empty for an id outside the table.
std::string Message(int id);

// Two parts of a dialog text with a blank line between them (two CRs): the
// script line that failed and what went wrong, or a failure and its cause.
std::string BlankLineJoin(std::string_view first, std::string_view second);

// Ids other layers name in code.
namespace msg {
inline constexpr int Ok = 202;
inline constexpr int InvalidDosFunction = 203;
inline constexpr int FileNotFound = 204;
inline constexpr int InvalidFilenameOrDirectory = 205;
inline constexpr int AccessDenied = 207;
inline constexpr int NotEnoughMemory = 209;
inline constexpr int DiskReadError = 213;
inline constexpr int UnknownError = 227;
inline constexpr int UnknownUser = 228;
inline constexpr int ReadOnlyVariable = 229;
inline constexpr int PlugInAlreadyInstalled = 230;
inline constexpr int NotAPlugIn = 231;
inline constexpr int PlugInFileMissing = 232;
inline constexpr int PlugInLoadFailed = 233;
inline constexpr int PlugInNameConflict = 234;
inline constexpr int UnableToAccessResourceData = 236;
inline constexpr int SendingMailCancel = 238;
inline constexpr int WrongParameterCount = 239;
inline constexpr int MissingQuotationMark = 241;
inline constexpr int MissingLabel = 244;
inline constexpr int MissingFunction = 245;
inline constexpr int PageDoesNotExist = 246;
inline constexpr int UnknownCommand = 247;
inline constexpr int ObjectDoesNotExist = 251;
inline constexpr int InvalidObjectInfoType = 252;
inline constexpr int InvalidRegistryKey = 253;
inline constexpr int LoopNeedsVariable = 254;
inline constexpr int PageChangeNotAllowed = 255;
inline constexpr int CopyOntoItself = 300;
inline constexpr int CannotCopyFile = 301;
inline constexpr int ProgramFileDoesNotExist = 303;
inline constexpr int ProgramPathDoesNotExist = 304;
inline constexpr int NoAssociatedApplication = 314;
inline constexpr int UnableToRemoveFolder = 316;
inline constexpr int InvalidInputValue = 320;
inline constexpr int RefusedFromWebLink = 321;
} // namespace msg

} // namespace quarvel::platform
