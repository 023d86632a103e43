/*
 * Tests the registry at two levels: RegistryHive, which parses, edits and writes REGEDIT4 text in
 * memory, and Registry, which keeps such hives in files below a folder. The RegistryTest fixture
 * gives each test a new hive folder and data folder and resets the drives before and after it.
 * Tests of Registry often look past it at user.reg and machine.reg, to see what reached the disk
 * and what did not.
 */
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_hive.h"
#include "temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quarvel::platform;
using quarvel::testing::ReadFile;
using quarvel::testing::TempFolder;

namespace {

// Gives null both for a missing key and for a missing value, so a test that must tell them apart
// calls findKey itself. The pointer leads into the hive, which has to outlive it. An empty name
// asks for the default value, the one written as "@".
const RegistryValue* ValueAt(const RegistryHive& hive, std::string_view key,
                             std::string_view name) {
    const auto* entry = hive.findKey(key);
    if (entry == nullptr) {
        return nullptr;
    }
    const auto* value = RegistryHive::findValue(*entry, name);
    return value != nullptr ? &value->value : nullptr;
}

TEST(RegistryHive, ReadsTheRegeditFourForms) {
    // Both line ends occur here, CR LF after the Score line and LF elsewhere, and both have to be
    // read. A backslash at the end of a hex line carries the value on to the next one.
    const std::string_view text = "REGEDIT4\n"
                                  "\n"
                                  "; a comment\n"
                                  "[HKEY_CURRENT_USER\\Software\\Game]\n"
                                  "\"Name\"=\"Ann \\\"the Great\\\" C:\\\\x\"\n"
                                  "@=\"default\"\n"
                                  "\"Score\"=dword:0000002A\r\n"
                                  "\"Raw\"=hex:01,FF,\\\n"
                                  "  02\n"
                                  "\"Multi\"=hex(2):61,62,00\n"
                                  "\"Gone\"=\"x\"\n"
                                  "\"Gone\"=-\n"
                                  "[hkey_current_user\\SOFTWARE\\game\\Empty]\n"
                                  "[HKEY_CURRENT_USER\\Old]\n"
                                  "[-HKEY_CURRENT_USER\\Old]\n";
    // The root name is what each header must start with, and it is left out of the paths inside
    // the hive: [HKEY_CURRENT_USER\Software\Game] is found as Software\Game.
    const auto hive = RegistryHive::parse(text, "HKEY_CURRENT_USER");
    ASSERT_TRUE(hive);
    EXPECT_EQ(*ValueAt(*hive, "Software\\Game", "name"),
              RegistryValue::text("Ann \"the Great\" C:\\x"));
    EXPECT_EQ(*ValueAt(*hive, "software\\game", ""), RegistryValue::text("default"));
    // dword digits are hexadecimal: 2A is 2 * 16 + 10 = 42.
    EXPECT_EQ(ValueAt(*hive, "Software\\Game", "Score")->dwordValue(), 42u);
    EXPECT_EQ(*ValueAt(*hive, "Software\\Game", "Raw"),
              (RegistryValue{RegistryValue::Binary, "\x01\xFF\x02"}));
    EXPECT_EQ(*ValueAt(*hive, "Software\\Game", "Multi"),
              (RegistryValue{RegistryValue::ExpandString, "ab"})); // final NUL dropped
    // A "-" in place of the data deletes the value that the line before had set.
    EXPECT_EQ(ValueAt(*hive, "Software\\Game", "Gone"), nullptr);
    // A header with no values under it still makes a key. Its different case must lead into the
    // existing Software\Game and not start a second tree.
    EXPECT_NE(hive->findKey("Software\\Game\\Empty"), nullptr);
    // A "-" after the opening bracket removes the key that the previous header made.
    EXPECT_EQ(hive->findKey("Old"), nullptr);
}

TEST(RegistryHive, RefusesMalformedText) {
    // The first three texts fail on their opening line. The others start with a good REGEDIT4
    // line, so the refusal has to come from what follows. HKEY_CURRENT_USERX shows that matching
    // the start of the root name is not enough, 123456789 has nine digits where 32 bits hold
    // eight, and hex:123 has three digits where a byte has two.
    const char* cases[] = {
        "",
        "[HKEY_CURRENT_USER\\A]\n",               // no REGEDIT4 line
        "Windows Registry Editor Version 5.00\n", // another format
        "REGEDIT4\n\"Value\"=\"before any key\"\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n", // another root
        "REGEDIT4\n[HKEY_CURRENT_USERX\\A]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A\n",                // header not closed
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=\"open\n", // string not closed
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=dword:xyz\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex:1,2g\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex:123\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex(2:00\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=hex:01,\\\n", // continuation at the end
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"=word\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"V\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\ngarbage\n",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(RegistryHive::parse(text, "HKEY_CURRENT_USER")) << text;
    }
}

TEST(RegistryHive, WritesTextThatReadsBackTheSame) {
    RegistryHive hive;
    auto* key = hive.createKey("Software\\Quotes \"and\" \\slashes");
    ASSERT_NE(key, nullptr); // "\" separates names: three keys, quotes kept
    key = hive.createKey("Software\\Game");
    // A line break would end a quoted string early, so this text is expected as hex(1): the bytes
    // of "one", 0d,0a, the bytes of "two" and a closing 00.
    RegistryHive::setValue(*key, "Line", RegistryValue::text("one\r\ntwo"));
    RegistryHive::setValue(*key, "Quote", RegistryValue::text("say \"hi\" \\"));
    RegistryHive::setValue(*key, "", RegistryValue::dword(0xFFFFFFFF));
    // The length 2 keeps the leading NUL, at which a string made from the literal alone would be
    // empty.
    RegistryHive::setValue(*key, "Bytes",
                           RegistryValue{RegistryValue::Binary, std::string("\0\x7F", 2)});
    hive.createKey("Software\\Empty");

    const std::string text = hive.serialize("HKEY_CURRENT_USER");
    // Keys come out in the order of their creation, not sorted, with parents before children and
    // the bare root first. Keys without values are written too, since otherwise they would be lost
    // on reading back.
    EXPECT_EQ(text, "REGEDIT4\r\n\r\n"
                    "[HKEY_CURRENT_USER]\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Quotes \"and\" ]\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Quotes \"and\" \\slashes]\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Game]\r\n"
                    "\"Line\"=hex(1):6f,6e,65,0d,0a,74,77,6f,00\r\n"
                    "\"Quote\"=\"say \\\"hi\\\" \\\\\"\r\n"
                    "@=dword:ffffffff\r\n"
                    "\"Bytes\"=hex:00,7f\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Empty]\r\n\r\n");
    const auto again = RegistryHive::parse(text, "HKEY_CURRENT_USER");
    ASSERT_TRUE(again);
    // Comparing the second text with the first covers all keys, values, types and their order at
    // once.
    EXPECT_EQ(again->serialize("HKEY_CURRENT_USER"), text);
    EXPECT_EQ(*ValueAt(*again, "software\\game", "line"), RegistryValue::text("one\r\ntwo"));
}

TEST(RegistryHive, RefusesNamesItCannotStore) {
    RegistryHive hive;
    EXPECT_EQ(hive.createKey("a\nb"), nullptr);
    EXPECT_EQ(hive.createKey(std::string(256, 'k')), nullptr);
    std::string deep;
    // The loop runs kMaxDepth + 1 times, so the path is one level too deep; with a maximum of 3 it
    // would be k\k\k\k\. The closing backslash adds no level, as empty names do not count.
    for (std::size_t i = 0; i <= RegistryHive::kMaxDepth; ++i) {
        deep += "k\\";
    }
    EXPECT_EQ(hive.createKey(deep), nullptr);
    EXPECT_NE(hive.createKey("\\a\\\\b\\"), nullptr); // empty names are skipped
    EXPECT_NE(hive.findKey("a\\b"), nullptr);
}

class RegistryTest : public ::testing::Test {
protected:
    // The 1 passed to setenv replaces a value that is already set; without it the tests could work
    // in the user's own data folder. The drives are reset after the variable has changed, so that
    // they do not stay as an earlier test left them.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        ResetDrives();
    }
    // Drives are shared by the whole process, so they must not go on pointing into a folder that
    // is about to be removed.
    void TearDown() override { ResetDrives(); }

    TempFolder folder_;
    // Initialised from folder_, which therefore has to be declared first. This only forms the
    // path: a test that needs the folder before Registry has written anything creates it itself.
    fs::path hives_ = folder_ / "registry";
};

TEST_F(RegistryTest, RootKeysByFullAndShortName) {
    const struct {
        const char* name;
        std::optional<RootKey> root;
    } cases[] = {
        {"HKEY_CURRENT_USER", RootKey::CurrentUser},
        {"hkcu", RootKey::CurrentUser},
        {"HKEY_LOCAL_MACHINE", RootKey::LocalMachine},
        {"HKLM", RootKey::LocalMachine},
        {"hkey_classes_root", RootKey::ClassesRoot},
        {"HKCR", RootKey::ClassesRoot},
        {"HKEY_USERS", RootKey::Users},
        {"HKU", RootKey::Users},
        {"HKEY_CURRENT_CONFIG", RootKey::CurrentConfig},
        {"HKCC", RootKey::CurrentConfig},
        {"HKEY_PERFORMANCE_DATA", RootKey::PerformanceData},
        {"HKEY_DYN_DATA", RootKey::DynData},
        {"HKEY_NOWHERE", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RootKeyFromName(c.name), c.root) << c.name;
    }
}

TEST_F(RegistryTest, StoresValuesInTheHiveFiles) {
    // The two writes spell the key differently, once with a closing backslash, and must land in
    // one key. The file then shows the spelling of the first write.
    Registry registry(hives_);
    EXPECT_EQ(registry.write(RootKey::CurrentUser, "Software\\Game\\", "Player",
                             RegistryValue::text("Ann")),
              0);
    EXPECT_EQ(
        registry.write(RootKey::CurrentUser, "software\\GAME", "Score", RegistryValue::dword(7)),
        0);
    const auto read = registry.read(RootKey::CurrentUser, "SOFTWARE\\game", "player");
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(read.value, RegistryValue::text("Ann"));

    // The registry object is still alive here, so a write has to reach the file before it returns,
    // not when the object is destroyed.
    const std::string user = ReadFile(hives_ / "user.reg");
    EXPECT_NE(user.find("[HKEY_CURRENT_USER\\Software\\Game]\r\n\"Player\"=\"Ann\"\r\n"
                        "\"Score\"=dword:00000007\r\n"),
              std::string::npos);

    // The classes and current-config roots live in the machine hive.
    EXPECT_EQ(registry.write(RootKey::ClassesRoot, ".qvp", "", RegistryValue::text("Title")), 0);
    EXPECT_NE(ReadFile(hives_ / "machine.reg")
                  .find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.qvp]\r\n@=\"Title\""),
              std::string::npos);
    // The same value is reached by its full path under the machine root, which shows that
    // ClassesRoot is a view of that branch and not a separate store.
    EXPECT_EQ(registry.read(RootKey::LocalMachine, "Software\\Classes\\.QVP", "").value,
              RegistryValue::text("Title"));
}

TEST_F(RegistryTest, MissingKeysAndValuesAreTold) {
    Registry registry(hives_);
    EXPECT_EQ(registry.read(RootKey::CurrentUser, "No\\Such\\Key", "V").error, err::FileNotFound);
    registry.createKey(RootKey::CurrentUser, "Exists");
    const auto read = registry.read(RootKey::CurrentUser, "Exists", "Missing");
    // A key that exists without the value asked for is no error: error stays 0 and value is empty.
    // Callers have to check both, since FileNotFound stands for the missing key alone.
    EXPECT_EQ(read.error, 0);
    EXPECT_FALSE(read.value);
    // The performance and dynamic data roots take no stored values: writing is denied, and reading
    // finds nothing even at the root itself.
    EXPECT_EQ(registry.write(RootKey::PerformanceData, "A", "B", RegistryValue::text("x")),
              err::AccessDenied);
    EXPECT_EQ(registry.read(RootKey::DynData, "", "B").error, err::FileNotFound);
    EXPECT_EQ(registry.write(RootKey::CurrentUser, "A", "bad\nname", RegistryValue::text("x")),
              err::InvalidParameter);
    EXPECT_EQ(registry.write(RootKey::CurrentUser, "bad\tkey", "n", RegistryValue::text("x")),
              err::InvalidParameter);
}

TEST_F(RegistryTest, NewHivesHoldWhatWindowsWouldHave) {
    Registry registry(hives_);
    EXPECT_EQ(registry
                  .read(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                        "CurrentVersion")
                  .value,
              RegistryValue::text("5.1"));
    const auto appData = registry.read(
        RootKey::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData");
    ASSERT_TRUE(appData.value);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the path is left open.
    EXPECT_EQ(appData.value->data.rfind("C:\\Documents and Settings\\", 0), 0u);
    const HostPath host = ToHostPath(appData.value->data);
    EXPECT_TRUE(fs::is_directory(host.path)); // the folder exists, as on Windows
    const auto personal = registry.read(
        RootKey::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Personal");
    ASSERT_TRUE(personal.value);
    // Only the colon is checked, so the folder may lie on any drive.
    EXPECT_EQ(personal.value->data[1], ':');
    EXPECT_TRUE(registry.keyExists(RootKey::Users, ".DEFAULT"));
    EXPECT_TRUE(registry.keyExists(RootKey::ClassesRoot, ""));
    EXPECT_FALSE(fs::exists(hives_ / "user.reg")); // nothing written by reading
}

TEST_F(RegistryTest, TwoPlayersOnOneHiveKeepEachOthersValues) {
    // Both objects exist before the first write. The second has to take in A from the file before
    // it stores B, and the first has to take in B before it stores C; writing back an older copy
    // of the hive would drop the other's value.
    Registry first(hives_);
    Registry second(hives_);
    ASSERT_EQ(first.write(RootKey::CurrentUser, "Shared", "A", RegistryValue::text("1")), 0);
    ASSERT_EQ(second.write(RootKey::CurrentUser, "Shared", "B", RegistryValue::text("2")), 0);
    ASSERT_EQ(first.write(RootKey::CurrentUser, "Shared", "C", RegistryValue::text("3")), 0);
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_TRUE(first.read(RootKey::CurrentUser, "Shared", name).value) << name;
        EXPECT_TRUE(second.read(RootKey::CurrentUser, "Shared", name).value) << name;
    }
}

TEST_F(RegistryTest, ADamagedHiveIsKeptAsideAndStartedAfresh) {
    fs::create_directories(hives_);
    // The first two lines are good, so the parser gets as far as the third before it refuses the
    // whole text.
    const std::string damaged = "REGEDIT4\n[HKEY_CURRENT_USER\\A]\nnot a value line\n";
    folder_.write("registry/user.reg", damaged);
    // Capturing starts after the constructor, so the message counted below has to come from the
    // read, which is what loads the hive.
    Registry registry(hives_);
    ::testing::internal::CaptureStderr();
    const auto read = registry.read(RootKey::CurrentUser, "A", "x");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.error, err::FileNotFound);
    EXPECT_NE(said.find("damaged"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

    int kept = 0;
    for (const auto& entry : fs::directory_iterator(hives_)) {
        const std::string name = entry.path().filename().string();
        // The ending after the dash is not fixed, so the copy is found by its prefix. It must hold
        // the damaged bytes unchanged, and there must be exactly one.
        if (name.rfind("user.reg.damaged-", 0) == 0) {
            EXPECT_EQ(ReadFile(entry.path()), damaged);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
    // Here a read does leave a file behind: a hive that parses takes the place of the damaged one,
    // and the write below goes on from it.
    EXPECT_TRUE(RegistryHive::parse(ReadFile(hives_ / "user.reg"), "HKEY_CURRENT_USER"));
    EXPECT_EQ(registry.write(RootKey::CurrentUser, "A", "x", RegistryValue::text("y")), 0);
}

} // namespace
