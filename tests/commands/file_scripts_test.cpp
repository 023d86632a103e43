// The file, folder and registry commands run as script lines, the way a
// publication keeps its users' data: the files and hive values it leaves
// and the [LastError] texts it sees.
#include "commands/file_command_registration.h"
#include "container/archive.h"
#include "container/archive_writer.h"
#include "file_command_fixture.h"
#include "platform/registry.h"
#include "script_host.h"

namespace fs = std::filesystem;
using namespace quarvel;
using quarvel::testing::FileCommandTest;
using quarvel::testing::ReadFile;

namespace {

// Runs whole scripts through a real ScriptEngine and then compares what they left behind: files
// under drive_, the hive file under folder_, and variables. SetUp wires one archive and one
// registry into the command handlers, so within a test anything one Run writes is there for the
// next. Each test calls Run first and reads the results with Var or ReadFile afterwards.
class FileScripts : public FileCommandTest {
protected:
    void SetUp() override {
        // The base fixture is set up before anything here uses its folder_.
        FileCommandTest::SetUp();
        host_.engine = &engine_;
        host_.pubFolder = "T:\\pub";
        host_.embedded["HELP.TXT"] = "C:\\TOUR\\HELP.TXT"; // what the archive lookup answers
        // This does not silence the wrong-type alert: the last test still finds it in alertsShown.
        variables_.setShowErrors(false);

        container::ArchiveWriter writer;
        const std::string help = "help text";
        // The entry's path must equal the answer given by host_.embedded above. ExtractFile gets
        // from the bare name HELP.TXT to this stored path, and from there to the bytes.
        writer.add({"C:\\TOUR\\HELP.TXT", 0, {help.begin(), help.end()}});
        container::OpenArchiveFromMemory(archive_, writer.finish({}));

        // The registry must exist before its address is taken below, since dereferencing an empty
        // optional is undefined.
        registry_.emplace(folder_ / "hives");
        commands::FileCommandEnvironment base;
        base.archive = &archive_;
        base.registry = &*registry_;
        commands::RegisterFileCommands(engine_.Handlers(), base);
    }
    void Run(std::string_view script) { engine_.RunActionScript(script, false, false, -1, ""); }
    std::string Var(std::string_view name) { return variables_.GetVariable(name); }

    // Members are built in this order: variables_ takes host_, and engine_ takes both, so they
    // cannot be rearranged.
    engine::testing::ScriptHost host_;
    engine::VariableStore variables_{host_};
    engine::ScriptEngine engine_{host_, variables_};
    container::Archive archive_;
    // Optional because its folder depends on folder_, so it is only created in SetUp.
    std::optional<platform::Registry> registry_;
};

TEST_F(FileScripts, APublicationKeepsItsDataInFilesAndTheRegistry) {
    Run(R"(FileWrite "scores.txt" "1" "Ann 30"
FileWrite "scores.txt" "APPEND" "Bob 20"
FileInsLine "scores.txt" "1"
FileWrite "scores.txt" "1" "Top scores"
FileWrite "scores.txt" "5" "Eve 5"
FileDelLine "scores.txt" "4"
FileRead "scores.txt" "3" "[third]"
FileLen "scores.txt" "[count]"
FileCopy "scores.txt" "backup.txt"
FileExists "BACKUP.TXT" "[copied]"
FileErase "backup.txt"
FileExists "backup.txt" "[still]"
CreateFolder "T:\saves\2026"
RemoveFolder "T:\saves\2026"
ExtractFile "HELP.TXT" ""
ExtractFilePath "T:\pub\scores.txt" "[folder]"
RegistryWrite "HKEY_CURRENT_USER" "Software\Tour\Best" "Ann"
RegistryWrite "HKEY_CURRENT_USER" "Software\Tour\Plays" "3"
RegistryRead "HKEY_CURRENT_USER" "Software\Tour\Best" "[best]"
)");
    // A bare name lands in the publication folder T:\pub. Lines are joined by CR LF, with none
    // after the last.
    EXPECT_EQ(ReadFile(drive_ / "pub" / "scores.txt"), "Top scores\r\nAnn 30\r\nBob 20\r\nEve 5");
    EXPECT_EQ(Var("third"), "Bob 20");
    EXPECT_EQ(Var("count"), "4");
    // The copy was written as backup.txt and asked for as BACKUP.TXT, so file names match without
    // regard to case.
    EXPECT_EQ(Var("copied"), "True");
    EXPECT_EQ(Var("still"), "False");
    EXPECT_TRUE(fs::is_directory(drive_ / "saves"));
    // Only the last folder of the path is removed; its parent stays.
    EXPECT_FALSE(fs::exists(drive_ / "saves" / "2026"));
    // An empty target puts the file in the publication folder under its own name.
    EXPECT_EQ(ReadFile(drive_ / "pub" / "HELP.TXT"), "help text");
    EXPECT_EQ(Var("folder"), "T:\\pub\\");
    EXPECT_EQ(Var("best"), "Ann");
    EXPECT_EQ(Var("LastError"), "");
    const std::string hive = ReadFile(folder_ / "hives" / "user.reg");
    // The last part of a registry path is the value name, so Best and Plays share the one key
    // Software\Tour. The file is read while the registry is still open, so writes must already be
    // on disk.
    EXPECT_NE(
        hive.find("[HKEY_CURRENT_USER\\Software\\Tour]\r\n\"Best\"=\"Ann\"\r\n\"Plays\"=\"3\""),
        std::string::npos);
}

TEST_F(FileScripts, FailuresSetLastErrorAndTheScriptGoesOn) {
    // The two FileRead rows name the same path and differ only in the leading "!", yet they end in
    // different texts.
    const struct {
        const char* line;
        const char* lastError;
    } cases[] = {
        {R"(FileErase "missing.txt")", "File not found!"},
        {R"(FileRead "T:\none\x.txt" "1" "[x]")", "File not found!"}, // a literal: name only
        {R"(FileRead "!T:\none\x.txt" "1" "[x]")", "Invalid filename or directory!"},
        {R"(FileCopy "scores.txt" "")", "Cannot copy file."},
        {R"(ExtractFile "NOPE.TXT" "")", "File does not exist."},
        {R"(RemoveFolder "T:\none")", "\"T:\\none\"||Unable to remove this folder."},
        {R"(RegistryRead "HKEY_LOCAL_MACHINE" "Software\Nothing\Here" "[x]")",
         "Invalid registry key!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The SetVar line shows that the script continued. It also must not touch [LastError],
        // which is read after it.
        Run(std::string(c.line) + "\nSetVar \"[after]\" \"ran\"");
        EXPECT_EQ(Var("LastError"), c.lastError);
        EXPECT_EQ(Var("after"), "ran");
        // Emptied so that "ran" from one case cannot satisfy the next.
        Run("SetVar \"[after]\" \"\"");
    }
}

TEST_F(FileScripts, AValueOfAnotherTypeIsShownUnderTheApplicationsTitle) {
    // Written through the same registry object the handlers were given, so the script sees it at
    // once.
    registry_->write(platform::RootKey::CurrentUser, "Software\\Case", "Raw",
                     platform::RegistryValue{platform::RegistryValue::Binary, "\x01\xff"});
    Run(R"(RegistryRead "HKEY_CURRENT_USER" "Software\Case\Raw" "[x]")");
    // The alert names only the value, not the key it lies in.
    EXPECT_EQ(host_.alertsShown, std::vector<std::string>{"Invalid data type for 'Raw'"});
    EXPECT_TRUE(host_.errorsShown.empty()); // not the error title of [LastError]
    EXPECT_EQ(Var("LastError"), "");
}

} // namespace
