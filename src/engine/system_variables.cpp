/*
 * Holds the table of system names and works out each value at the moment it is read. VariableStore
 * upper-cases a name, gets its index from FindSystemVariable, casts that to a SystemVariableId and
 * passes it to ReadSystemVariable, taking a clock reading first if ReadsClock says so. Table
 * position, index and enum value are one and the same number, so table and enum must keep the same
 * order. The name index is built on the first lookup and kept, while window, folder and system
 * values are asked of the host on every read.
 */
#include "engine/system_variables.h"

#include "platform/messages.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace quarvel::engine {

// Entry i must describe enumerator i, as SystemVariableInfo indexes this table with the id. A name
// put in a different place here than in the enum would shift the value and the writable flag of
// its neighbours. A name marked true also needs a case in VariableStore::writeSystemVariable,
// whose default does nothing yet still counts as a write.
const std::array<SystemVariable, kSystemVariableCount> kSystemVariables = {{
    {"PageTitle", false},    {"PageNumber", false},     {"P", false},
    {"Time", false},         {"Time24", false},         {"Hour", false},
    {"Minute", false},       {"Second", false},         {"DateShort", false},
    {"DateLong", false},     {"Month", false},          {"MonthNum", false},
    {"Day", false},          {"DayNum", false},         {"Year", false},
    {"Clipboard", true},     {"WindowLeft", true},      {"WindowTop", true},
    {"WindowWidth", true},   {"WindowHeight", true},    {"WindowState", true},
    {"PubWidth", true},      {"PubHeight", true},       {"PubTitle", true},
    {"MailServer", true},    {"CDRomDrive", false},     {"CommandLine", false},
    {"CurrentDir", true},    {"NetworkDrive", false},   {"PubAuthor", false},
    {"PubColors", false},    {"PubDir", false},         {"PubDrive", false},
    {"ScreenColors", false}, {"ScreenHeight", false},   {"ScreenWidth", false},
    {"SystemDir", false},    {"TempDir", false},        {"UserName", false},
    {"WinHandle", false},    {"WindowsDir", false},     {"WindowsPlatform", false},
    {"WindowsVer", false},   {"ClientWidth", true},     {"ClientHeight", true},
    {"QVMode", false},       {"Self", false},           {"SystemLanguage", false},
    {"HDSerialNum", false},  {"QuarvelVersion", false},
}};

namespace {

// System names are ASCII, so their upper case is the same in every code page.
std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The map's keys are views into upperNames, so that array has to be built first and live as long
// as the map; two function statics in this order ensure both.
const std::unordered_map<std::string_view, int>& NameIndex() {
    static const std::array<std::string, kSystemVariableCount> upperNames = [] {
        std::array<std::string, kSystemVariableCount> names;
        for (std::size_t i = 0; i < kSystemVariables.size(); ++i) {
            names[i] = AsciiUpper(kSystemVariables[i].name);
        }
        return names;
    }();
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> map;
        for (std::size_t i = 0; i < upperNames.size(); ++i) {
            map.emplace(upperNames[i], static_cast<int>(i));
        }
        return map;
    }();
    return index;
}

// Pads on the left: 7 gives "07", while 12 stays "12".
std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// An empty path stays empty, so an unknown folder does not turn into "\", the root. A path such as
// "C:\" gets no second backslash.
std::string WithTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') {
        path.push_back('\\');
    }
    return path;
}

// A missing drive reads as the word "Error", which scripts see as the value; drive D reads as
// "D:".
std::string DriveText(std::optional<char> drive) {
    if (!drive) {
        return "Error";
    }
    return std::string(1, *drive) + ":";
}

std::string Metric(Host& host, WindowMetric metric) {
    return std::to_string(host.mainWindow().windowMetric(metric));
}

} // namespace

// The comparison is exact, so a name that is not yet upper-cased is not found.
int FindSystemVariable(std::string_view upperName) {
    const auto& index = NameIndex();
    auto it = index.find(upperName);
    return it == index.end() ? -1 : it->second;
}

// Relies on the clock variables standing together in the enum, from Time to Year. One placed
// outside that range would be read from a default LocalDateTime, because VariableStore would not
// fetch the time for it.
bool ReadsClock(SystemVariableId id) {
    return id >= SystemVariableId::Time && id <= SystemVariableId::Year;
}

// What the host cannot supply becomes text instead of an error, and the text depends on the
// variable: drives give "Error", folders and versions an empty text, the disk serial "0".
std::string ReadSystemVariable(SystemVariableId id, Host& host, const LocalDateTime& clock,
                               std::string_view selfName) {
    using Id = SystemVariableId;
    switch (id) {
    case Id::PageTitle: {
        // A negative index means there is no page; the value is then empty and no title is asked
        // for.
        int page = host.pages().nextPageIndex();
        return page < 0 ? std::string() : host.pages().pageTitle(page);
    }
    case Id::PageNumber:
    case Id::P: {
        int page = host.pages().nextPageIndex();
        return page < 0 ? std::string() : std::to_string(page);
    }
    case Id::Time: {
        // Hours 0 and 12 both show as 12, and 13 shows as 1. The suffix is chosen separately, by
        // whether the hour is 12 or later.
        int hour = clock.hour % 12 == 0 ? 12 : clock.hour % 12;
        return std::to_string(hour) + ":" + TwoDigits(clock.minute) + ":" +
               TwoDigits(clock.second) + " " + host.clock().timeSuffix(clock.hour >= 12);
    }
    case Id::Time24:
        // The hour is not padded, so five past nine reads "9:05:00".
        return std::to_string(clock.hour) + ":" + TwoDigits(clock.minute) + ":" +
               TwoDigits(clock.second);
    case Id::Hour:
        return std::to_string(clock.hour);
    case Id::Minute:
        return TwoDigits(clock.minute);
    case Id::Second:
        return TwoDigits(clock.second);
    case Id::DateShort:
        return host.clock().shortDate(clock);
    case Id::DateLong:
        return host.clock().longDate(clock);
    case Id::Month:
        return host.clock().monthName(clock.month);
    case Id::MonthNum:
        return std::to_string(clock.month);
    case Id::Day:
        return host.clock().weekdayName(clock.dayOfWeek);
    case Id::DayNum:
        return std::to_string(clock.day);
    case Id::Year: {
        std::string year = std::to_string(clock.year);
        // Years are padded to four digits, 87 giving "0087". The size test also keeps 4 - size
        // from wrapping for a longer year.
        return year.size() < 4 ? std::string(4 - year.size(), '0') + year : year;
    }
    case Id::Clipboard:
        return host.clipboard().clipboardText();
    case Id::WindowLeft:
        return Metric(host, WindowMetric::Left);
    case Id::WindowTop:
        return Metric(host, WindowMetric::Top);
    case Id::WindowWidth:
        return Metric(host, WindowMetric::Width);
    case Id::WindowHeight:
        return Metric(host, WindowMetric::Height);
    case Id::WindowState:
        // Writing WindowState recognises these same words in any letter case, so a value read here
        // can be written back.
        switch (host.mainWindow().windowState()) {
        case WindowState::Minimized:
            return "Minimized";
        case WindowState::Maximized:
            return "Maximized";
        case WindowState::Normal:
            return "Normal";
        }
        return "Normal";
    case Id::PubWidth:
        return Metric(host, WindowMetric::PageAreaWidth);
    case Id::PubHeight:
        return Metric(host, WindowMetric::PageAreaHeight);
    case Id::PubTitle:
        return host.mainWindow().windowCaption();
    case Id::MailServer:
        return host.mail().mailServer();
    case Id::CDRomDrive:
        return DriveText(host.system().firstDrive(DriveType::CdRom));
    case Id::CommandLine: {
        std::string text = host.system().programPath();
        // The separator goes before each argument, so the text is the program path, CR, first
        // argument, CR, second argument, with no CR at the end.
        for (const std::string& argument : host.system().commandLineArguments()) {
            text.push_back('\r');
            text.append(argument);
        }
        return text;
    }
    case Id::CurrentDir:
        return WithTrailingBackslash(host.files().currentDirectory());
    case Id::NetworkDrive:
        return DriveText(host.system().firstDrive(DriveType::Network));
    case Id::PubAuthor:
        return host.publication().publicationAuthor();
    case Id::PubColors:
        return std::to_string(host.publication().publicationColors());
    case Id::PubDir:
        return WithTrailingBackslash(host.publication().publicationFolder());
    case Id::PubDrive: {
        std::string folder = host.publication().publicationFolder();
        // "C:\Books" gives "C:"; a network path such as "\\server\share" has no colon in second
        // place and gives an empty text. The size is tested first so that folder[1] exists.
        return folder.size() >= 2 && folder[1] == ':' ? folder.substr(0, 2) : std::string();
    }
    case Id::ScreenColors: {
        // Bits per pixel times planes gives the colour depth: 8 bits in 1 plane make 1 << 8 = 256
        // colours. From 9 bits up the answer is fixed at 16777216, so a 16-bit screen reports that
        // too. Widening before the multiplication keeps the product from overflowing an int.
        long long bits = static_cast<long long>(host.system().screenBitsPerPixel()) *
                         host.system().screenPlanes();
        return std::to_string(bits >= 0 && bits < 9 ? 1LL << bits : 16777216LL);
    }
    case Id::ScreenHeight:
        return std::to_string(host.system().screenHeight());
    case Id::ScreenWidth:
        return std::to_string(host.system().screenWidth());
    case Id::SystemDir:
        // This folder, like TempDir and WindowsDir, is passed on as the host gives it; CurrentDir
        // and PubDir are the ones that get a trailing backslash here.
        return host.system().systemFolder(SystemFolder::System).value_or("");
    case Id::TempDir:
        return host.system().systemFolder(SystemFolder::Temp).value_or("");
    case Id::UserName: {
        std::optional<std::string> name = host.system().userName();
        return name ? *name : platform::Message(platform::msg::UnknownUser);
    }
    case Id::WinHandle:
        return std::to_string(host.mainWindow().windowHandle());
    case Id::WindowsDir:
        return host.system().systemFolder(SystemFolder::Windows).value_or("");
    case Id::WindowsPlatform: {
        std::optional<SystemVersion> version = host.system().systemVersion();
        return version ? std::to_string(version->platformId) : std::string();
    }
    case Id::WindowsVer: {
        std::optional<SystemVersion> version = host.system().systemVersion();
        return version ? std::to_string(version->major) + "." + std::to_string(version->minor)
                       : std::string();
    }
    case Id::ClientWidth:
        return Metric(host, WindowMetric::ClientWidth);
    case Id::ClientHeight:
        return Metric(host, WindowMetric::ClientHeight);
    case Id::QVMode:
        return "R";
    case Id::Self:
        return std::string(selfName);
    case Id::SystemLanguage:
        return host.clock().systemLanguage();
    case Id::HDSerialNum: {
        std::optional<std::uint32_t> serial = host.system().volumeSerialNumber();
        if (!serial) {
            return "0";
        }
        // The serial is a signed 32-bit number on the system; its absolute value is shown.
        auto value = static_cast<std::int64_t>(static_cast<std::int32_t>(*serial));
        // The 64-bit type matters for the lowest serial, -2147483648, whose positive value does
        // not fit in 32 bits. A raw 0xFFFFFFFE is -2 and shows as "2".
        return std::to_string(value < 0 ? -value : value);
    }
    case Id::QuarvelVersion:
        return "411.4";
    }
    // Reached just for an id outside the enum. The switch has no default, so a compiler can warn
    // when a new enumerator lacks a case.
    return {};
}

} // namespace quarvel::engine
