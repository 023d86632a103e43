#pragma once
// TKelDIB: the runtime's device-independent bitmap. A top-down QImage of
// 8-bit grey levels (Format_Grayscale8) or 16-bit 5-6-5 pixels
// (Format_RGB16), rows padded to 4 bytes, with an optional run-length alpha
// mask (see alpha_mask.h) and a drawing canvas made on demand.
//
// Canvases: at most four painters exist at once, process-wide. Before a
// fifth is begun, one canvas that is not locked ends its painter; a locked
// canvas keeps it. The list of live canvases is guarded by a lock because
// the animation players draw from their own threads.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QPainter;

namespace quarvel::imaging {

class TKelDIB {
public:
    static constexpr int kMaxLiveCanvases = 4;

    TKelDIB() = default;
    // 8 or 16 bits per pixel; any other depth gives an empty bitmap.
    TKelDIB(int width, int height, int bitsPerPixel);
    // A copy of `image` converted to the given depth (8: grey levels).
    static TKelDIB FromImage(const QImage& image, int bitsPerPixel);

    TKelDIB(const TKelDIB&) = delete;
    TKelDIB& operator=(const TKelDIB&) = delete;
    TKelDIB(TKelDIB&& other) noexcept;
    TKelDIB& operator=(TKelDIB&& other) noexcept;
    ~TKelDIB();

    bool IsEmpty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    int BitsPerPixel() const { return image_.isNull() ? 0 : image_.depth(); }
    int Stride() const { return static_cast<int>(image_.bytesPerLine()); }
    std::uint8_t* Bits() { return image_.bits(); }
    const std::uint8_t* Bits() const { return image_.constBits(); }
    // One row of 5-6-5 pixels as 32-bit words (two pixels each; the padding
    // to 4 bytes makes every row a whole number of words).
    std::span<std::uint32_t> Words(int row);
    std::span<const std::uint32_t> Words(int row) const;
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

    // The run-length mask of an 8-bit bitmap's grey levels. False (and no
    // mask) when the bitmap is not 8-bit or the mask would reach 65,536 bytes.
    bool BuildAlphaMask();
    bool HasAlphaMask() const { return !mask_.empty(); }
    std::span<const std::uint16_t> AlphaMask() const { return mask_; }

    // Draws the bitmap into `target`, stretching when the sizes differ.
    void Draw(QPainter& painter, const QRect& target) const;

    // The canvas painter, begun on demand (see above).
    QPainter& Canvas();
    void LockCanvas() { canvasLocked_ = true; }
    void UnlockCanvas() { canvasLocked_ = false; }
    bool CanvasLocked() const { return canvasLocked_; }
    bool HasCanvas() const { return painter_ != nullptr; }
    // Ends the painter, if any (also done before the pixels are read).
    void ReleaseCanvas();

    // How many canvases hold a painter now (for tests).
    static int LiveCanvasCount();

private:
    void endCanvasLocked(); // with the canvas list lock held

    QImage image_;
    std::vector<std::uint16_t> mask_;
    std::unique_ptr<QPainter> painter_;
    bool canvasLocked_ = false;
};

} // namespace quarvel::imaging
