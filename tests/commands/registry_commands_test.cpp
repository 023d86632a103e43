/*
 * Checks RegistryRead and RegistryWrite by calling them directly, without a script engine, against
 * a registry kept under the fixture's own folder. The fixture puts that registry and a collector
 * for error dialogs into the environment that the commands receive. Each command answers with an
 * outcome whose error text and result are both optional, so the tests can tell an empty text from
 * no text at all. Values are also written and read on the registry itself, past the commands, to
 * set up types and to see what was really stored.
 */
#include "commands/registry_commands.h"
#include "file_command_fixture.h"
#include "platform/registry.h"

#include <functional>

namespace fs = std::filesystem;
using namespace quarvel::commands;
using namespace quarvel::platform;
using quarvel::testing::FileCommandTest;

namespace {

class RegistryCommandTest : public FileCommandTest {
protected:
    // The base SetUp comes first, because folder_ and env_ belong to it and are used here.
    void SetUp() override {
        FileCommandTest::SetUp();
        registry_.emplace(folder_ / "hives");
        // The environment gets the address of the object inside the optional; a second emplace
        // would end that object's life, so registry_ must stay as it is while commands run.
        env_.registry = &*registry_;
        env_.showError = [this](std::string_view text) { dialogs_.emplace_back(text); };
    }

    std::optional<Registry> registry_;
    std::vector<std::string> dialogs_;
};

// The cases share one registry and depend on their order: "Ann" is written before it is read back,
// and Level is changed from 3 to 12 before it is read as "12".
TEST_F(RegistryCommandTest, ValuesRoundTripWithTheirTypes) {
    registry_->write(RootKey::CurrentUser, "Software\\Game", "Level", RegistryValue::dword(3));
    // All 32 bits are set: 4294967295 as an unsigned number, but -1 when read as signed, which is
    // what the command has to return.
    registry_->write(RootKey::CurrentUser, "Software\\Game", "Minus",
                     RegistryValue::dword(0xFFFFFFFF));
    registry_->write(RootKey::CurrentUser, "Software\\Game", "Blob",
                     RegistryValue{RegistryValue::Binary, "\x01\x02"});

    // In the expected values, "" as lastError means the command ran and reports no error, while
    // nullopt means it gives no error text at all, as when the path or the value is empty. A
    // result of nullopt likewise differs from "", the answer for a missing value in an existing
    // key.
    const struct {
        const char* what;
        std::function<CommandOutcome(FileCommandEnvironment&)> run;
        std::optional<std::string> lastError;
        std::optional<std::string> result;
    } cases[] = {
        {"write a new value as text",
         [](auto& env) {
             return RegistryWrite(env, "HKEY_CURRENT_USER", "Software\\Game\\Name", "Ann");
         },
         "", std::nullopt},
        {"read it back",
         [](auto& env) {
             // Key and value name are spelled in another case than when written, and must still be
             // found.
             return RegistryRead(env, "hkey_current_user", "SOFTWARE\\GAME\\name", "v");
         },
         "", "Ann"},
        {"a number into a DWORD keeps the type",
         [](auto& env) { return RegistryWrite(env, "x", "Software\\Game\\Level", "12"); }, "",
         std::nullopt},
        {"a DWORD reads as decimal",
         [](auto& env) { return RegistryRead(env, "", "Software\\Game\\Level", "v"); }, "", "12"},
        {"a DWORD reads signed",
         [](auto& env) { return RegistryRead(env, "", "Software\\Game\\Minus", "v"); }, "", "-1"},
        {"a missing value in an existing key reads empty",
         [](auto& env) { return RegistryRead(env, "", "Software\\Game\\None", "v"); }, "", ""},
        {"a missing key",
         [](auto& env) { return RegistryRead(env, "", "Software\\Nothing\\None", "v"); },
         "Invalid registry key!", std::nullopt},
        {"a root that holds no keys",
         [](auto& env) { return RegistryWrite(env, "HKEY_DYN_DATA", "A\\B", "1"); },
         "Invalid registry key!", std::nullopt},
        {"nothing happens without a path", [](auto& env) { return RegistryRead(env, "", "", "v"); },
         std::nullopt, std::nullopt},
        {"nothing happens without a value",
         [](auto& env) { return RegistryWrite(env, "", "Software\\Game\\Name", ""); }, std::nullopt,
         std::nullopt},
        {"raw bytes go to the dialog",
         [](auto& env) { return RegistryRead(env, "", "Software\\Game\\Blob", "v"); }, "",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandOutcome outcome = c.run(env_);
        EXPECT_EQ(outcome.lastError, c.lastError);
        EXPECT_EQ(outcome.result, c.result);
    }
    // The "12" came in as text, yet the stored value must still be a DWORD.
    EXPECT_TRUE(registry_->read(RootKey::CurrentUser, "Software\\Game", "Level").value->isDword());
    // Of all the cases only the read of Blob may open a dialog, and its text names the value
    // without its key.
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0], "Invalid data type for 'Blob'");
}

// "high" cannot be read as a number, so here the DWORD type is given up and the value becomes
// text, unlike the "12" above.
TEST_F(RegistryCommandTest, AWordReplacesADwordByText) {
    registry_->write(RootKey::CurrentUser, "Game", "Level", RegistryValue::dword(3));
    EXPECT_EQ(RegistryWrite(env_, "", "Game\\Level", "high").lastError, "");
    EXPECT_EQ(registry_->read(RootKey::CurrentUser, "Game", "Level").value,
              RegistryValue::text("high"));
}

TEST_F(RegistryCommandTest, RootsAreChosenByTheirFullNames) {
    // The first two writes use the same path with different texts, so a mix-up of the roots would
    // show as a wrong text. The part after the last backslash is the value's name.
    RegistryWrite(env_, "HKEY_LOCAL_MACHINE", "Software\\Quarvel\\Where", "machine");
    RegistryWrite(env_, "HKLM", "Software\\Quarvel\\Where", "user"); // other texts: current user
    // The path ends in a backslash, so the value name is empty. This root has no store of its own
    // here: the value is found under SOFTWARE\Classes of the local machine.
    RegistryWrite(env_, "HKEY_CLASSES_ROOT", ".qvp\\", "Title");
    EXPECT_EQ(registry_->read(RootKey::LocalMachine, "Software\\Quarvel", "Where").value,
              RegistryValue::text("machine"));
    EXPECT_EQ(registry_->read(RootKey::CurrentUser, "Software\\Quarvel", "Where").value,
              RegistryValue::text("user"));
    EXPECT_EQ(registry_->read(RootKey::LocalMachine, "SOFTWARE\\Classes\\.qvp", "").value,
              RegistryValue::text("Title"));
}

} // namespace
