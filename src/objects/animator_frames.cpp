#include "objects/animator_frames.h"

#include "imaging/gif_animation.h"

namespace quarvel::objects {

int FrameDelay(int gifDelayMs) {
    return gifDelayMs <= kShortDelayMs ? kShortDelayPlaysMs : gifDelayMs;
}

std::unique_ptr<AnimatorFrames> AnimatorFrames::Open(std::span<const std::uint8_t> bytes,
                                                     Opened* outcome) {
    const auto answer = [outcome](Opened value) {
        if (outcome != nullptr) {
            *outcome = value;
        }
    };
    // Anything that is no readable GIF is not ours to judge as too large.
    if (bytes.size() < 6 || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F') {
        answer(Opened::NotGif);
        return nullptr;
    }
    std::unique_ptr<imaging::GifAnimation> animation =
        imaging::GifAnimation::Open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (animation == nullptr) {
        // A screen the decoder refuses to allocate is as much too large as
        // one that would outgrow our frame budget.
        const bool header = bytes.size() >= 10;
        const int width = header ? bytes[6] | (bytes[7] << 8) : 0;
        const int height = header ? bytes[8] | (bytes[9] << 8) : 0;
        answer(width > 0 && height > 0 ? Opened::TooLarge : Opened::NotGif);
        return nullptr;
    }
    const QSize size = animation->size();
    const std::int64_t frameBytes = std::int64_t{size.width()} * size.height() * 4;
    if (animation->frameCount() <= 0 || frameBytes * animation->frameCount() > kMaxAnimationBytes) {
        answer(animation->frameCount() <= 0 ? Opened::NotGif : Opened::TooLarge);
        return nullptr;
    }
    std::unique_ptr<AnimatorFrames> frames(new AnimatorFrames());
    frames->size_ = size;
    frames->frames_.resize(animation->frameCount());
    frames->delays_.reserve(animation->frameCount());
    for (int index = 0; index < animation->frameCount(); ++index) {
        frames->delays_.push_back(FrameDelay(animation->delayMs(index)));
    }
    frames->animation_ = std::move(animation);
    answer(Opened::Ok);
    return frames;
}

AnimatorFrames::~AnimatorFrames() = default;

int AnimatorFrames::delayMs(int index) const {
    return index >= 0 && index < frameCount() ? delays_[index] : kShortDelayPlaysMs;
}

const QImage& AnimatorFrames::frame(int index) {
    static const QImage kNone;
    if (index < 0 || index >= frameCount()) {
        return kNone;
    }
    // Frames build on each other: compose every one up to `index` in order.
    while (!failed_ && composed_ <= index) {
        std::optional<QImage> screen = animation_->screen(composed_);
        if (!screen) {
            failed_ = true; // a damaged frame: the ones before it stay
            break;
        }
        frames_[composed_] = screen->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ++composed_;
    }
    if (index >= composed_) {
        return composed_ > 0 ? frames_[composed_ - 1] : kNone;
    }
    // Once every frame is composed the decoder's working screens can go.
    if (composed_ == frameCount() && animation_ != nullptr) {
        animation_.reset();
    }
    return frames_[index];
}

} // namespace quarvel::objects
