#pragma once
// The frames of an animated GIF as the animator shows them: each one the
// whole logical screen once that frame is drawn over what the earlier ones
// left (disposal, transparency and local colour tables applied by
// imaging::GifAnimation). Frames are composed once, the first time they are
// shown, and kept for as long as the animator holds its GIF, so playing
// costs one transfer per frame.
//
// A GIF whose composed frames would take more than kMaxAnimationBytes is
// refused (Open answers TooLarge and the animator shows the bad-image
// placeholder): a 16384 x 16384 screen or a thousand large frames cannot
// exhaust memory.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quarvel::imaging {
class GifAnimation;
} // namespace quarvel::imaging

namespace quarvel::objects {

inline constexpr std::int64_t kMaxAnimationBytes = std::int64_t{256} << 20;
// The largest GIF file the animator reads.
inline constexpr std::size_t kMaxAnimationFileBytes = std::size_t{64} << 20;
// Delays of 0 and 1 centisecond play at this pace, as every web browser
// shows such GIFs (their authors meant "as fast as sensible", not a busy loop).
inline constexpr int kShortDelayMs = 10;
inline constexpr int kShortDelayPlaysMs = 100;

// The delay a frame is shown for, from the GIF's own delay in milliseconds.
int FrameDelay(int gifDelayMs);

class AnimatorFrames {
public:
    enum class Opened { Ok, NotGif, TooLarge };
    static std::unique_ptr<AnimatorFrames> Open(std::span<const std::uint8_t> bytes,
                                                Opened* outcome);
    ~AnimatorFrames();
    AnimatorFrames(const AnimatorFrames&) = delete;
    AnimatorFrames& operator=(const AnimatorFrames&) = delete;

    int frameCount() const { return static_cast<int>(frames_.size()); }
    QSize size() const { return size_; }
    int delayMs(int index) const;
    // The screen with frame `index` drawn (ARGB32 premultiplied); a null
    // image when the frame cannot be decoded.
    const QImage& frame(int index);
    // How many frames have been composed so far (each only once).
    int composedCount() const { return composed_; }

private:
    AnimatorFrames() = default;

    std::unique_ptr<imaging::GifAnimation> animation_;
    std::vector<QImage> frames_;
    std::vector<int> delays_;
    QSize size_;
    int composed_ = 0; // frames [0, composed_) are in frames_
    bool failed_ = false;
};

} // namespace quarvel::objects
