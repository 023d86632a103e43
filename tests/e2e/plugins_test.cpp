// Plug-ins through the real player: one publication packs the Probe plug-in
// (every callback once), the misfits that must each be refused with their
// message, a plug-in whose registration throws, a Windows library, and a
// Windows library name that stands for the shared object beside the
// publication. Its start-up script runs every plug-in command, moves to a
// page whose transition is a plug-in effect, saves the variables and ends.
#include "player_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using namespace quarvel;

// Turns each newline into the byte 0xB6, since a property in the definition ends at its line break
// and a script has to fit on one line. ":First\nReturn" becomes ":First", 0xB6, "Return". The
// search can resume at the replaced position because that byte is no longer a newline.
std::string Lines(std::string lines) {
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at)) {
        lines.replace(at, 1, "\xB6");
    }
    return lines;
}

// Order matters here: [In] is set before ProbeAll, whose first argument must expand to "text
// input", and GotoPage stands last because entering page Two saves the variables and ends the
// player. A command whose result a test reads has to come before it.
const char* const kStartup = R"(SetVar "[In]" "input"
ProbeAll "text [In]" "data.txt" "[Result]"
ProbeNulls
SetVar "[Built]" "built-in"
Many1 "[M1]"
Many10000 "[M10000]"
Greet "World" "[Greeting]"
GotoPage "Two")";

// A failed open returns from this helper only; the caller goes on. The file is closed when it
// leaves scope, so the bytes are on disk before the packer starts.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The player runs once for the whole suite. The tests only read what that run left behind, through
// static accessors, so they do not depend on each other or on their order.
class PlugInsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the folder outlives this function: the last test still looks inside its tmp
        // folder.
        static QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The names and sizes here are what the tests expect back: pages One and Two, labels First
        // and Second, the object Box, a 320 x 240 page and effect speed 4. Changing one means
        // changing its expectation too.
        const std::string pub =
            "TITLE=Plug-ins\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=240\r\n"
            "STARTUPACTION=" +
            Lines(kStartup) + "\r\nSUBROUTINEACTION=" + Lines(":First\nReturn\n:Second\nReturn") +
            "\r\nMasterPage\r\nNewPage=One\r\nObjectType=5\r\nNAME=Box\r\nX=10\r\nY=10\r\nW=40\r\n"
            "H=30\r\nNewPage=Two\r\nPAGEEFFECT=Probe Draw\r\nEFFECTSPEED=4\r\nPGENTERACTION=" +
            Lines("SaveVariables \"[PubDir]results.txt\"\nExit \"\" \"\"") + "\r\n";
        WriteFile(dir.filePath("RUNTIME.PUB"), QByteArray::fromStdString(pub));
        WriteFile(dir.filePath("data.txt"), "first line of the data\r\nsecond\r\n");
        // The length is given because the header holds zero bytes; without it the array would stop
        // after the third byte. With the padding the file is 8 + 64 = 72 bytes.
        WriteFile(dir.filePath("OLD.DLL"), QByteArray("MZ\x90\0\3\0\0\0", 8) + QByteArray(64, 0));
        // GREETER.DLL in the archive stands for Greeter.so beside the publication.
        WriteFile(dir.filePath("GREETER.DLL"), QByteArray("MZ\x90\0", 4) + QByteArray(64, 0));
        // Copied beside plugins.exe and deliberately not added to the archive, so a working Greet
        // shows that the library came from the folder. The file name is lower case while the
        // archive entry is upper case.
        QFile::copy(QStringLiteral(QUARVEL_GREETER), dir.filePath("greeter.so"));

        const QString plugins = QStringLiteral(QUARVEL_TEST_PLUGINS);
        QStringList pack{"-o",
                         dir.filePath("plugins.exe"),
                         "--runtime",
                         QStringLiteral(QUARVEL_PLAYER),
                         dir.filePath("RUNTIME.PUB"),
                         dir.filePath("data.txt") + "=data.txt"};
        for (const char* name : {"Probe", "Misfit1", "Misfit2", "Misfit3", "Misfit4", "Misfit5",
                                 "Misfit6", "Misfit7", "Thrower"}) {
            // Each entry is the path on disk, an equals sign, then the name inside the archive.
            pack << plugins + "/" + name + ".so=" + name + ".so";
        }
        pack << dir.filePath("OLD.DLL") + "=OLD.DLL"
             << dir.filePath("GREETER.DLL") + "=GREETER.DLL";
        QProcess packer;
        packer.start(QStringLiteral(QUARVEL_PACK), pack);
        ASSERT_TRUE(packer.waitForFinished(60000));
        ASSERT_EQ(packer.exitCode(), 0) << packer.readAllStandardError().toStdString();

        // Must come before the run: RunPlayerIn copies this process's environment when it starts
        // the player, and the log read below is expected at this path.
        qputenv("QUARVEL_PROBE_LOG", dir.filePath("probe.log").toUtf8());
        // No --exit-after is passed; the script's own Exit ends the player, hence the exit code 0
        // expected below. The temporary folder is the run's own folder, so the player's TMPDIR is
        // its tmp subfolder.
        const e2e::PlayerRun run =
            e2e::RunPlayerIn(dir.path(), {"--headless", dir.filePath("plugins.exe")});
        ASSERT_TRUE(run.finished);
        // Stored before the exit code is checked, so that a failure can print what the player
        // wrote.
        output() = run.standardOutput.toStdString();
        errors() = run.standardError.toStdString();
        ASSERT_EQ(run.exitCode, 0) << errors();

        QFile results(dir.filePath("results.txt"));
        ASSERT_TRUE(results.open(QIODevice::ReadOnly)) << "the script saved no variables\n"
                                                       << output() << errors();
        while (!results.atEnd()) {
            std::string line = results.readLine().toStdString();
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                line.pop_back();
            }
            // Splits at the first equals sign, so a value may contain more of them. Lines without
            // one are skipped, and a repeated name keeps its last value.
            if (const std::size_t equals = line.find('='); equals != std::string::npos) {
                variables()[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        QFile log(dir.filePath("probe.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        probeLog() = log.readAll().toStdString();
        // Listed only after the player has ended, hidden entries included, so this is what
        // remained after its clean-up.
        tmpLeft() = QDir(dir.filePath("tmp"))
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        dirPath() = dir.path().toStdString();
    }

    // Each accessor returns a reference to a static of its own: the set-up assigns through it and
    // the tests read through it.
    static std::string& output() {
        static std::string text;
        return text;
    }
    static std::string& errors() {
        static std::string text;
        return text;
    }
    static std::string& probeLog() {
        static std::string text;
        return text;
    }
    static std::string& dirPath() {
        static std::string text;
        return text;
    }
    static QStringList& tmpLeft() {
        static QStringList left;
        return left;
    }
    static std::map<std::string, std::string>& variables() {
        static std::map<std::string, std::string> saved;
        return saved;
    }
    // A name that was not saved reads as an empty string, just like one saved empty. Using find
    // keeps a lookup from adding entries to the map.
    static std::string variable(const std::string& name) {
        auto found = variables().find(name);
        return found != variables().end() ? found->second : std::string();
    }
    static bool shown(const std::string& text) { return output().find(text) != std::string::npos; }
    // The error box for a library: its path, a line break, the message.
    static bool refused(const std::string& library, const std::string& message) {
        // Tries each place the library is named, and accepts the message only later on the same
        // output line, so another library's message cannot match. On a last line without a
        // newline, end is npos and substr stops at the end of the text.
        for (std::size_t at = output().find(library); at != std::string::npos;
             at = output().find(library, at + 1)) {
            const std::size_t end = output().find('\n', at);
            if (output().substr(at, end - at).find(message) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(PlugInsEndToEnd, EveryCallbackAnswersAsTheInterfaceSays) {
    EXPECT_EQ(variable("ProbeGot"), "input");
    EXPECT_EQ(variable("ProbeText"), "text input");
    EXPECT_EQ(variable("ProbeResultName"), "Result");
    EXPECT_EQ(variable("ProbeSlot4"), "null");
    EXPECT_EQ(variable("ProbeNested"), "ran input");
    EXPECT_EQ(variable("ProbePages"), "One,Two,");
    EXPECT_EQ(variable("ProbeLabels"), "First,Second,");
    EXPECT_EQ(variable("ProbeVersion"), "411.4");
    EXPECT_EQ(variable("ProbeNoObjectResult"), "true");
    EXPECT_EQ(variable("ProbeNoObject"), "0");
    EXPECT_EQ(variable("ProbeBoxHandle"), "nonzero");
    EXPECT_EQ(variable("ProbeError"), "false");
    EXPECT_TRUE(shown("Shown by the probe"));
    EXPECT_EQ(variable("ProbePagePicture"), "320x240");
    EXPECT_EQ(variable("ProbeUnknownRequest"), "false");
}

TEST_F(PlugInsEndToEnd, DataFileArgumentIsTheExtractedCopy) {
    const std::string file = variable("ProbeFile");
    EXPECT_NE(file.find("data.txt"), std::string::npos) << file;
    // Only the first line is expected, without its line ending, although the packed file has two.
    EXPECT_EQ(variable("ProbeFileLine"), "first line of the data");
}

TEST_F(PlugInsEndToEnd, NullPointersFromAPlugInAreRefused) {
    EXPECT_EQ(variable("ProbeNulls"), "survived");
    // An in/out pointer holding nothing names no object: "0".
    EXPECT_EQ(variable("ProbeNullObject"), "0");
    EXPECT_EQ(variable("ProbeNullValue"), "");
}

TEST_F(PlugInsEndToEnd, BuiltInCommandsComeFirst) {
    EXPECT_EQ(variable("Built"), "built-in");
    // The value alone would not show whether the plug-in's command ran as well, so the log is
    // searched too.
    EXPECT_EQ(probeLog().find("the plug-in's SetVar ran"), std::string::npos);
}

TEST_F(PlugInsEndToEnd, TenThousandCommandsAndAHugeNameAreHandled) {
    EXPECT_EQ(variable("M1"), "1");
    // The limit is inclusive: command 10000 still works, and only those beyond it are left out.
    EXPECT_EQ(variable("M10000"), "10000");
    // Past the most a plug-in registers: left out, with one note.
    EXPECT_NE(errors().find("registers more than 10000 commands"), std::string::npos) << errors();
}

TEST_F(PlugInsEndToEnd, MisfitsAreRefusedWithTheirMessages) {
    EXPECT_TRUE(refused("Misfit1.so", "This is not a Quarvel Plug-In!")) << output();
    EXPECT_TRUE(refused("Misfit2.so", "Unable to load this Plug-In!")) << output();
    EXPECT_TRUE(refused("Misfit4.so", "This is not a Quarvel Plug-In!")) << output();
    EXPECT_TRUE(refused("Misfit5.so", "name conflicts with a previously installed")) << output();
    EXPECT_TRUE(refused("Misfit6.so", "name conflicts with a previously installed")) << output();
    EXPECT_TRUE(refused("Misfit7.so", "This is not a Quarvel Plug-In!")) << output();
    EXPECT_TRUE(refused("Thrower.so", "Unable to load this Plug-In!")) << output();
}

TEST_F(PlugInsEndToEnd, AFailedRegistrationLeavesNoGroupBehind) {
    // Its message entry would hear the program events if its group stayed.
    EXPECT_EQ(probeLog().find("thrower event"), std::string::npos) << probeLog();
}

TEST_F(PlugInsEndToEnd, WindowsLibrariesAreNamedOnceAndSkipped) {
    const std::string note = "The plug-in OLD.DLL is a Windows library";
    const std::size_t first = errors().find(note);
    ASSERT_NE(first, std::string::npos) << errors();
    // Searching again from one past the first match proves that the note appears only once.
    EXPECT_EQ(errors().find(note, first + 1), std::string::npos);
    EXPECT_FALSE(refused("OLD.DLL", "Plug-In"));
    // GREETER.DLL loaded greeter.so from the publication's folder.
    EXPECT_EQ(variable("Greeting"), "Hello, World!");
    EXPECT_EQ(errors().find("GREETER.DLL is a Windows library"), std::string::npos);
}

TEST_F(PlugInsEndToEnd, EventsEffectsAndUnloadingComeInOrder) {
    const std::string& log = probeLog();
    const std::size_t shownAt = log.find("event 1 0");
    const std::size_t changeAt = log.find("event 6 2");
    const std::size_t renderAt = log.find("render 7 speed 4 rect 0 0 320 240 picture 320x240");
    const std::size_t closingAt = log.find("event 2 0");
    const std::size_t unloadedAt = log.find("unloaded");
    // These checks must precede the comparisons: npos is the largest size_t, so a missing
    // "unloaded" would otherwise pass as coming last.
    ASSERT_NE(shownAt, std::string::npos) << log;
    ASSERT_NE(changeAt, std::string::npos) << log;
    ASSERT_NE(renderAt, std::string::npos) << log;
    ASSERT_NE(closingAt, std::string::npos) << log;
    ASSERT_NE(unloadedAt, std::string::npos) << log;
    EXPECT_LT(shownAt, changeAt);
    EXPECT_LT(changeAt, renderAt);
    EXPECT_LT(renderAt, closingAt);
    EXPECT_LT(closingAt, unloadedAt);
}

TEST_F(PlugInsEndToEnd, ThePrivateFolderGoesAtTheEnd) {
    // Other leftovers are allowed; only a plugins-* folder one level below an entry of tmp fails
    // the test. With tmp empty the loop has nothing to check and the test passes.
    for (const QString& name : tmpLeft()) {
        SCOPED_TRACE(name.toStdString());
        const QStringList inside = QDir(QString::fromStdString(dirPath()) + "/tmp/" + name)
                                       .entryList(QStringList{"plugins-*"}, QDir::Dirs);
        EXPECT_TRUE(inside.isEmpty()) << inside.join(",").toStdString();
    }
}

} // namespace
