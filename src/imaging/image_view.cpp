/*
 * Loads pictures into the view's members and paints them. The public loaders share one path:
 * beginLoad marks the view bad and clears the old parameters, load opens a decoder and fills the
 * members, and the loader then either clears the bad mark or puts the placeholder in. A
 * header-only read stops after the parameters are filled. Drawing picks one source in a fixed
 * order: metafile, constant opacity, alpha channel, then opaque bitmap or icon. Exceptions from
 * decoding and drawing are caught here and become a false result, an empty optional or a skipped
 * draw.
 */
#include "imaging/image_view.h"

#include "imaging/bad_image.h"
#include "imaging/blend_hooks.h"
#include "imaging/decoder_registry.h"
#include "imaging/image_recognition.h"
#include "platform/read_file.h"

#include <QPainter>
#include <vector>

namespace quarvel::imaging {
namespace {

// Pictures larger than this on disk are not read into memory at all.
constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;

// Header-only reads try this much of a file first.
constexpr std::size_t kHeaderBytes = 256 * 1024;

bool BeginsWithBM(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// A vector picture keeps the bytes it plays from.
class OwnedVectorPicture final : public ImageDecoder {
public:
    OwnedVectorPicture(std::vector<std::uint8_t> bytes, ImageFormat format,
                       const DecodeLimits& limits)
        : bytes_(std::move(bytes)), decoder_(OpenDecoder(format, bytes_, limits)) {}
    // Must hold before anything else is called: the other methods use decoder_ without a null
    // test.
    bool valid() const { return decoder_ != nullptr && decoder_->isVector(); }
    ImageFormat format() const override { return decoder_->format(); }
    QSize size() const override { return decoder_->size(); }
    bool describe(int index, TIOParamsVals& params) const override {
        return decoder_->describe(index, params);
    }
    std::optional<DecodedFrame> frame(int index) override { return decoder_->frame(index); }
    bool isVector() const override { return true; }
    void play(QPainter& painter, const QRectF& target) const override {
        decoder_->play(painter, target);
    }

private:
    // Declared before decoder_ on purpose: members are built in this order and destroyed in
    // reverse, so the bytes exist before the decoder opens over them and outlive it.
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<ImageDecoder> decoder_;
};

} // namespace

// QImage leaves new pixels uninitialised, hence the fill.
TQVImageView::TQVImageView() : bitmap_(1, 1, QImage::Format_RGB888) {
    bitmap_.fill(Qt::black);
}

ImageFormat TQVImageView::FormatFromExtension(std::string_view fileName) {
    return imaging::FormatFromExtension(fileName);
}

ImageFormat TQVImageView::FormatFromContent(std::span<const std::uint8_t> stream,
                                            std::size_t position) {
    return imaging::FormatFromContent(stream, position);
}

// Failure is assumed until a loader has finished, so an early exit or an exception needs no extra
// bookkeeping. The reset keeps imageIndex, which load reads afterwards. bitmap_ is left as it was.
void TQVImageView::beginLoad() {
    bad_ = true;
    alpha_ = QImage();
    params_.reset();
}

// The old metafile, icon and alpha must go too, because drawing prefers each of them to bitmap_
// and would show the previous picture in place of the placeholder.
void TQVImageView::showPlaceholder() {
    bitmap_ = BadImagePicture();
    icon_ = QImage();
    alpha_ = QImage();
    meta_.reset();
}

// Returns false without putting the placeholder in, and may throw; both are left to the calling
// loader. fileType records the requested format, so a bitmap stored as an icon file is opened by
// the bitmap decoder although Icon was entered here.
bool TQVImageView::load(ImageFormat format, std::span<const std::uint8_t> bytes, bool headerOnly) {
    params_.fileType = format;
    if (format == ImageFormat::Unrecognised) {
        return false;
    }
    icon_ = QImage();
    meta_.reset();
    metaEmpty_ = false;

    // An icon file that is really a bitmap is read as one.
    const ImageFormat decoderFormat =
        format == ImageFormat::Icon && BeginsWithBM(bytes) ? ImageFormat::Bitmap : format;
    auto decoder = OpenDecoder(decoderFormat, bytes, limits_);
    if (decoder == nullptr) {
        return false;
    }
    const int index = params_.imageIndex;
    // An imageIndex that the file does not have fails here, before any pixels are decoded. A
    // vector decoder that opened but cannot describe its picture is remembered as an empty
    // metafile.
    if (!decoder->describe(index, params_)) {
        metaEmpty_ = decoder->isVector();
        return false;
    }
    if (headerOnly) {
        return true;
    }
    // The picture is played long after this call, when the caller's bytes may be gone
    // (LoadFromFile frees its buffer on return). A second decoder is therefore opened over a
    // private copy.
    if (decoder->isVector()) {
        auto owned = std::make_shared<OwnedVectorPicture>(
            std::vector<std::uint8_t>(bytes.begin(), bytes.end()), decoderFormat, limits_);
        if (!owned->valid()) {
            return false;
        }
        meta_ = std::move(owned);
        return true;
    }
    auto frame = decoder->frame(index);
    if (!frame || frame->image.isNull()) {
        return false;
    }
    bitmap_ = std::move(frame->image);
    alpha_ = std::move(frame->alpha);
    icon_ = std::move(frame->icon);
    return true;
}

bool TQVImageView::LoadFromFile(const std::filesystem::path& fileName) {
    beginLoad();
    bool loaded = false;
    try {
        const ImageFormat format = FormatFromExtension(fileName.string());
        if (format != ImageFormat::Unrecognised) {
            const platform::FileRead file = platform::ReadFile(fileName, kMaxFileBytes);
            loaded = file.ok() && load(format, file.data(), false);
        }
        // The type given by the extension stands, also when load was not called.
        params_.fileType = format;
    } catch (...) {
        loaded = false;
    }
    if (loaded) {
        bad_ = false;
        params_.fileName = fileName.string();
    } else {
        showPlaceholder();
    }
    return loaded;
}

bool TQVImageView::LoadFromStream(std::span<const std::uint8_t> stream, std::size_t position) {
    beginLoad();
    bool loaded = false;
    try {
        const ImageFormat format = FormatFromContent(stream, position);
        // The clamp keeps subspan valid: position 12 in a 10-byte stream gives an empty span, and
        // the format is then Unrecognised, so load refuses it.
        loaded = load(format, stream.subspan(std::min(position, stream.size())), false);
    } catch (...) {
        loaded = false;
    }
    if (loaded) {
        bad_ = false;
    } else {
        showPlaceholder();
    }
    return loaded;
}

// Reads no pixels and puts no placeholder in: bitmap_ stays, while the alpha channel, and the icon
// and metafile once load gets to work, are dropped. BadImage() stays true even on success, since
// no picture was decoded.
bool TQVImageView::ReadImageSize(const std::filesystem::path& fileName) {
    beginLoad();
    bool known = false;
    try {
        const ImageFormat format = FormatFromExtension(fileName.string());
        if (format != ImageFormat::Unrecognised) {
            // The start of the file usually holds the header; formats that
            // keep it elsewhere (a TIFF directory at the end) get the whole file.
            const platform::FileRead start =
                platform::ReadFile(fileName, kHeaderBytes, platform::PastLimit::Keep);
            if (start.ok()) {
                known = load(format, start.data(), true);
                // A second read helps only if the first was cut short. A 100 KB file is tried
                // once; a 300 KB file whose header lies beyond the first 256 KB is read again in
                // full, with whatever the first try wrote into the parameters cleared.
                if (!known && start.partial) {
                    params_.reset();
                    const platform::FileRead file = platform::ReadFile(fileName, kMaxFileBytes);
                    known = file.ok() && load(format, file.data(), true);
                }
            }
        }
    } catch (...) {
        known = false;
    }
    if (!known) {
        params_.width = 32;
        params_.height = 32;
    }
    return known;
}

// Loading a metafile does not touch bitmap_, so its size has to come from the header values.
int TQVImageView::ImageWidth() const {
    return IsMeta() ? params_.width : bitmap_.width();
}

int TQVImageView::ImageHeight() const {
    return IsMeta() ? params_.height : bitmap_.height();
}

void TQVImageView::Draw(QPainter& painter, std::span<const QRgb> palette, int opacity, int x,
                        int y) const {
    if (IsMeta()) {
        try {
            // The target is one unit smaller each way than the picture: 100 × 50 at (10, 20) plays
            // into a rectangle ending at (109, 69). DrawInRect passes its rectangle on unreduced.
            meta_->play(painter, QRectF(x, y, ImageWidth() - 1, ImageHeight() - 1));
        } catch (...) {
        }
        return;
    }
    DrawInRect(painter, palette, opacity, QRect(x, y, ImageWidth(), ImageHeight()));
}

void TQVImageView::DrawInRect(QPainter& painter, std::span<const QRgb> palette, int opacity,
                              const QRect& rect) const {
    try {
        if (IsMeta()) {
            meta_->play(painter, QRectF(rect));
            return;
        }
        if (opacity <= 0 || bitmap_.isNull() || rect.isEmpty()) {
            return;
        }
        const BlendHooks& hooks = CurrentBlendHooks();
        // Below full opacity only bitmap_ is blended, without the alpha channel or the icon mask.
        // Opacity 8 becomes 8 / 32 = 0.25.
        if (opacity < 32) {
            const QImage picture =
                bitmap_.size() == rect.size()
                    ? bitmap_
                    : bitmap_.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (hooks.constantBlend != nullptr) {
                hooks.constantBlend(painter, picture, rect, opacity);
            } else {
                // setOpacity replaces the painter's own value, so the caller's state is saved
                // around it.
                painter.save();
                painter.setOpacity(opacity / 32.0);
                painter.drawImage(rect.topLeft(), picture);
                painter.restore();
            }
            return;
        }
        if (!alpha_.isNull()) {
            // The alpha is first brought to the bitmap's size, so that both then go through the
            // same scaling step and stay aligned. The hook and setAlphaChannel both receive a
            // picture and an alpha of equal size.
            QImage alpha =
                alpha_.size() == bitmap_.size()
                    ? alpha_
                    : alpha_.scaled(bitmap_.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            QImage picture = bitmap_;
            if (picture.size() != rect.size()) {
                picture =
                    picture.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
                alpha = alpha.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            }
            if (hooks.alphaBlend != nullptr) {
                hooks.alphaBlend(painter, picture, alpha, rect);
            } else {
                QImage composed = picture.convertToFormat(QImage::Format_ARGB32);
                composed.setAlphaChannel(alpha);
                painter.drawImage(rect.topLeft(), composed);
            }
            return;
        }
        drawOpaque(painter, palette, rect);
    } catch (...) {
        // Drawing never fails its caller.
    }
}

void TQVImageView::drawOpaque(QPainter& painter, std::span<const QRgb> palette,
                              const QRect& rect) const {
    // The placeholder is exempt from scaling and is drawn at its own size in the rectangle's top
    // left corner. icon_ is reached only when the rectangle has the bitmap's size.
    if (!bad_ && rect.size() != bitmap_.size()) {
        painter.drawImage(
            rect, bitmap_.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        return;
    }
    if (IsIcon()) {
        painter.drawImage(rect.topLeft(), icon_);
        return;
    }
    // On true-colour displays the runtime palette plays no part.
    (void)palette;
    painter.drawImage(rect.topLeft(), bitmap_);
}

std::optional<QImage> TQVImageView::StretchCopy(int width, int height) const {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    try {
        if (IsMeta()) {
            QImage copy(width, height, QImage::Format_RGB888);
            // A metafile need not paint every pixel, so the new image gets a white ground first.
            copy.fill(Qt::white);
            QPainter painter(&copy);
            meta_->play(painter, QRectF(0, 0, width, height));
            return copy;
        }
        QImage copy = bitmap_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // scaled may answer in another format than it was given, and the copy has to keep that of
        // bitmap_.
        if (copy.format() != bitmap_.format()) {
            copy = copy.convertToFormat(bitmap_.format());
        }
        return copy;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace quarvel::imaging
