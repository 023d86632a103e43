/*
 * Turns a request into a list entry, a widget over the page and a decoding thread. PlayFlic opens
 * the file, places the view, adds the entry and then starts the thread with the entry's id.
 * PlayFrames decodes on that thread and passes changed pictures to the UI thread, where the view
 * paints them. The worker holds the view through a QPointer and tests it only inside those UI
 * calls. Destroying the playback stops the thread before the view and the file go.
 */
#include "media/flic_player.h"

#include "container/archive.h"
#include "container/byte_sources.h"
#include "media/flic_file.h"
#include "media/frame_observer.h"
#include "media/player_thread.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace quarvel::media {

namespace {

// The frames on the page: a widget over the target rectangle that shows
// the last frame drawn, stretched. Clicks go through to what lies beneath.
class FlicView final : public QWidget {
public:
    FlicView(QWidget* target, const QRect& rect) : QWidget(target) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(rect);
        hide();
    }

    // Called on the UI thread. The widget stays hidden until its first frame, so nothing blank
    // covers the page before then.
    void showFrame(const QImage& frame) {
        frame_ = frame;
        if (isHidden()) {
            raise();
            show();
        }
        // repaint paints before it returns, where update would only queue the work, so the
        // observer called next finds this frame drawn.
        repaint();
        NotifyFrameDrawn(parentWidget());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), frame_);
    }

private:
    QImage frame_;
};

// Opens the flic as the player reads it; null when it cannot be had.
std::unique_ptr<FlicFile> OpenFlic(const std::string& file) {
    const container::Archive& archive = container::PublicationArchive();
    if (archive.isOpen()) {
        // An archive entry wins over a file on disk; when it cannot be inflated the result is null
        // and the disk is not tried.
        if (const container::Entry* entry = container::FindEntry(archive, file)) {
            if (!entry->compressed()) {
                std::error_code error;
                return FlicFile::Open(container::OpenFileSource(archive.path(), error),
                                      static_cast<std::uint64_t>(entry->offset),
                                      static_cast<std::uint64_t>(entry->storedSize));
            }
            auto stream = container::OpenEntryStream(archive, *entry);
            if (stream.code != container::kStreamOk) {
                return nullptr;
            }
            return FlicFile::Open(container::MemorySource(stream.bytes), 0, stream.bytes.size());
        }
    }
    const auto host = platform::ToHostPath(file);
    if (!host.ok()) {
        return nullptr;
    }
    std::error_code error;
    return FlicFile::Open(container::OpenFileSource(host.path, error), 0, UINT64_MAX);
}

// Plays passes until the count is reached, the thread is stopped or the file runs short. The
// canvas is kept across passes, and each frame is applied to what it already holds. A count of 0
// never meets the pass limit.
void PlayFrames(PlayerThread& thread, FlicFile& file, int repeatCount, QPointer<FlicView> view) {
    const FlicHeader& header = file.header();
    FlicCanvas canvas(header.width, header.height);
    std::vector<std::uint8_t> chunk;
    const auto delay = std::chrono::milliseconds(header.frameDelayMs);
    auto previous = PlayerThread::Clock::now();
    for (int pass = 0; repeatCount == 0 || pass < repeatCount; ++pass) {
        file.rewind();
        int played = 0;
        for (int frame = 0; frame < header.frames && !thread.stopping(); ++frame) {
            if (!file.nextFrame(chunk)) {
                break;
            }
            ++played;
            const FrameOutcome outcome = ApplyFlicFrame(chunk, canvas);
            // A frame that only changes colours is drawn too: colour cycling
            // is an animation of its own.
            if (outcome.pictureChanged || outcome.coloursChanged) {
                // A new image for each drawn frame: the UI call keeps its own reference, so the
                // worker never writes into pixels being painted.
                QImage image(canvas.width(), canvas.height(), QImage::Format_RGB32);
                canvas.toRgb32(reinterpret_cast<std::uint32_t*>(image.bits()),
                               static_cast<int>(image.bytesPerLine() / 4));
                if (!thread.onUiThread([view, image] {
                        if (view != nullptr) {
                            view->showFrame(image);
                        }
                    })) {
                    return;
                }
            }
            // The delay runs from the end of the last wait, so decoding counts towards it: with 70
            // ms and 20 ms of work, 50 ms are left to wait. Lost time is not made up, since the
            // next delay counts from the present.
            if (!thread.sleepUntil(previous + delay)) {
                return;
            }
            previous = PlayerThread::Clock::now();
        }
        // A file that ends before its last frame (cut short, or counting
        // frames it does not hold) plays once: it never loops on nothing.
        if (played < header.frames || thread.stopping()) {
            return;
        }
    }
}

class FlicPlayback final : public MediaPlayback {
public:
    FlicPlayback(std::unique_ptr<FlicFile> file, FlicView* view)
        : file_(std::move(file)), view_(view), thread_(QCoreApplication::instance()) {}

    // The thread must end first, as it reads file_ through a bare pointer. If the target window
    // has already deleted its child view, the QPointer is null and the delete does nothing.
    ~FlicPlayback() override {
        thread_.stop();
        // The rectangle is erased: what lies beneath shows again.
        delete view_.data();
    }

    // Without a file the worker returns at once and the closing call still removes the entry, so a
    // flic that could not be opened is also added and then ended.
    void start(int repeatCount, int id) {
        FlicFile* file = file_.get();
        QPointer<FlicView> view = view_;
        thread_.start(
            [file, repeatCount, view](PlayerThread& thread) {
                if (file != nullptr) {
                    PlayFrames(thread, *file, repeatCount, view);
                }
            },
            [id] { TheMediaList().Remove(id, MediaEvent::End); });
    }

    void stop() override { thread_.stop(); }

private:
    std::unique_ptr<FlicFile> file_;
    QPointer<FlicView> view_;
    PlayerThread thread_;
};

} // namespace

// Sizes are settled first because centring needs them. With a page 640 wide at left 10 and a flic
// 320 wide, x of -1 gives 320 - 160 = 160, and the rectangle starts at 170.
QRect FlicTargetRect(const QRect& pageRect, int x, int y, int width, int height, int flicWidth,
                     int flicHeight) {
    if (width == -1) {
        width = flicWidth;
    }
    if (height == -1) {
        height = flicHeight;
    }
    if (x == -1) {
        x = pageRect.width() / 2 - width / 2;
    }
    if (y == -1) {
        y = pageRect.height() / 2 - height / 2;
    }
    return {pageRect.left() + x, pageRect.top() + y, width, height};
}

int PlayFlic(const FlicRequest& request) {
    MediaList& list = TheMediaList();
    list.StopMediaByName(request.file);

    std::unique_ptr<FlicFile> file = OpenFlic(request.file);
    FlicView* view = nullptr;
    if (file != nullptr && request.target != nullptr) {
        const FlicHeader& header = file->header();
        view = new FlicView(request.target,
                            FlicTargetRect(request.pageRect, request.x, request.y, request.width,
                                           request.height, header.width, header.height));
    }
    auto playback =
        std::make_shared<FlicPlayback>(view != nullptr ? std::move(file) : nullptr, view);

    MediaEntry entry;
    entry.mode = request.mode;
    entry.file = platform::CurrentCodePage().upper(request.file);
    entry.kind = MediaKind::Flic;
    entry.hasVideo = true;
    entry.window = request.target;
    entry.deviceName = "flic";
    entry.playback = playback;
    const int id = list.Add(std::move(entry));
    // A negative count plays no time at all.
    playback->start(request.mode == MediaMode::Loop ? 0 : request.repeatCount, id);
    if (request.mode == MediaMode::Wait) {
        WaitForMediaEnd(id);
    }
    return id;
}

} // namespace quarvel::media
