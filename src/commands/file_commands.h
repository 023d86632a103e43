#pragma once
// The file and folder commands: text data files read and written line by
// line, copying, erasing, testing, folders, embedded files and file-name
// parts. Failures never stop scripts; each command says through its
// CommandOutcome what becomes of [LastError] and of its result variable.
//
// Arguments arrive prepared by the engine (variables substituted, numbers
// evaluated, data-file names reduced); `line` is the line argument's text
// ("ALL", "APPEND" or an integer).

#include "commands/command_outcome.h"
#include "commands/file_command_environment.h"

#include <string_view>

namespace quarvel::commands {

// --- text data files ------------------------------------------------------
CommandOutcome FileRead(FileCommandEnvironment& env, std::string_view file, std::string_view line);
CommandOutcome FileWrite(FileCommandEnvironment& env, std::string_view file, std::string_view line,
                         std::string_view text);
CommandOutcome FileInsLine(FileCommandEnvironment& env, std::string_view file,
                           std::string_view line);
CommandOutcome FileDelLine(FileCommandEnvironment& env, std::string_view file,
                           std::string_view line);
CommandOutcome FileLen(FileCommandEnvironment& env, std::string_view file);

// --- files and folders ----------------------------------------------------
CommandOutcome FileCopy(FileCommandEnvironment& env, std::string_view source,
                        std::string_view destination);
CommandOutcome FileErase(FileCommandEnvironment& env, std::string_view file);
CommandOutcome FileExists(FileCommandEnvironment& env, std::string_view file);
CommandOutcome CreateFolder(FileCommandEnvironment& env, std::string_view folder);
CommandOutcome RemoveFolder(FileCommandEnvironment& env, std::string_view folder);
CommandOutcome ExtractFile(FileCommandEnvironment& env, std::string_view embeddedName,
                           std::string_view destination);

// --- file-name parts (text only; "\" and ":" separate) ----------------------
CommandOutcome ExtractFilePath(std::string_view fileName);
CommandOutcome ExtractFileName(std::string_view fileName);
CommandOutcome ExtractFileExt(std::string_view fileName);
CommandOutcome ExtractFileDrive(std::string_view fileName);

} // namespace quarvel::commands
