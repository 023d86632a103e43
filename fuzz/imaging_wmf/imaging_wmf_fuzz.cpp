// Metafile playback of arbitrary bytes, as WMF and as EMF, into a small
// picture (text included: a GUI application provides the fonts).

#include "../common/gui_fuzz_application.h"
#include "imaging/emf_player.h"
#include "imaging/metafile_decoder.h"
#include "imaging/wmf_player.h"

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel::imaging;
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto decoder = OpenMetafileDecoder(bytes)) {
        TIOParamsVals params;
        decoder->describe(0, params);
    }
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlayWmf(bytes, painter, QRectF(0, 0, 64, 48));
    PlayEmf(bytes, painter, QRectF(2, 2, 60, 40));
    return 0;
}
