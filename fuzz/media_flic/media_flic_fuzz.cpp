// Fuzzes flic playback as the player reads it: the header, then frame after
// frame into the frame buffer and out as pixels, twice through (a repeat).

#include "container/byte_sources.h"
#include "media/flic_file.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel;
    auto file = media::FlicFile::Open(container::MemorySource({data, size}), 0, size);
    if (file == nullptr) {
        return 0;
    }
    const auto& header = file->header();
    // Large pictures are legal; keep each run quick.
    if (static_cast<long>(header.width) * header.height > 1 << 20) {
        return 0;
    }
    media::FlicCanvas canvas(header.width, header.height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(canvas.width()) * canvas.height());
    std::vector<std::uint8_t> chunk;
    for (int pass = 0; pass < 2; ++pass) {
        file->rewind();
        for (int frame = 0; frame < header.frames && frame < 64 && file->nextFrame(chunk);
             ++frame) {
            if (media::ApplyFlicFrame(chunk, canvas).pictureChanged) {
                canvas.toRgb32(pixels.data(), canvas.width());
            }
        }
    }
    return 0;
}
