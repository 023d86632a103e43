/*
 * Plays a strip of frames with a worker thread setting the pace while the drawing runs on the UI
 * thread. PlayCartoon loads the strip, wraps it with its view in a CartoonPlayback, adds that to
 * the media list and starts its thread, which stays parked until ResumeCartoons. Animate then
 * works out frame and position and hands them to the CartoonView, which paints straight from the
 * cached strip picture. The playback holds that picture until it is destroyed, so it stops the
 * thread and deletes the view before releasing the picture.
 */
#include "media/cartoon_player.h"

#include "container/archive.h"
#include "container/image_cache.h"
#include "media/cartoon_file.h"
#include "media/frame_observer.h"
#include "media/player_thread.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/read_file.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace quarvel::media {

namespace {

// A strip picture is decoded whole: larger files are not read.
constexpr std::size_t kMaxCartoonFileSize = std::size_t{256} << 20;

// The strip from the image cache, locked while the cartoon plays.
struct Strip {
    const imaging::TQVImageView* image = nullptr;
    QRegion region; // the strip's opaque pixels; empty: all of them
    int frames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};

// A returned strip holds a claim on the cached picture that its owner must give back with
// CacheRelease; on failure nothing is left claimed.
std::optional<Strip> StripFrom(std::string_view name, std::span<const std::uint8_t> picture,
                               int frames) {
    if (picture.empty()) {
        return std::nullopt;
    }
    auto cached = container::PublicationImageCache().CacheGet(name, picture, true,
                                                              container::kOwnTransparentColour);
    if (cached.image == nullptr) {
        return std::nullopt;
    }
    Strip strip;
    strip.image = cached.image;
    strip.region = cached.region.value_or(QRegion());
    strip.frames = frames;
    // A picture 640 wide with 8 frames gives frames 80 wide. With more frames than pixels the
    // width becomes 0, which the test below turns down. `frames` must not be 0; the header reader
    // sees to that.
    strip.frameWidth = cached.image->Bitmap().width() / frames;
    strip.frameHeight = cached.image->Bitmap().height();
    if (cached.image->BadImage() || strip.frameWidth < 1 || strip.frameHeight < 1) {
        container::PublicationImageCache().CacheRelease(cached.image);
        return std::nullopt;
    }
    return strip;
}

// Loads the cartoon: from the archive the header and the picture are read
// in place from the stored entry (a compressed entry cannot be), else from
// the disk file.
std::optional<Strip> LoadStrip(const std::string& file) {
    const container::Archive& archive = container::PublicationArchive();
    if (archive.isOpen()) {
        // Once the archive has an entry of this name the disk is not tried, even when reading the
        // entry fails.
        if (const container::Entry* entry = container::FindEntry(archive, file)) {
            std::array<std::uint8_t, kCartoonHeaderSize> head{};
            if (container::ReadEntryPart(archive, entry->name, 0, head) !=
                static_cast<std::int64_t>(head.size())) {
                return std::nullopt;
            }
            const auto header = ReadCartoonHeader(head);
            // An offset at or past the stored size is turned down before the subtraction below,
            // which would otherwise wrap round to a huge buffer size.
            if (!header || header->pictureOffset >= static_cast<std::uint32_t>(entry->storedSize)) {
                return std::nullopt;
            }
            std::vector<std::uint8_t> picture(static_cast<std::size_t>(entry->storedSize) -
                                              header->pictureOffset);
            if (container::ReadEntryPart(archive, entry->name, header->pictureOffset, picture) !=
                static_cast<std::int64_t>(picture.size())) {
                return std::nullopt;
            }
            return StripFrom(entry->name, picture, header->frames);
        }
    }
    const auto host = platform::ToHostPath(file);
    if (!host.ok()) {
        return std::nullopt;
    }
    const platform::FileRead read = platform::ReadFile(host.path, kMaxCartoonFileSize);
    const auto header = read.ok() ? ReadCartoonHeader(read.data()) : std::nullopt;
    if (!header) {
        return std::nullopt;
    }
    return StripFrom(file, CartoonPictureBytes(read.data(), *header), header->frames);
}

// The see-through layer over the window that shows the current frame.
class CartoonView final : public QWidget {
public:
    CartoonView(QWidget* window, const Strip& strip) : QWidget(window), strip_(strip) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        hide();
    }

    void showFrame(int index, QPoint centre) {
        const QRect old = frameRect_;
        index_ = index;
        frameRect_ = QRect(centre.x() - strip_.frameWidth / 2, centre.y() - strip_.frameHeight / 2,
                           strip_.frameWidth, strip_.frameHeight);
        // While suspended only the index and the rectangle are stored; setSuspended(false) shows
        // the layer with them later.
        if (isHidden() && !suspended_) {
            raise();
            show();
        }
        // The old rectangle is repainted too, or the previous frame would stay behind where the
        // two do not overlap. On a visible layer repaint() paints before it returns, so the
        // observer hears of a frame already drawn.
        repaint(QRegion(old) | QRegion(frameRect_));
        NotifyFrameDrawn(parentWidget());
    }

    void clear() {
        const QRect old = frameRect_;
        frameRect_ = QRect();
        repaint(old);
        NotifyFrameDrawn(parentWidget());
    }

    void setSuspended(bool suspended) {
        suspended_ = suspended;
        if (suspended) {
            hide();
        } else if (!frameRect_.isEmpty()) {
            // The window may have changed size while the layer was hidden. With an empty rectangle
            // there is no frame to bring back, and the layer stays hidden.
            setGeometry(parentWidget()->rect());
            raise();
            show();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (frameRect_.isEmpty()) {
            return;
        }
        QPainter painter(this);
        const QRect source(index_ * strip_.frameWidth, 0, strip_.frameWidth, strip_.frameHeight);
        if (!strip_.region.isEmpty()) {
            // The region is in strip coordinates, so the current frame's part is cut out and moved
            // to where the frame stands: with frames 80 wide, frame 3 starts at x 240, and drawn
            // at x 50 its region shifts by -190.
            const QRegion opaque = strip_.region & source;
            painter.setClipRegion(opaque.translated(frameRect_.topLeft() - source.topLeft()));
        }
        painter.drawImage(frameRect_.topLeft(), strip_.image->Bitmap(), source);
    }

private:
    Strip strip_;
    int index_ = 0;
    QRect frameRect_;
    bool suspended_ = false;
};

QPoint Rounded(QPointF point) {
    return {static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y()))};
}

struct Motion {
    CartoonPath path;
    int frames = 1;
    int passes = 1;
    int delayMs = 0;
    bool loop = false;
};

// Runs on the worker thread. Each turn draws, sleeps for the delay and then advances; a draw or
// sleep that answers false ends it at once, without the closing clear.
void Animate(PlayerThread& thread, const Motion& motion, QPointer<CartoonView> view) {
    const CartoonPath& path = motion.path;
    const bool moving = path.start != path.end;
    QPointF position = path.start;
    int frame = 0;
    int passesLeft = motion.passes;
    const auto draw = [&](auto work) { return thread.onUiThread(work); };
    while (thread.waitWhileSuspended()) {
        QPoint rounded = Rounded(position);
        if (!motion.loop && !path.box.contains(rounded)) {
            break;
        }
        if (path.box.contains(rounded)) {
            // The view is captured as a QPointer and tested on the UI thread, since the window may
            // destroy it while the cartoon runs.
            if (!draw([view, frame, rounded] {
                    if (view != nullptr) {
                        view->showFrame(frame, rounded);
                    }
                })) {
                return;
            }
        }
        if (!thread.sleepUntil(PlayerThread::Clock::now() +
                               std::chrono::milliseconds(motion.delayMs))) {
            return;
        }
        frame = (frame + 1) % motion.frames;
        // Only a still cartoon counts passes: with 4 frames and 2 passes the eighth advance brings
        // both `frame` and `passesLeft` to 0. The position then goes outside the box, so that the
        // test at the top ends the loop.
        if (!moving && frame == 0 && --passesLeft < 1) {
            position.setX(path.box.left() - 1); // just left of the box: arrived
            passesLeft = motion.passes;
        }
        // `continue` skips the step, so a looping cartoon is drawn next at the start itself; the
        // frame number runs on without a reset.
        if (motion.loop && !path.box.contains(Rounded(position))) {
            position = path.start;
            continue;
        }
        if (moving) {
            position += path.step;
        }
    }
    draw([view] {
        if (view != nullptr) {
            view->clear();
        }
    });
}

class CartoonPlayback final : public MediaPlayback {
public:
    CartoonPlayback(std::optional<Strip> strip, CartoonView* view)
        : strip_(strip), view_(view), thread_(QCoreApplication::instance()) {
        thread_.suspend(); // created suspended: ResumeCartoons starts it
    }

    ~CartoonPlayback() override {
        thread_.stop();
        // Null when the window has already destroyed its child view; nothing is deleted then.
        delete view_.data();
        if (strip_) {
            container::PublicationImageCache().CacheRelease(strip_->image);
        }
    }

    // Without a strip or a view the thread's work returns at once, so an unplayable cartoon still
    // ends through the same removal from the list, which a waiting caller depends on.
    void start(const Motion& motion, int id) {
        QPointer<CartoonView> view = view_;
        const bool playable = strip_.has_value() && view_ != nullptr;
        thread_.start(
            [motion, view, playable](PlayerThread& thread) {
                if (playable) {
                    Animate(thread, motion, view);
                }
            },
            [id] { TheMediaList().Remove(id, MediaEvent::End); });
    }

    void stop() override { thread_.stop(); }

    void suspend() {
        thread_.suspend();
        if (view_ != nullptr) {
            view_->setSuspended(true);
        }
    }
    void resume() {
        if (view_ != nullptr) {
            view_->setSuspended(false);
        }
        thread_.resume();
    }

private:
    std::optional<Strip> strip_;
    QPointer<CartoonView> view_;
    PlayerThread thread_;
};

// The pointers belong to the list's entries and hold only until an entry is removed, so they are
// used at once and not kept.
std::vector<CartoonPlayback*> Cartoons() {
    std::vector<CartoonPlayback*> cartoons;
    MediaList& list = TheMediaList();
    for (const int id : list.Ids()) {
        const MediaEntry* entry = list.Find(id);
        if (entry != nullptr && entry->kind == MediaKind::Cartoon) {
            if (auto* cartoon = dynamic_cast<CartoonPlayback*>(entry->playback.get())) {
                cartoons.push_back(cartoon);
            }
        }
    }
    return cartoons;
}

} // namespace

// For a 640 × 480 page at the origin and all defaults, the start is (160, 240) and the end (480,
// 240); 8 frames in 2 passes make 16 steps of 20 pixels. The end's defaults build on the start, so
// the start is settled first.
CartoonPath CartoonPathFor(const QRect& pageRect, int startX, int startY, int endX, int endY,
                           int frames, int passes) {
    const int w = pageRect.width();
    const int h = pageRect.height();
    if (startX == -1) {
        startX = w / 2 - w / 4;
    }
    if (startY == -1) {
        startY = h / 2;
    }
    if (endX == -1) {
        endX = startX + w / 2;
    }
    if (endY == -1) {
        endY = startY;
    }
    CartoonPath path;
    path.start = QPointF(pageRect.left() + startX, pageRect.top() + startY);
    path.end = QPointF(pageRect.left() + endX, pageRect.top() + endY);
    const double steps = static_cast<double>(std::max(frames, 1)) * std::max(passes, 1);
    path.step = QPointF(startX == endX ? 0.0 : (endX - startX) / steps,
                        startY == endY ? 0.0 : (endY - startY) / steps);
    // This constructor counts both corners as inside, so a horizontal path still has a box one
    // pixel high that contains its points.
    path.box = QRect(
        QPoint(pageRect.left() + std::min(startX, endX), pageRect.top() + std::min(startY, endY)),
        QPoint(pageRect.left() + std::max(startX, endX), pageRect.top() + std::max(startY, endY)));
    return path;
}

int PlayCartoon(const CartoonRequest& request) {
    MediaList& list = TheMediaList();
    list.StopMediaByName(request.file);
    SuspendCartoons();

    std::optional<Strip> strip = LoadStrip(request.file);
    CartoonView* view = nullptr;
    if (strip && request.window != nullptr) {
        view = new CartoonView(request.window, *strip);
    }
    auto playback = std::make_shared<CartoonPlayback>(strip, view);

    Motion motion;
    motion.frames = strip ? strip->frames : 1;
    // -3 passes count as 3, and 0 as 1.
    motion.passes = std::max(std::abs(request.passes), 1);
    motion.delayMs = std::abs(request.frameDelay);
    motion.loop = request.mode == MediaMode::Loop;
    motion.path = CartoonPathFor(request.pageRect, request.startX, request.startY, request.endX,
                                 request.endY, motion.frames, motion.passes);

    MediaEntry entry;
    entry.mode = request.mode;
    entry.file = platform::CurrentCodePage().upper(request.file);
    entry.kind = MediaKind::Cartoon;
    entry.hasVideo = true;
    entry.window = request.window;
    entry.deviceName = "cartoon";
    entry.playback = playback;
    const int id = list.Add(std::move(entry));
    playback->start(motion, id);
    // Releases the new cartoon along with those parked above. It has to follow list.Add, because
    // Cartoons() finds the playback through the list.
    ResumeCartoons(false);
    if (request.mode == MediaMode::Wait) {
        WaitForMediaEnd(id);
    }
    return id;
}

void SuspendCartoons() {
    for (CartoonPlayback* cartoon : Cartoons()) {
        cartoon->suspend();
    }
}

void ResumeCartoons(bool) {
    for (CartoonPlayback* cartoon : Cartoons()) {
        cartoon->resume();
    }
}

} // namespace quarvel::media
