#pragma once
// The fixed table of system variables: values computed when read (clock,
// window, folders, system facts), some of them writable. They are consulted
// after the user variables; a write to a name of the table goes to the
// system variable (or is refused), never creating a user variable.

#include "engine/host.h"

#include <array>
#include <string>
#include <string_view>

namespace quarvel::engine {

enum class SystemVariableId {
    PageTitle,
    PageNumber,
    P,
    Time,
    Time24,
    Hour,
    Minute,
    Second,
    DateShort,
    DateLong,
    Month,
    MonthNum,
    Day,
    DayNum,
    Year,
    Clipboard,
    WindowLeft,
    WindowTop,
    WindowWidth,
    WindowHeight,
    WindowState,
    PubWidth,
    PubHeight,
    PubTitle,
    MailServer,
    CDRomDrive,
    CommandLine,
    CurrentDir,
    NetworkDrive,
    PubAuthor,
    PubColors,
    PubDir,
    PubDrive,
    ScreenColors,
    ScreenHeight,
    ScreenWidth,
    SystemDir,
    TempDir,
    UserName,
    WinHandle,
    WindowsDir,
    WindowsPlatform,
    WindowsVer,
    ClientWidth,
    ClientHeight,
    QVMode,
    Self,
    SystemLanguage,
    HDSerialNum,
    QuarvelVersion,
};

struct SystemVariable {
    std::string_view name;
    bool writable;
};

inline constexpr std::size_t kSystemVariableCount = 50;
extern const std::array<SystemVariable, kSystemVariableCount> kSystemVariables;

// The system variable whose name equals `upperName` (already upper-cased in
// the publication's code page), or -1.
int FindSystemVariable(std::string_view upperName);

inline const SystemVariable& SystemVariableInfo(SystemVariableId id) {
    return kSystemVariables[static_cast<std::size_t>(id)];
}

// Whether reading the variable needs the clock.
bool ReadsClock(SystemVariableId id);

// The value of a system variable. `clock` is the substitution's one reading
// of the clock (ignored by variables that do not read it); `selfName` the
// name of the object whose script started last.
std::string ReadSystemVariable(SystemVariableId id, Host& host, const LocalDateTime& clock,
                               std::string_view selfName);

} // namespace quarvel::engine
