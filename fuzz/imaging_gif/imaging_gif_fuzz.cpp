// Fuzzes the gif decoder (headers, every frame's description and pixels)
// and the composition of the first frames onto the logical screen.

#include "../imaging_common/decode_all.h"
#include "imaging/gif_animation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel::imaging;
    fuzzing::DecodeAll(ImageFormat::Gif, data, size);
    auto animation =
        GifAnimation::Open(std::vector<std::uint8_t>(data, data + size), fuzzing::kFuzzLimits);
    if (animation != nullptr) {
        const int frames = std::min(animation->frameCount(), 4);
        for (int index = 0; index < frames; ++index) {
            (void)animation->screen(index);
        }
    }
    return 0;
}
