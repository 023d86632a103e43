#pragma once
// The file header and image file directories of a TIFF file: byte order,
// the chain of directories, and the tags the decoder uses.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarvel::imaging {

struct TiffDirectory {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitsPerSample = 1;
    bool mixedBitsPerSample = false; // samples of different depths: not read
    int samplesPerPixel = 1;
    int compression = 1;
    int photometric = -1; // -1: the tag is missing
    int planarConfiguration = 1;
    int fillOrder = 1;
    int predictor = 1;
    std::uint32_t t4Options = 0;
    int sampleFormat = 1;
    int inkSet = 1;
    std::uint32_t rowsPerStrip = 0xFFFFFFFF;
    std::vector<std::uint32_t> stripOffsets;
    std::vector<std::uint32_t> stripByteCounts;
    bool tiled = false;
    std::vector<std::uint16_t> colorMap; // all red values, then green, then blue
    double xResolution = 0;
    double yResolution = 0;
    int resolutionUnit = 2; // 1 none, 2 inch, 3 centimetre
    double xPosition = 0;
    double yPosition = 0;
    std::string documentName;
    std::string imageDescription;
    std::string pageName;
    std::string software;
};

class TiffFile {
public:
    // Reads the header and finds the directories; nullopt when the bytes are
    // not a classic TIFF file ("II" or "MM", 42, a first directory).
    static std::optional<TiffFile> Open(std::span<const std::uint8_t> data);

    bool bigEndian() const { return bigEndian_; }
    int directoryCount() const { return static_cast<int>(directoryOffsets_.size()); }
    // The directory with that index, or nullopt when it is missing or broken.
    std::optional<TiffDirectory> directory(int index) const;
    std::span<const std::uint8_t> data() const { return data_; }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_ = false;
    std::vector<std::uint32_t> directoryOffsets_;
};

} // namespace quarvel::imaging
