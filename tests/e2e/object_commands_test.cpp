// Every general object command on an object of every class, through the
// real player: one publication holds an object per row of kClasses on its
// start page, its StartupAction runs the same command sequence on each and
// saves the variables, and each row's answers are checked. A second table,
// kScripts, holds the look-up order, the coordinate rules and the errors.
//
// Adding a class (its issue does): add one ClassRow to kClasses with the
// keys of one object of the class (no NAME=; placed at X=10 Y=10 W=40 H=30
// or the class's own placement keys giving that box) and the answers in
// which the class differs from a plain object (FileName, SelectedText, …).
// Adding a behaviour: add a ScriptRow with its objects, its script lines
// and the variables they must leave.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// One row feeds both ends of the test. Publication() turns `keys` into an object on the start
// page, and EveryCommandOnEveryClass compares the saved variables with the answers given here.
// `className` only labels failures, so several rows may cover the same class with different keys.
// The members are filled by designated initializers, which C++ wants in declaration order, so a
// new member belongs where the rows can name it in turn.
struct ClassRow {
    const char* className;
    // The object's keys, one per line ("\r\n" after each), without NAME=.
    const char* keys;
    // GetObjectInfo answers of the class items, in table order.
    const char* fileName = "";
    // The empty defaults are the answers of an object without that feature, so a row names only
    // what its class adds.
    const char* selectedText = "";
    const char* cursorPosition = "";
    const char* imageWidth = "";
    const char* imageHeight = "";
    // Unlike the items above, a plain object answers this one with a number, hence "0" and not an
    // empty string.
    const char* mediaLength = "0";
    // Timers are never seen: never shown, moved or resized, no handle.
    bool neverShown = false;
    // The size the class gives itself when it keeps to one.
    const char* width = "40";
    // Width and height are read only for a `neverShown` row. The script resizes the other rows to
    // 50 by 20, and the test expects that size whatever stands here.
    const char* height = "30";
};

// The test hard-codes this place: Left must read 10 before the move, and an object that cannot be
// moved must still read Left 10 and Top 10 afterwards. It is a macro so that it joins the string
// literals around it.
#define BOX "X=10\r\nY=10\r\nW=40\r\nH=30\r\n"

// A row's index gives its object's name, C0 for the first, and both the script and the checks
// derive it, so rows can be inserted anywhere. The picture rows check only the name that FileName
// returns, as no picture is passed to the packer. The line gets the common box from its end
// points: X from 10 to 50 is a width of 40, Y from 10 to 40 a height of 30.
const ClassRow kClasses[] = {
    {.className = "TQuarvelPushBtn", .keys = "OBJECTTYPE=3\r\n" BOX "TEXT=Go\r\n"},
    {.className = "TQuarvelPushBtn (individual pictures)",
     .keys = "OBJECTTYPE=3\r\n" BOX "IMAGESTYLE=2\r\nUPIMAGE=up.bmp\r\n",
     .fileName = "up.bmp"},
    {.className = "TQuarvelPushBtn (library picture)",
     .keys = "OBJECTTYPE=3\r\n" BOX "IMAGESTYLE=1\r\nLIBIMAGE=lib.bmp\r\n",
     .fileName = "lib.bmp"},
    {.className = "TQuarvelCheckBox", .keys = "OBJECTTYPE=12\r\n" BOX "TEXT=Tick\r\n"},
    {.className = "TQuarvelRadioBtn", .keys = "OBJECTTYPE=13\r\n" BOX "TEXT=One\r\n"},
    {.className = "TQuarvelRect", .keys = "OBJECTTYPE=5\r\n" BOX},
    {.className = "TQuarvelCircle", .keys = "OBJECTTYPE=6\r\n" BOX},
    {.className = "TQuarvelRoundRect", .keys = "OBJECTTYPE=17\r\n" BOX},
    // The box of the end points is the object's place.
    {.className = "TQuarvelLine",
     .keys = "OBJECTTYPE=7\r\nLINEWIDTH=2\r\nX1=10\r\nY1=40\r\nX2=50\r\nY2=10\r\n"},
    {.className = "TQuarvelGroup",
     .keys = "OBJECTTYPE=20\r\n" BOX "GroupBegin\r\nOBJECTTYPE=5\r\nNAME=Inside\r\nX=2\r\n"
             "Y=2\r\nW=5\r\nH=5\r\nGroupEnd\r\n"},
    {.className = "TQuarvelTimer",
     .keys = "OBJECTTYPE=15\r\n" BOX,
     .neverShown = true,
     .width = "32",
     .height = "32"},
};

// The sequence every class row runs; @ is the object's name, which also
// prefixes its variables.
const char* const kSequence[] = {
    "GetObjectInfo \"@\" \"Visible\" \"[@_Visible0]\"",
    "HideObject \"@\" \"\" \"0\"",
    "GetObjectInfo \"@\" \"Visible\" \"[@_Hidden]\"",
    "ShowObject \"@\" \"Fade\" \"0\"",
    "GetObjectInfo \"@\" \"VISIBLE\" \"[@_Shown]\"",
    "DisableObject \"@\"",
    "GetObjectInfo \"@\" \"Enabled\" \"[@_Disabled]\"",
    "EnableObject \"@\"",
    "GetObjectInfo \"@\" \"enabled\" \"[@_Enabled]\"",
    "GetObjectInfo \"@\" \"Left\" \"[@_Left0]\"",
    "MoveObject \"@\" \"30\" \"40\"",
    "GetObjectInfo \"@\" \"Left\" \"[@_Left]\"",
    "GetObjectInfo \"@\" \"Top\" \"[@_Top]\"",
    "SizeObject \"@\" \"50\" \"20\"",
    "GetObjectInfo \"@\" \"Width\" \"[@_Width]\"",
    "GetObjectInfo \"@\" \"height\" \"[@_Height]\"",
    "GetObjectInfo \"@\" \"Left\" \"[@_LeftAfterSize]\"",
    "ObjectToFront \"@\"",
    "ObjectToBack \"@\"",
    "FocusObject \"@\"",
    "RefreshObject \"@\"",
    "GetObjectHandle \"@\" \"[@_Handle]\"",
    "SetVar \"[@_HasHandle]\" \"no\"",
    "If \"[@_Handle]\" \"<>\" \"0\"",
    "SetVar \"[@_HasHandle]\" \"yes\"",
    "EndIf",
    "GetObjectInfo \"@\" \"FileName\" \"[@_FileName]\"",
    "GetObjectInfo \"@\" \"SelectedText\" \"[@_SelectedText]\"",
    "GetObjectInfo \"@\" \"CursorPosition\" \"[@_CursorPosition]\"",
    "GetObjectInfo \"@\" \"ImageWidth\" \"[@_ImageWidth]\"",
    "GetObjectInfo \"@\" \"ImageHeight\" \"[@_ImageHeight]\"",
    "GetObjectInfo \"@\" \"MediaLength\" \"[@_MediaLength]\"",
    "SetVar \"[@_Errors]\" \"[LastError]\"",
};

// All rows share one publication and one run of the player, so object names and variable names
// must differ between rows, and from the C0, C1, … of the class rows. A row that needs the same
// object name twice, as the look-up row does, does so on purpose. `title` only labels failures.
struct ScriptRow {
    const char* title;
    // Objects on the start page "One", on the other page "Two" and on the
    // master page.
    const char* pageOne = "";
    // No script changes the page, so these objects stay on a page other than the current one for
    // the whole run.
    const char* pageTwo = "";
    // Written once, before the first NewPage=, so the master page is shared by all rows.
    const char* master = "";
    // Lines are separated by "\n" with none after the last, because Publication() adds that one.
    const char* script;
    // "Name=value" lines the run must leave among the saved variables.
    const char* expected;
};

// Some expected numbers take a little arithmetic. InGroup starts at 5 inside Box at 100, so its
// Left is 105. Moved to 120 it lies 20 inside the group, and once Box moves to 0 its Left is 20.
// Twin is 22 wide on the current page and 11 on page Two, so 22 shows that the current page won.
// Pair is 44 on the master page and 33 on page Two, so 44 shows that the master page won. Both are
// asked for in another case than they were written in.
const ScriptRow kScripts[] = {
    {.title = "a missing object: empty result, the quoted name and message 251",
     .script = "SetVar \"[Missing]\" \"before\"\n"
               "GetObjectInfo \"Nope\" \"Left\" \"[Missing]\"\n"
               "SetVar \"[MissingError]\" \"[LastError]\"",
     .expected = "Missing=\nMissingError=\"Nope\"||This object does not exist."},
    {.title = "the information type is checked before the object",
     .script = "SetVar \"[BadType]\" \"before\"\n"
               "GetObjectInfo \"Nope\" \"Colour\" \"[BadType]\"\n"
               "SetVar \"[BadTypeError]\" \"[LastError]\"",
     .expected = "BadType=\nBadTypeError=Colour||This is not a valid object info type."},
    {.title = "a handle asked of a missing object leaves the variable",
     .script = "SetVar \"[KeptHandle]\" \"5\"\nGetObjectHandle \"Nope\" \"[KeptHandle]\"",
     .expected = "KeptHandle=5"},
    {.title = "every command on a missing object reports it and the script goes on",
     .script = "ShowObject \"Gone\" \"\" \"0\"\nSetVar \"[E1]\" \"[LastError]\"\n"
               "SetVar \"[LastError]\" \"\"\nMoveObject \"Gone\" \"1\" \"2\"\n"
               "SetVar \"[E2]\" \"[LastError]\"\nSetVar \"[After]\" \"ran\"",
     .expected = "E1=\"Gone\"||This object does not exist.\n"
                 "E2=\"Gone\"||This object does not exist.\nAfter=ran"},
    {.title = "the current page comes before the master page, the master before later pages",
     .pageOne = "OBJECTTYPE=5\r\nNAME=Twin\r\nX=0\r\nY=0\r\nW=22\r\nH=5\r\n",
     .pageTwo = "OBJECTTYPE=5\r\nNAME=Twin\r\nX=0\r\nY=0\r\nW=11\r\nH=5\r\n"
                "OBJECTTYPE=5\r\nNAME=Pair\r\nX=0\r\nY=0\r\nW=33\r\nH=5\r\n",
     .master = "OBJECTTYPE=5\r\nNAME=pair\r\nX=0\r\nY=0\r\nW=44\r\nH=5\r\n",
     .script = "GetObjectInfo \"twin\" \"Width\" \"[TwinWidth]\"\n"
               "GetObjectInfo \"PAIR\" \"Width\" \"[PairWidth]\"",
     .expected = "TwinWidth=22\nPairWidth=44"},
    {.title = "an object in a group moves in page coordinates and stays in its group",
     .pageOne = "OBJECTTYPE=20\r\nNAME=Box\r\nX=100\r\nY=60\r\nW=80\r\nH=60\r\nGroupBegin\r\n"
                "OBJECTTYPE=5\r\nNAME=InGroup\r\nX=5\r\nY=6\r\nW=10\r\nH=10\r\nGroupEnd\r\n",
     .script = "GetObjectInfo \"InGroup\" \"Left\" \"[GroupedLeft0]\"\n"
               "MoveObject \"InGroup\" \"120\" \"70\"\n"
               "GetObjectInfo \"InGroup\" \"Left\" \"[GroupedLeft]\"\n"
               "GetObjectInfo \"InGroup\" \"Top\" \"[GroupedTop]\"\n"
               "MoveObject \"Box\" \"0\" \"0\"\n"
               "GetObjectInfo \"InGroup\" \"Left\" \"[CarriedLeft]\"",
     .expected = "GroupedLeft0=105\nGroupedLeft=120\nGroupedTop=70\nCarriedLeft=20"},
    {.title = "a disabled group disables its objects; enabling it enables them again",
     .pageOne = "OBJECTTYPE=20\r\nNAME=Set\r\nX=0\r\nY=100\r\nW=40\r\nH=40\r\nGroupBegin\r\n"
                "OBJECTTYPE=3\r\nNAME=SetButton\r\nX=0\r\nY=0\r\nW=20\r\nH=20\r\nGroupEnd\r\n",
     .script = "DisableObject \"Set\"\nGetObjectInfo \"SetButton\" \"Enabled\" \"[InnerOff]\"\n"
               "EnableObject \"Set\"\nGetObjectInfo \"SetButton\" \"Enabled\" \"[InnerOn]\"",
     .expected = "InnerOff=FALSE\nInnerOn=TRUE"},
    {.title = "an object on another page changes only its visibility",
     .pageTwo = "OBJECTTYPE=5\r\nNAME=Elsewhere\r\nX=0\r\nY=0\r\nW=10\r\nH=10\r\n",
     .script = "HideObject \"Elsewhere\" \"Fade\" \"5\"\n"
               "GetObjectInfo \"Elsewhere\" \"Visible\" \"[ElsewhereHidden]\"\n"
               "ShowObject \"Elsewhere\" \"3\" \"5\"\n"
               "GetObjectInfo \"Elsewhere\" \"Visible\" \"[ElsewhereShown]\"",
     .expected = "ElsewhereHidden=FALSE\nElsewhereShown=TRUE"},
    {.title = "VISIBLE=No and ENABLED=No read as the control's state",
     .pageOne = "OBJECTTYPE=5\r\nNAME=Quiet\r\nX=0\r\nY=0\r\nW=10\r\nH=10\r\nVISIBLE=No\r\n"
                "ENABLED=No\r\n",
     .script = "GetObjectInfo \"Quiet\" \"Visible\" \"[QuietVisible]\"\n"
               "GetObjectInfo \"Quiet\" \"Enabled\" \"[QuietEnabled]\"",
     .expected = "QuietVisible=FALSE\nQuietEnabled=FALSE"},
    {.title = "a height that is not a whole number leaves the object and says why",
     .pageOne = "OBJECTTYPE=5\r\nNAME=Firm\r\nX=0\r\nY=0\r\nW=10\r\nH=10\r\n",
     .script = "SizeObject \"Firm\" \" 2 0 \" \"abc\"\n"
               "SetVar \"[FirmError]\" \"[LastError]\"\n"
               "SizeObject \"Firm\" \" 2 0 \" \"15\"\n"
               "GetObjectInfo \"Firm\" \"Width\" \"[FirmWidth]\"\n"
               "GetObjectInfo \"Firm\" \"Height\" \"[FirmHeight]\"",
     .expected = "FirmError='abc' is not a valid integer value\nFirmWidth=20\nFirmHeight=15"},
    {.title = "a line resized from bottom-left to top-right keeps its direction",
     .pageOne = "OBJECTTYPE=7\r\nNAME=Rising\r\nLINEWIDTH=1\r\nX1=100\r\nY1=150\r\nX2=150\r\n"
                "Y2=100\r\n",
     .script = "SizeObject \"Rising\" \"20\" \"10\"\n"
               "GetObjectInfo \"Rising\" \"Left\" \"[RisingLeft]\"\n"
               "GetObjectInfo \"Rising\" \"Top\" \"[RisingTop]\"\n"
               "GetObjectInfo \"Rising\" \"Width\" \"[RisingWidth]\"\n"
               "GetObjectInfo \"Rising\" \"Height\" \"[RisingHeight]\"",
     .expected = "RisingLeft=100\nRisingTop=100\nRisingWidth=20\nRisingHeight=10"},
};

// Replaces every occurrence from left to right and returns the changed copy. `from` must not be
// empty: it would match at every position and the loop would never end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Publication() and the class test both call this with the index in kClasses, which is what ties a
// saved variable such as C3_Left to its row.
std::string ObjectName(std::size_t row) {
    return "C" + std::to_string(row);
}

// Script lines in the publication are separated by the byte 0xB6.
std::string ScriptLines(const std::string& lines) {
    // The whole script is the value of a single key, so its line breaks must not reach the file as
    // line breaks.
    return Replace(lines, "\n", "\xB6");
}

// Builds the definition in file order: the publication's keys with the script, the master page,
// page One, then page Two.
std::string Publication() {
    std::string script;
    for (std::size_t row = 0; row < std::size(kClasses); ++row) {
        // A class runs its whole sequence before the next one starts. For row 3, "[@_Left]"
        // becomes "[C3_Left]".
        for (const char* line : kSequence) {
            script += Replace(line, "@", ObjectName(row)) + "\n";
        }
    }
    // These rows must follow the class rows. Several of them cause errors on purpose, while the
    // class sequences save [LastError] and expect it to be empty.
    for (const ScriptRow& row : kScripts) {
        script += std::string(row.script) + "\n";
    }
    // Saving comes last so that the file holds the variables of every row. Exit then ends the
    // player, which the fixture waits for. The file name follows [PubDir] directly, so that
    // variable has to bring its own separator.
    script += "SaveVariables \"[PubDir]results.txt\"\nExit \"\" \"\"";

    std::string pub = "TITLE=Object commands\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=240\r\n"
                      "STARTUPACTION=" +
                      ScriptLines(script) + "\r\nMasterPage\r\n";
    for (const ScriptRow& row : kScripts) {
        pub += row.master;
    }
    pub += "NewPage=One\r\n";
    for (std::size_t row = 0; row < std::size(kClasses); ++row) {
        // NAME= right after OBJECTTYPE=: a group's own keys end where its
        // objects begin.
        const std::string keys = kClasses[row].keys;
        // The first line of `keys` must therefore be OBJECTTYPE=. For "OBJECTTYPE=3\r\nX=10…" the
        // break is found at 12, so the split is at 14 and NAME=C0 lands between the type and X=10.
        const std::size_t firstBreak = keys.find("\r\n") + 2;
        pub += keys.substr(0, firstBreak) + "NAME=" + ObjectName(row) + "\r\n" +
               keys.substr(firstBreak);
    }
    for (const ScriptRow& row : kScripts) {
        pub += row.pageOne;
    }
    pub += "NewPage=Two\r\n";
    for (const ScriptRow& row : kScripts) {
        pub += row.pageTwo;
    }
    return pub;
}

// The player runs once, before the first test, and the tests only compare what that run saved.
// They do not depend on each other's order, and a new test needs no run of its own as long as its
// script is part of Publication().
class ObjectCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the folder lasts until the test program ends and is removed then, not when
        // this function returns.
        static QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath("RUNTIME.PUB"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string pub = Publication();
        // Written as raw bytes. Going through a QString could turn the separator 0xB6 into a
        // two-byte UTF-8 sequence.
        file.write(pub.data(), static_cast<qint64>(pub.size()));
        // Closing flushes the buffered data, which has to be on disk before another process reads
        // the file.
        file.close();
        const QString exe = dir.filePath("objects.exe");
        QProcess pack;
        pack.start(
            QStringLiteral(QUARVEL_PACK),
            QStringList{"-o", exe, "--runtime", QStringLiteral(QUARVEL_PLAYER), file.fileName()});
        // Waits up to a minute, and also returns false when the program could not be started. The
        // exit code means something only after this succeeded.
        ASSERT_TRUE(pack.waitForFinished(60000));
        ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();

        QDir(dir.path()).mkpath("runtime");
        // The XDG rules want the runtime folder to be accessible to its owner alone.
        QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Folders of its own keep the run apart from the user's data and from other sessions.
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // Qt's offscreen platform needs no display, so the test also runs on a machine without
        // one.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(QUARVEL_PLAYER), QStringList{"--headless", exe});
        ASSERT_TRUE(run.waitForFinished(60000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

        QFile results(dir.filePath("results.txt"));
        // The file appears only if the script got as far as SaveVariables, so a failure here
        // points to a script that stopped early.
        ASSERT_TRUE(results.open(QIODevice::ReadOnly)) << "the script saved no variables";
        while (!results.atEnd()) {
            std::string line = results.readLine().toStdString();
            // Strips "\n" as well as "\r\n", but no spaces, which may belong to the value.
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                line.pop_back();
            }
            // Splits at the first "=", so a value may contain more of them. "Missing=" is stored
            // as an empty value, and a line without "=" is skipped.
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) {
                variables()[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
    }

    // Returns a reference to one map, created on first use, so the set-up fills the same map that
    // the tests read.
    static std::map<std::string, std::string>& variables() {
        static std::map<std::string, std::string> saved;
        return saved;
    }

    // An unset variable reads as empty, as in scripts.
    static std::string variable(const std::string& name) {
        // Looks up with find() because operator[] would add an empty entry for a name that was
        // never saved.
        auto found = variables().find(name);
        return found != variables().end() ? found->second : std::string();
    }
};

TEST_F(ObjectCommands, EveryCommandOnEveryClass) {
    for (std::size_t row = 0; row < std::size(kClasses); ++row) {
        const ClassRow& c = kClasses[row];
        const std::string n = ObjectName(row);
        SCOPED_TRACE(c.className);
        // Decides between two sets of answers. A seen object follows the script: moved to 30,40,
        // then sized to 50 by 20. One that is never seen keeps its place at 10,10 and its class's
        // own size, yet still answers to enabling and disabling.
        const bool seen = !c.neverShown;
        EXPECT_EQ(variable(n + "_Visible0"), seen ? "TRUE" : "FALSE");
        EXPECT_EQ(variable(n + "_Hidden"), "FALSE");
        EXPECT_EQ(variable(n + "_Shown"), seen ? "TRUE" : "FALSE");
        EXPECT_EQ(variable(n + "_Disabled"), "FALSE");
        EXPECT_EQ(variable(n + "_Enabled"), "TRUE");
        EXPECT_EQ(variable(n + "_Left0"), "10");
        EXPECT_EQ(variable(n + "_Left"), seen ? "30" : "10");
        EXPECT_EQ(variable(n + "_Top"), seen ? "40" : "10");
        EXPECT_EQ(variable(n + "_Width"), seen ? "50" : c.width);
        EXPECT_EQ(variable(n + "_Height"), seen ? "20" : c.height);
        // Read after SizeObject, so it shows that resizing leaves the position alone.
        EXPECT_EQ(variable(n + "_LeftAfterSize"), seen ? "30" : "10");
        // Handles differ from run to run, so the script reduces the value to "yes" or "no" for
        // comparison with zero.
        EXPECT_EQ(variable(n + "_HasHandle"), seen ? "yes" : "no");
        EXPECT_EQ(variable(n + "_FileName"), c.fileName);
        EXPECT_EQ(variable(n + "_SelectedText"), c.selectedText);
        EXPECT_EQ(variable(n + "_CursorPosition"), c.cursorPosition);
        EXPECT_EQ(variable(n + "_ImageWidth"), c.imageWidth);
        EXPECT_EQ(variable(n + "_ImageHeight"), c.imageHeight);
        EXPECT_EQ(variable(n + "_MediaLength"), c.mediaLength);
        // Commands without effect on a class must not report an error either. The sequence never
        // clears [LastError] itself, so start with the first failing row: later ones may only
        // repeat its message.
        EXPECT_EQ(variable(n + "_Errors"), "");
    }
}

// Takes each row's `expected` apart and checks its lines one by one. Each line needs an "=", and
// the split is at the first one, as when the results were read.
TEST_F(ObjectCommands, LookUpCoordinatesAndErrors) {
    for (const ScriptRow& row : kScripts) {
        SCOPED_TRACE(row.title);
        std::string expected = row.expected;
        std::size_t start = 0;
        while (start < expected.size()) {
            std::size_t end = expected.find('\n', start);
            // The last line has no "\n". With "TwinWidth=22\nPairWidth=44" the first line ends at
            // 12 and the next starts at 13; its end becomes 25, the length, so `start` moves to 26
            // and the loop stops.
            if (end == std::string::npos) {
                end = expected.size();
            }
            const std::string line = expected.substr(start, end - start);
            const std::size_t equals = line.find('=');
            // EXPECT and not ASSERT, so one wrong variable does not hide the rest of the table.
            EXPECT_EQ(variable(line.substr(0, equals)), line.substr(equals + 1))
                << line.substr(0, equals);
            start = end + 1;
        }
    }
}

} // namespace
