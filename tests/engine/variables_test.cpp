#include "engine/expression.h"
#include "engine/variables.h"
#include "fake_host.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <string>

namespace quarvel::engine {
namespace {

using testing::FakeHost;
using Notification = FakeHost::Notification;

class VariablesTest : public ::testing::Test {
protected:
    FakeHost host;
    VariableStore store{host};

    void set(std::string_view name, std::string_view value) { store.SetVariable(name, value); }
    std::string lastError() { return store.GetVariable("LastError"); }
};

TEST_F(VariablesTest, SubstituteReadsNamesBracketsAndCharacterCodes) {
    set("count", "7");
    set("i", "3");
    set("Item3", "third");
    set("Item0", "zeroth");
    set("my var", "spaced");
    set("v", "[count]");
    struct Case {
        const char* text;
        bool emptyReadsZero;
        bool nameMode;
        std::string expected;
    };
    const Case cases[] = {
        {"n=[count]", false, false, "n=7"},
        {"[COUNT][Count]", false, false, "77"}, // names are found in any case
        {"a]b", false, false, "a"},             // a stray "]" ends the text
        {"x[y", false, false, "x"},             // an unclosed name is dropped
        {"x[count", false, false, "x"},
        {"[]count]", false, false, "7"}, // "]" after an empty name is ignored
        {"a[]b", false, false, "a"},
        {"[Item[i]]", false, false, "third"}, // inner names are read first
        {"[Item[i]]", false, true, "Item3"},  // name mode: the outer name stays a name
        {"[Item[nothing]]", false, true, "Item"},
        {"[Item[nothing]]", true, false, "zeroth"}, // empty reads as 0 at every level
        {"[nothing]+1", true, false, "0+1"},
        {"[nothing]+1", false, false, "+1"},
        {"[my var]", false, false, "spaced"},
        {"[v]", false, false, "[count]"}, // values are not substituted again
        {"[#65][#66]", false, false, "AB"},
        {"[# 6 5]", false, false, "A"},
        {"[#300]", false, false, "\xFF"},
        {"[#-4]", false, false, std::string(1, '\0')},
        {"[#abc]", false, false, std::string(1, '\0')},
        {"[#13][#10]", false, false, "\r\n"},
        {"[QVMode]", false, false, "R"},
        {"[count]]tail", false, false, "7"},
        {"[count] of [i]", false, true, "count of i"}, // name mode at the outer level only
        {"[nothing][i]", true, false, "03"},
        {"[i][Item[i]][i]", false, false, "3third3"},
        {"plain text", false, false, "plain text"},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        const SubstituteOptions options{.emptyReadsZero = c.emptyReadsZero, .nameMode = c.nameMode};
        EXPECT_EQ(store.Substitute(c.text, options), c.expected)
            << "text: " << c.text << " zero " << c.emptyReadsZero << " name " << c.nameMode;
        std::string into = "left over";
        store.SubstituteInto(c.text, options, into);
        EXPECT_EQ(into, c.expected) << "into, text: " << c.text;
    }
}

TEST_F(VariablesTest, SubstituteReadsTheClockOncePerText) {
    EXPECT_EQ(store.Substitute("[Time] [Time24] [Hour]:[Minute]:[Second] [Year]"),
              "2:05:09 PM 14:05:09 14:05:09 2026");
    EXPECT_EQ(host.clockReads, 1);
    store.Substitute("[PageTitle] and no time");
    EXPECT_EQ(host.clockReads, 1);
    store.Substitute("[DateShort]");
    EXPECT_EQ(host.clockReads, 2);
}

TEST_F(VariablesTest, DeepAndLongTextsNeedNoNativeStack) {
    std::string deep(500000, '[');
    deep += "x";
    deep += std::string(500000, ']');
    EXPECT_EQ(store.Substitute(deep), "");
    std::string big(1 << 20, 'v');
    set("big", big);
    EXPECT_EQ(store.Substitute("[big][big]").size(), 2u << 20);
}

TEST_F(VariablesTest, SystemVariablesReadThroughTheHost) {
    host.arguments = {"/B", "two words"};
    host.drives[DriveType::CdRom] = 'E';
    store.setSelfName("Button1");
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"PageTitle", "Welcome"},
        {"PageNumber", "1"},
        {"P", "1"},
        {"Time", "2:05:09 PM"},
        {"Time24", "14:05:09"},
        {"DateShort", "12/22/2026"},
        {"DateLong", "Tuesday, December 22, 2026"},
        {"Month", "December"},
        {"MonthNum", "12"},
        {"Day", "Tuesday"},
        {"DayNum", "22"},
        {"Year", "2026"},
        {"WindowLeft", "10"},
        {"WindowTop", "20"},
        {"WindowWidth", "640"},
        {"WindowHeight", "480"},
        {"WindowState", "Normal"},
        {"ClientWidth", "632"},
        {"PubWidth", "632"},
        {"PubTitle", "Tour"},
        {"CDRomDrive", "E:"},
        {"NetworkDrive", "Error"},
        {"CommandLine", "Z:\\home\\ann\\tour\\tour.exe\r/B\rtwo words"},
        {"CurrentDir", "Z:\\home\\ann\\"},
        {"PubAuthor", "Ann Author"},
        {"PubColors", "256"},
        {"PubDir", "Z:\\home\\ann\\tour\\"},
        {"PubDrive", "Z:"},
        {"ScreenColors", "16777216"},
        {"ScreenWidth", "1024"},
        {"ScreenHeight", "768"},
        {"SystemDir", "C:\\WINDOWS\\SYSTEM32"},
        {"WindowsDir", "C:\\WINDOWS"},
        {"TempDir", "Z:\\tmp\\ann\\"},
        {"UserName", "ann"},
        {"WinHandle", "4242"},
        {"WindowsPlatform", "2"},
        {"WindowsVer", "5.1"},
        {"QVMode", "R"},
        {"Self", "Button1"},
        {"SystemLanguage", "English (United States)"},
        {"HDSerialNum", "305441741"},
        {"QuarvelVersion", "411.4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetVariable(c.name), c.expected) << c.name;
    }
}

TEST_F(VariablesTest, SystemVariablesWhenTheSystemCannotSay) {
    struct Case {
        const char* name;
        void (*setUp)(FakeHost&);
        std::string expected;
    };
    const Case cases[] = {
        {"Time", [](FakeHost& h) { h.time.hour = 0; }, "12:05:09 AM"},
        {"Time", [](FakeHost& h) { h.time.hour = 12; }, "12:05:09 PM"},
        {"Time24", [](FakeHost& h) { h.time.hour = 7; }, "7:05:09"},
        {"PageTitle", [](FakeHost& h) { h.pageTitles.clear(); }, ""},
        {"PageNumber", [](FakeHost& h) { h.pageTitles.clear(); }, ""},
        {"ScreenColors", [](FakeHost& h) { h.bitsPerPixel = 4; }, "16"},
        {"ScreenColors", [](FakeHost& h) { h.bitsPerPixel = 8; }, "256"},
        {"ScreenColors",
         [](FakeHost& h) {
             h.bitsPerPixel = 1;
             h.planes = 4;
         },
         "16"},
        {"ScreenColors", [](FakeHost& h) { h.bitsPerPixel = 9; }, "16777216"},
        {"UserName", [](FakeHost& h) { h.user.reset(); }, "Unknown"},
        {"WindowsVer", [](FakeHost& h) { h.version.reset(); }, ""},
        {"WindowsPlatform", [](FakeHost& h) { h.version.reset(); }, ""},
        {"SystemDir", [](FakeHost& h) { h.folders.erase(SystemFolder::System); }, ""},
        {"HDSerialNum", [](FakeHost& h) { h.serial.reset(); }, "0"},
        {"HDSerialNum", [](FakeHost& h) { h.serial = 0xFFFFFFFFu; }, "1"},
        {"HDSerialNum", [](FakeHost& h) { h.serial = 0x80000000u; }, "2147483648"},
        {"CurrentDir", [](FakeHost& h) { h.cwd = "C:\\"; }, "C:\\"},
        {"CommandLine", [](FakeHost& h) { h.arguments.clear(); }, "Z:\\home\\ann\\tour\\tour.exe"},
        {"WindowState", [](FakeHost& h) { h.state = WindowState::Minimized; }, "Minimized"},
        {"WindowState", [](FakeHost& h) { h.state = WindowState::Maximized; }, "Maximized"},
    };
    for (const Case& c : cases) {
        FakeHost fresh;
        c.setUp(fresh);
        VariableStore local(fresh);
        EXPECT_EQ(local.GetVariable(c.name), c.expected) << c.name;
    }
}

TEST_F(VariablesTest, StoreKeepsOrderCaseAndRemovesEmptyValues) {
    set("a", "1");
    set("[b]", "2");
    set("c", "3");
    set("count", "1");
    set("COUNT", "2"); // the stored name takes the case just written
    set("b", "");      // empty removes
    set("b", "again"); // and a new one goes to the end
    std::vector<std::pair<std::string, std::string>> listed;
    for (const Variable& v : store.userVariables()) {
        listed.emplace_back(v.name, v.value);
    }
    const std::vector<std::pair<std::string, std::string>> expected{
        {"a", "1"}, {"c", "3"}, {"COUNT", "2"}, {"b", "again"}};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(store.GetVariable("[count]"), "2");
    EXPECT_EQ(store.GetVariable("Count"), "2");
}

TEST_F(VariablesTest, NamesFoldInThePublicationsCodePage) {
    struct CodePageGuard {
        ~CodePageGuard() { platform::SetCurrentCodePage(1252); }
    } guard;
    // The byte 0xFF is a lower-case letter in both code pages, with a
    // different upper-case partner in each.
    ASSERT_TRUE(platform::SetCurrentCodePage(1251));
    {
        VariableStore cyrillic(host);
        cyrillic.SetVariable("\xE8\xFF", "1");
        EXPECT_EQ(cyrillic.GetVariable("\xC8\xDF"), "1");
        EXPECT_EQ(host.notifications.back().name, "[\xC8\xDF]");
        EXPECT_TRUE(CompareValues("\xFF", "=", "\xDF", false, false, '.'));
    }
    ASSERT_TRUE(platform::SetCurrentCodePage(1252));
    VariableStore western(host);
    western.SetVariable("\xFF", "2");
    EXPECT_EQ(western.GetVariable("\x9F"), "2");
    EXPECT_EQ(western.GetVariable("\xDF"), "");
    EXPECT_FALSE(CompareValues("\xFF", "=", "\xDF", false, false, '.'));
}

TEST_F(VariablesTest, TrailBytesOfDoubleByteNamesKeepTheirCase) {
    struct CodePageGuard {
        ~CodePageGuard() { platform::SetCurrentCodePage(1252); }
    } guard;
    // In code page 932, 0x81 leads a two-byte character whose second byte
    // here is "a": it is part of the character, not a letter to upper-case.
    ASSERT_TRUE(platform::SetCurrentCodePage(932));
    VariableStore store(host);
    store.SetVariable("x\x81\x61", "kanji");
    EXPECT_EQ(store.Substitute("[X\x81\x61]"), "kanji");
    EXPECT_EQ(store.GetVariable("X\x81\x61"), "kanji");
    EXPECT_EQ(store.Substitute("[x\x81\x41]"), "");
    EXPECT_EQ(host.notifications.back().name, "[X\x81\x61]");
}

TEST_F(VariablesTest, ChangesAreAnnouncedOnce) {
    set("Count", "1");
    set("count", "1"); // equal value: nothing changes, nobody is told
    set("count", "2");
    set("count", "");
    set("never", ""); // nothing stored, yet the change is announced
    const std::vector<Notification> expected{
        {"[COUNT]", "1"}, {"[COUNT]", "2"}, {"[COUNT]", ""}, {"[NEVER]", ""}};
    EXPECT_EQ(host.notifications, expected);
}

TEST_F(VariablesTest, AHostThatWatchesNothingIsToldNothing) {
    host.watchesVariables = false;
    set("count", "1");
    set("count", "2");
    set("gone", "1");
    set("gone", "");
    set("Clipboard", "copied"); // the write still acts on the host
    EXPECT_EQ(store.GetVariable("count"), "2");
    EXPECT_EQ(store.GetVariable("gone"), "");
    EXPECT_EQ(host.clipboardData, "copied");
    EXPECT_TRUE(host.notifications.empty());
}

TEST_F(VariablesTest, NamesAreSubstitutedBeforeStoring) {
    set("i", "3");
    set("[Item[i]]", "x");
    set("Item9", "y"); // brackets are added when missing
    EXPECT_EQ(store.GetVariable("[Item3]") + store.GetVariable("Item9"), "xy");
    host.notifications.clear();
    set("[[nothing]]", "lost"); // the name comes out empty: nothing happens
    set("", "lost");
    set("Item[i]", "lost"); // only "[" is added, so the outer name never closes
    set("Item[i", "lost");
    EXPECT_TRUE(host.notifications.empty());
    EXPECT_EQ(store.userCount(), 3u);
}

TEST_F(VariablesTest, LastErrorIsShownWhenErrorsAreShown) {
    store.SetLastError("first");
    set("LASTERROR", "second");
    store.SetLastError(""); // removing is not shown
    store.setShowErrors(false);
    store.SetLastError("quiet");
    EXPECT_EQ(host.errorsShown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(lastError(), "quiet");
}

TEST_F(VariablesTest, ReadOnlySystemVariablesRefuse) {
    store.setShowErrors(false);
    set("Time", "noon");
    EXPECT_EQ(store.GetVariable("Time"), "2:05:09 PM");
    EXPECT_EQ(lastError(), "Cannot modify value of read-only global variable [Time].");
    set("[pubdir]", "x");
    EXPECT_EQ(lastError(), "Cannot modify value of read-only global variable [pubdir].");
    EXPECT_EQ(store.findUser("Time"), nullptr);
    for (const Notification& n : host.notifications) {
        EXPECT_EQ(n.name, "[LASTERROR]");
    }
}

TEST_F(VariablesTest, WritableSystemVariablesActOnTheHost) {
    store.setShowErrors(false);
    set("Clipboard", "copied");
    EXPECT_EQ(host.clipboardData, "copied");
    set("Clipboard", "");
    EXPECT_EQ(host.clipboardData, "");
    set("WindowLeft", " 1 2");
    set("WindowTop", "x"); // not an integer: 0
    set("WindowWidth", "300");
    set("ClientHeight", "-5");
    set("PubWidth", "800");
    EXPECT_EQ(host.metrics[WindowMetric::Left], 12);
    EXPECT_EQ(host.metrics[WindowMetric::Top], 0);
    EXPECT_EQ(host.metrics[WindowMetric::Width], 300);
    EXPECT_EQ(host.metrics[WindowMetric::ClientHeight], -5);
    EXPECT_EQ(host.metrics[WindowMetric::PageAreaWidth], 800);
    set("WindowState", "maximized");
    EXPECT_EQ(host.state, WindowState::Maximized);
    set("WindowState", "Minimized");
    EXPECT_EQ(host.state, WindowState::Minimized);
    set("WindowState", "whatever");
    EXPECT_EQ(host.state, WindowState::Normal);
    set("PubTitle", "New title");
    EXPECT_EQ(host.caption, "New title");
    set("MailServer", "smtp.example.org");
    EXPECT_EQ(host.mailServerName, "smtp.example.org");
    EXPECT_TRUE(host.mailSetByScript);
    EXPECT_EQ(store.userCount(), 0u); // nothing became a user variable
    EXPECT_EQ(host.notifications.front(), (Notification{"[CLIPBOARD]", "copied"}));
}

TEST_F(VariablesTest, CurrentDirRemembersWhetherTheLastWriteWorked) {
    store.setShowErrors(false);
    set("CurrentDir", "Z:\\tmp");
    EXPECT_TRUE(store.currentDirectorySet());
    EXPECT_EQ(host.cwd, "Z:\\tmp");
    EXPECT_EQ(lastError(), "");
    host.cwdAccepts = false;
    set("CurrentDir", "Q:\\nowhere");
    EXPECT_FALSE(store.currentDirectorySet());
    EXPECT_EQ(lastError(), "Path does not exist.");
    host.cwdAccepts = true;
    set("CurrentDir", "Z:\\tmp");
    EXPECT_TRUE(store.currentDirectorySet());
    set("CurrentDir", ""); // changes nothing, but counts as not set
    EXPECT_FALSE(store.currentDirectorySet());
    EXPECT_EQ(host.cwd, "Z:\\tmp");
}

} // namespace
} // namespace quarvel::engine
