#include "richtext/rtf_picture.h"

#include "imaging/decoder_registry.h"
#include "imaging/emf_player.h"
#include "imaging/metafile_dib.h"
#include "imaging/wmf_player.h"
#include "platform/byte_writer.h"

#include <QPainter>
#include <algorithm>
#include <span>

namespace quarvel::richtext {

namespace {

// A picture in a document is shown, not edited: far below the decoders'
// own caps, so that many of them cannot exhaust memory.
constexpr imaging::DecodeLimits kPictureLimits{8192, std::int64_t{1} << 24};
// Metafiles are drawn into a picture of the shown size, within this.
constexpr std::int64_t kMaxMetafilePixels = std::int64_t{1} << 22;

std::span<const std::uint8_t> Bytes(const std::string& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

int ClampSide(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 1, kMaxShownSide));
}

QImage DecodeRaster(imaging::ImageFormat format, const std::string& data) {
    auto decoder = imaging::OpenDecoder(format, Bytes(data), kPictureLimits);
    if (!decoder) {
        return {};
    }
    auto frame = decoder->frame(0);
    if (!frame || frame->image.isNull()) {
        return {};
    }
    if (frame->alpha.isNull()) {
        return frame->image;
    }
    QImage image = frame->image.convertToFormat(QImage::Format_ARGB32);
    image.setAlphaChannel(frame->alpha);
    return image;
}

// The size a metafile is drawn at, from the goal size or its frame in
// hundredths of a millimetre.
QSize MetafileSize(const RtfPicture& picture) {
    const std::int64_t w =
        picture.goalWidth > 0 ? picture.goalWidth / 15 : picture.width * 96 / 2540;
    const std::int64_t h =
        picture.goalHeight > 0 ? picture.goalHeight / 15 : picture.height * 96 / 2540;
    return {ClampSide(w * picture.scaleX / 100), ClampSide(h * picture.scaleY / 100)};
}

QImage CanvasFor(QSize size) {
    // Keep the drawing surface within its budget; the document scales the
    // picture up to the shown size.
    while (static_cast<std::int64_t>(size.width()) * size.height() > kMaxMetafilePixels) {
        size = QSize(std::max(1, size.width() / 2), std::max(1, size.height() / 2));
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
        image.fill(Qt::transparent);
    }
    return image;
}

// RTF keeps a metafile without its placeable header; the header is made
// from the picture's frame so that our player can map it.
QImage DrawWmf(const RtfPicture& picture, QSize size) {
    platform::ByteWriter header;
    header.u32le(0x9AC6CDD7);
    header.u16le(0);
    header.u16le(0);
    header.u16le(0);
    header.u16le(static_cast<std::uint16_t>(std::clamp<std::int64_t>(picture.width, 1, 32767)));
    header.u16le(static_cast<std::uint16_t>(std::clamp<std::int64_t>(picture.height, 1, 32767)));
    header.u16le(2540);
    header.u32le(0);
    header.u16le(0);
    header.append(picture.data);
    const std::vector<std::uint8_t> bytes = header.take();
    QImage image = CanvasFor(size);
    if (image.isNull()) {
        return {};
    }
    QPainter painter(&image);
    if (!imaging::PlayWmf(bytes, painter, QRectF(0, 0, image.width(), image.height()))) {
        return {};
    }
    return image;
}

QImage DrawEmf(const RtfPicture& picture, QSize size) {
    QImage image = CanvasFor(size);
    if (image.isNull()) {
        return {};
    }
    QPainter painter(&image);
    if (!imaging::PlayEmf(Bytes(picture.data), painter,
                          QRectF(0, 0, image.width(), image.height()))) {
        return {};
    }
    return image;
}

} // namespace

ShownPicture DecodeRtfPicture(const RtfPicture& picture) {
    ShownPicture shown;
    switch (picture.kind) {
    case PictureKind::Png:
        shown.image = DecodeRaster(imaging::ImageFormat::Png, picture.data);
        break;
    case PictureKind::Jpeg:
        shown.image = DecodeRaster(imaging::ImageFormat::Jpeg, picture.data);
        break;
    case PictureKind::Dib:
        shown.image = imaging::DecodePackedDib(Bytes(picture.data));
        break;
    case PictureKind::Wmf:
        shown.size = MetafileSize(picture);
        shown.image = DrawWmf(picture, shown.size);
        return shown;
    case PictureKind::Emf:
        shown.size = MetafileSize(picture);
        shown.image = DrawEmf(picture, shown.size);
        return shown;
    case PictureKind::Unknown:
        return shown;
    }
    if (shown.image.isNull()) {
        return shown;
    }
    const std::int64_t w = picture.goalWidth > 0 ? picture.goalWidth / 15 : shown.image.width();
    const std::int64_t h = picture.goalHeight > 0 ? picture.goalHeight / 15 : shown.image.height();
    shown.size = QSize(ClampSide(w * picture.scaleX / 100), ClampSide(h * picture.scaleY / 100));
    return shown;
}

} // namespace quarvel::richtext
