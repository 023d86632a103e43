/*
 * Draws one still picture inside a window that belongs to another process and stays alive as long
 * as that window does. The picture is read from the archive in one go before the window appears,
 * so the archive is already closed while the event loop runs. From then on a timer polls the
 * parent, and the answer to one question, its size, drives both the resizing and the quit.
 */
#include "shell/screen_saver_preview.h"

#include "container/archive.h"
#include "imaging/image_view.h"
#include "shell/foreign_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <memory>

namespace quarvel::shell {
namespace {

// How often the parent is looked at: its size, and whether it still exists.
constexpr int kParentCheckMs = 200;

class PreviewWindow : public QRasterWindow {
public:
    explicit PreviewWindow(QImage picture) : picture_(std::move(picture)) {
        setTitle(QStringLiteral("ScreenSaver"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area(QPoint(0, 0), size());
        if (picture_.isNull()) {
            painter.fillRect(area, Qt::black);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(area, picture_);
        }
    }

private:
    QImage picture_;
};

// The archive's preview picture; empty when there is none to show.
QImage PreviewPicture(const std::filesystem::path& executable) {
    container::Archive archive;
    if (container::OpenArchive(archive, executable, {}) != container::kArchiveOk) {
        return {};
    }
    QImage picture;
    const std::string name = archive.header().preview;
    if (!name.empty()) {
        const container::EntryStream stream = container::OpenEntryStream(archive, name);
        imaging::TQVImageView view;
        // The checks run in order: nothing is decoded unless the entry opened, and BadImage is
        // asked only after a load that succeeded. If one of them fails the picture stays null,
        // which the paint code turns into black.
        if (stream.code == container::kStreamOk && view.LoadFromStream(stream.bytes) &&
            !view.BadImage()) {
            picture = view.Bitmap();
        }
    }
    // Closed without deleting anything: the preview extracts nothing.
    container::CloseArchive(archive, false);
    return picture;
}

} // namespace

int RunScreenSaverPreview(std::uint64_t parent, const std::filesystem::path& executable) {
    const std::optional<QSize> size = ForeignWindowSize(parent);
    if (!size) {
        return 0;
    }
    // Declared before the preview, so it is destroyed after it. A QWindow deletes its children,
    // and the other order would make it delete a preview that lives on the stack.
    const std::unique_ptr<QWindow> host(QWindow::fromWinId(static_cast<WId>(parent)));
    if (!host) {
        return 0;
    }
    PreviewWindow preview(PreviewPicture(executable));
    preview.setParent(host.get());
    preview.setGeometry(QRect(QPoint(0, 0), *size));
    preview.show();

    QTimer parentCheck;
    QObject::connect(&parentCheck, &QTimer::timeout, &preview, [&preview, parent] {
        const std::optional<QSize> now = ForeignWindowSize(parent);
        if (!now) {
            QGuiApplication::quit();
            return;
        }
        // Compared first, so that a parent of unchanged size causes no geometry call five times a
        // second.
        if (*now != preview.size()) {
            preview.setGeometry(QRect(QPoint(0, 0), *now));
        }
    });
    parentCheck.start(kParentCheckMs);
    QGuiApplication::exec();
    return 0;
}

} // namespace quarvel::shell
