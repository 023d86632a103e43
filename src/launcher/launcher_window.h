#pragma once
// The window `quarvel` opens when it has no publication to play: "Open
// publication…", the recently played titles, and a publication file or
// folder dropped onto it. It says what to play; RunLauncher plays it.

#include "launcher/publication_finder.h"
#include "launcher/recent_titles.h"

#include <QWidget>
#include <functional>
#include <vector>

class QTreeWidget;

namespace quarvel::launcher {

class LauncherWindow : public QWidget {
public:
    explicit LauncherWindow(QWidget* parent = nullptr);

    void setRecentTitles(std::vector<RecentTitle> titles);
    const std::vector<RecentTitle>& recentTitles() const { return recent_; }

    // A file is played when it is a publication; a folder is searched and its
    // one publication played, or one of several chosen. Anything else is
    // reported in a message box.
    void open(const QString& path);

    // Called with what is to be played.
    std::function<void(const FoundPublication&)> onPlay;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void play(const FoundPublication& publication);
    void chooseFile();
    void playRecent(int row);

    QTreeWidget* list_ = nullptr;
    std::vector<RecentTitle> recent_;
};

// Opens the launcher and plays what it is asked to with `player` (a second
// process of the same program, so that a title's end or failure leaves the
// launcher standing); the launcher hides while a title plays. Returns the
// exit status when the launcher is closed.
int RunLauncher(const QString& player);

} // namespace quarvel::launcher
