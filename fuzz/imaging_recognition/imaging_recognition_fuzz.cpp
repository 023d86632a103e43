// Fuzzes recognition by content and the whole stream load of the image
// holder: whatever the bytes, the result is a picture or the placeholder.

#include "../imaging_common/decode_all.h"
#include "imaging/image_recognition.h"
#include "imaging/image_view.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel::imaging;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::size_t position = size > 0 ? data[0] % 4 : 0;
    (void)FormatFromContent(bytes, position);
    TQVImageView view;
    view.SetLimits(fuzzing::kFuzzLimits);
    const bool loaded = view.LoadFromStream(bytes, position);
    if (loaded == view.BadImage() || view.Bitmap().isNull()) {
        std::abort(); // a load either succeeds or shows the placeholder
    }
    return 0;
}
