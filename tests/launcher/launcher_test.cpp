// The launcher's recent-titles file, finding publications by their archive,
// and a file dropped onto the launcher window.
#include "launcher/launcher_window.h"
#include "launcher/publication_finder.h"
#include "launcher/recent_titles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quarvel::launcher;

namespace {

// Exercises the launcher with real files and hand-made Qt events, from the text format of the
// recent-titles list up to a drop on the window. Tests that touch the disk own a TempFolder, which
// is deleted with its contents when the test ends, and fill it through WriteFile and CopyTour.
// Publications are copies of the one archive named by QUARVEL_TOUR_ARCHIVE, except for an untitled
// one built with the QUARVEL_PACK tool.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/quarvel-launcher-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempFolder() { fs::remove_all(path); }
};

void WriteFile(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read at once.
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

TEST(RecentTitles, ReadsBackWhatItWritesWhateverThePathsHold) {
    // The second title holds the characters the format itself uses: tabs, line ends and
    // backslashes. In "cd\\rom" a real backslash stands before an r, which must not come back as a
    // carriage return. An empty title and a time of 0 are valid too.
    const std::vector<RecentTitle> titles = {
        {"Quarvel Tour", "/home/ann/tour.exe", 1700000000},
        {"Tab\there\\and\nline", "/media/cd\\rom/odd\tname\r.exe", 0},
        {"", "/x", 42},
    };
    EXPECT_EQ(ParseRecentTitles(FormatRecentTitles(titles)), titles);
}

TEST(RecentTitles, SkipsLinesThatAreNotTitles) {
    // A good line is time, path and title with tabs between them. A bad line is dropped by itself,
    // without losing its neighbours.
    struct Case {
        const char* text;
        std::size_t kept;
    } cases[] = {
        {"", 0},
        {"garbage\n", 0},
        {"12\t/a\n", 0},                  // no title field
        {"-5\t/a\tA\n", 0},               // negative time
        {"x1\t/a\tA\n", 0},               // not a number
        {"1\t\tA\n", 0},                  // empty path
        {"1\t/a\\q\tA\n", 0},             // unknown escape
        {"1\t/a\tA\\\n", 0},              // escape cut short
        {"1\t/a\tA\n2\t/a\tB\n", 1},      // the same file twice: the newer (first) wins
        {"1\t/a\tA\r\nbad\n3\t/b\tB", 2}, // CR LF lines, a last line without its end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRecentTitles(c.text).size(), c.kept) << c.text;
    }
}

TEST(RecentTitles, PlayedTitleGoesFirstOnceAndTheListStaysShort) {
    std::vector<RecentTitle> titles;
    // Each call puts its title in front, so the last one, "/t19", leads and the oldest fall off
    // the end.
    for (int i = 0; i < 20; ++i) {
        NotePlayed(titles, {"T", "/t" + std::to_string(i), i});
    }
    ASSERT_EQ(titles.size(), kRecentTitlesKept);
    EXPECT_EQ(titles.front().file, "/t19");
    // The file identifies an entry, not its title: "/t15" moves to the front under its new title
    // instead of appearing twice.
    NotePlayed(titles, {"again", "/t15", 99});
    ASSERT_EQ(titles.size(), kRecentTitlesKept);
    EXPECT_EQ(titles.front().title, "again");
    EXPECT_EQ(std::count_if(titles.begin(), titles.end(),
                            [](const RecentTitle& t) { return t.file == "/t15"; }),
              1);
}

TEST(RecentTitles, SavedIntoTheConfigFolderAndLoadedAgain) {
    TempFolder home;
    // Set only while the path is worked out; the calls below are handed the finished path and no
    // longer depend on the variable.
    setenv("XDG_CONFIG_HOME", home.path.c_str(), 1);
    const fs::path file = RecentTitlesFile();
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(file, home.path / "quarvel" / "recent");
    EXPECT_TRUE(LoadRecentTitles(file).empty()); // missing: an empty list
    const std::vector<RecentTitle> titles = {{"A", "/a", 1}, {"B", "/b", 2}};
    ASSERT_EQ(SaveRecentTitles(file, titles), 0);
    EXPECT_EQ(LoadRecentTitles(file), titles);
    // Only the file itself is left in the folder: the write went through a
    // temporary file renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

void CopyTour(const fs::path& to) {
    fs::create_directories(to.parent_path());
    // Without an overwrite option copy_file throws if the target exists, so each copy in a folder
    // needs a new name.
    fs::copy_file(QUARVEL_TOUR_ARCHIVE, to);
}

TEST(PublicationFinder, FindsPublicationsByTheirArchiveNotTheirName) {
    TempFolder disc;
    // Archives under names that do not suggest a program must be found, while PLAY.EXE, which has
    // the name but no archive, must not. The copy three folders down lies beyond the depth that is
    // searched.
    CopyTour(disc.path / "SETUP" / "DATA.BIN");
    CopyTour(disc.path / "intro.run");
    CopyTour(disc.path / "a" / "b" / "c" / "too-deep.exe");
    WriteFile(disc.path / "PLAY.EXE", "MZ not a publication at all");
    WriteFile(disc.path / "empty.exe", "");
    // Leads from inside the tree back to its top; a search that followed it would meet the same
    // files again.
    fs::create_directory_symlink(disc.path, disc.path / "a" / "loop");

    const std::vector<FoundPublication> found = FindPublications(disc.path);
    ASSERT_EQ(found.size(), 2u);
    // The order of the results is checked as well, not just which files were found.
    EXPECT_EQ(found[0].file, disc.path / "SETUP" / "DATA.BIN");
    EXPECT_EQ(found[1].file, disc.path / "intro.run");
    EXPECT_EQ(found[0].title, "Quarvel Tour");

    EXPECT_FALSE(ReadPublication(disc.path / "PLAY.EXE"));
    EXPECT_FALSE(ReadPublication(disc.path / "empty.exe"));
    EXPECT_FALSE(ReadPublication(disc.path / "missing.exe"));
    // Reading takes a single file; a folder is a matter for FindPublications.
    EXPECT_FALSE(ReadPublication(disc.path));
    EXPECT_TRUE(FindPublications(disc.path / "missing").empty());
}

TEST(PublicationFinder, UntitledPublicationIsNamedAfterItsFile) {
    // An archive whose definition has no TITLE line is still a publication.
    TempFolder folder;
    const fs::path definition = folder.path / "RUNTIME.PUB";
    WriteFile(definition, "MasterPage\r\nNewPage=One\r\n");
    const fs::path out = folder.path / "plain.dat";
    // The paths go to the shell unquoted, which works because TempFolder's names contain no
    // spaces.
    const std::string pack = std::string(QUARVEL_PACK) + " -o " + out.string() + " --no-runtime " +
                             definition.string() + " >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    auto found = ReadPublication(out);
    ASSERT_TRUE(found);
    // The fallback title keeps the extension.
    EXPECT_EQ(found->title, "plain.dat");
}

TEST(LauncherWindow, PlaysAPublicationDroppedOntoIt) {
    TempFolder folder;
    CopyTour(folder.path / "dropped.bin");
    WriteFile(folder.path / "notes.txt", "just text");
    LauncherWindow window;
    std::vector<fs::path> played;
    // Records what the window chose to play, so the test can look at the choice itself.
    window.onPlay = [&](const FoundPublication& publication) {
        played.push_back(publication.file);
    };

    auto drop = [&](const fs::path& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        // As in a real drag, the window must accept the enter event before the drop is sent.
        // sendEvent returns only after the event is handled, so the list is up to date right after
        // each drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    drop(folder.path / "dropped.bin");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], folder.path / "dropped.bin");
    // A folder dropped is searched for its one publication.
    drop(folder.path);
    // notes.txt lies in the same folder and is passed over, which leaves a single publication to
    // play.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], folder.path / "dropped.bin");
}

TEST(LauncherWindow, DropOfSomethingElseIsRefused) {
    LauncherWindow window;
    QMimeData text;
    text.setText("not a file");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The data holds text but no URL, so the drag is already turned down on entering and no drop
    // needs to be sent.
    EXPECT_FALSE(enter.isAccepted());
}
