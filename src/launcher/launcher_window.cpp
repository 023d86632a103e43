/*
 * Shows the launcher's window and starts a player process for the title picked there. The button,
 * a dropped path and an activated row all lead to open(), which settles on one publication and
 * hands it through play() to the onPlay callback. RunLauncher supplies that callback: it puts the
 * title in the recent list, hides the window and starts the process, whose signals later bring the
 * window back. The rows on screen and recent_ share one order, so a row number serves as an index
 * into recent_.
 */
#include "launcher/launcher_window.h"

#include <QApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>

namespace quarvel::launcher {
namespace {

// A file box that also takes a folder: "Open" on a selected or typed
// folder chooses it (a double click still goes into it).
class PublicationFileDialog : public QFileDialog {
public:
    explicit PublicationFileDialog(QWidget* parent) : QFileDialog(parent, "Open publication") {
        // Qt's own dialog is needed because a native one would not go through the accept()
        // override below. The filter admits every name, since a publication is told by its
        // contents.
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFile);
        setNameFilters({"Publications and folders (*)"});
    }
    QString chosen;

    // For a folder this calls QDialog::accept() directly, because QFileDialog's version in
    // ExistingFile mode would enter the folder and stay open. For a file the base class may also
    // refuse and stay open, so `chosen` is set only once result() says Accepted.
    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && QFileInfo(files.first()).isDir()) {
            chosen = files.first();
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted && !selectedFiles().isEmpty()) {
            chosen = selectedFiles().first();
        }
    }
};

QString FromHost(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

LauncherWindow::LauncherWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Quarvel Player");
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    auto* open = new QPushButton("&Open publication…", this);
    layout->addWidget(open);
    layout->addWidget(new QLabel("Recently played (or drop a publication here):", this));
    list_ = new QTreeWidget(this);
    list_->setHeaderLabels({"Title", "File", "Last played"});
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(list_);
    resize(560, 320);

    connect(open, &QPushButton::clicked, this, &LauncherWindow::chooseFile);
    // indexOfTopLevelItem gives -1 for an item it does not find, which playRecent turns away.
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { playRecent(list_->indexOfTopLevelItem(item)); });
}

// Replaces recent_ and the rows together and leaves the rows unsorted, because playRecent looks a
// title up by its row number. The first row becomes current and takes the focus, so the keyboard
// can start it at once.
void LauncherWindow::setRecentTitles(std::vector<RecentTitle> titles) {
    recent_ = std::move(titles);
    list_->clear();
    for (const RecentTitle& title : recent_) {
        const QString played =
            QDateTime::fromSecsSinceEpoch(title.lastPlayed).toString("yyyy-MM-dd hh:mm");
        auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(title.title),
                                                 QString::fromStdString(title.file), played});
        item->setToolTip(1, item->text(1));
    }
    for (int column = 0; column < 3; ++column) {
        if (column != 1) {
            list_->resizeColumnToContents(column);
        }
    }
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
        list_->setFocus();
    }
}

void LauncherWindow::open(const QString& path) {
    const std::filesystem::path host = path.toStdString();
    if (QFileInfo(path).isDir()) {
        std::vector<FoundPublication> found = FindPublications(host);
        if (found.empty()) {
            QMessageBox::information(this, windowTitle(),
                                     QString("No publication was found in %1.").arg(path));
            return;
        }
        // A single find keeps index 0 and is played without asking. With several, the input dialog
        // is not editable, so the name it returns is one of the labels, and the labels run
        // parallel to `found`.
        std::size_t choice = 0;
        if (found.size() > 1) {
            QStringList names;
            for (const FoundPublication& publication : found) {
                names << QString("%1 (%2)").arg(QString::fromStdString(publication.title),
                                                FromHost(publication.file.filename()));
            }
            bool ok = false;
            const QString name =
                QInputDialog::getItem(this, "Choose a publication", "Publications in " + path + ":",
                                      names, 0, false, &ok);
            if (!ok) {
                return;
            }
            choice = static_cast<std::size_t>(names.indexOf(name));
        }
        play(found[choice]);
        return;
    }
    if (auto publication = ReadPublication(host)) {
        play(*publication);
        return;
    }
    QMessageBox::warning(this, windowTitle(), QString("%1 is not a publication.").arg(path));
}

void LauncherWindow::play(const FoundPublication& publication) {
    if (onPlay) {
        onPlay(publication);
    }
}

void LauncherWindow::chooseFile() {
    PublicationFileDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted && !dialog.chosen.isEmpty()) {
        open(dialog.chosen);
    }
}

void LauncherWindow::playRecent(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= recent_.size()) {
        return;
    }
    // This is a separate copy of the path, so it stays valid when playing replaces recent_ before
    // open() returns.
    const QString file = QString::fromStdString(recent_[static_cast<std::size_t>(row)].file);
    // Checked here so that a vanished file gets its own message; open() would only say that it is
    // not a publication.
    if (!QFileInfo::exists(file)) {
        QMessageBox::warning(this, windowTitle(), QString("%1 is no longer there.").arg(file));
        return;
    }
    open(file);
}

void LauncherWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void LauncherWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dropped paths counts, and it must be a local file, as in
    // dragEnterEvent.
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    open(urls.first().toLocalFile());
}

int RunLauncher(const QString& player) {
    const std::filesystem::path recentFile = RecentTitlesFile();
    LauncherWindow window;
    window.setRecentTitles(LoadRecentTitles(recentFile));
    // Declared after `window` and so destroyed before it, while the window that its handlers use
    // still exists.
    QProcess title;
    title.setProcessChannelMode(QProcess::ForwardedChannels);

    window.onPlay = [&](const FoundPublication& publication) {
        // One QProcess runs one title at a time, so a request during a run is dropped.
        if (title.state() != QProcess::NotRunning) {
            return;
        }
        // The list is edited as a copy, then saved and handed back, so the file and the window
        // show the same order.
        std::vector<RecentTitle> recent = window.recentTitles();
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        NotePlayed(recent, {publication.title, publication.file.string(), now.count()});
        SaveRecentTitles(recentFile, recent);
        window.setRecentTitles(std::move(recent));
        window.hide();
        // The arguments are passed as a list without a shell, so spaces in the path need no
        // quoting. By convention "--" ends the options, which keeps a path that starts with a dash
        // from being read as one.
        title.start(player, {"--", FromHost(publication.file)});
    };
    QObject::connect(&title, &QProcess::finished, &window, [&] { window.show(); });
    QObject::connect(&title, &QProcess::errorOccurred, &window, [&](QProcess::ProcessError error) {
        // A process that failed to start sends no finished signal, so the window has to be shown
        // again here. A crash does send finished and is left to the handler above.
        if (error == QProcess::FailedToStart) {
            window.show();
            QMessageBox::warning(&window, window.windowTitle(),
                                 "The player could not be started: " + title.errorString());
        }
    });
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, [&] {
        if (title.state() == QProcess::NotRunning) {
            QApplication::quit();
        }
    });
    window.show();
    return QApplication::exec();
}

} // namespace quarvel::launcher
