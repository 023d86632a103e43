#pragma once
// Pictures from memory for the image cache: each name is a QImage, loaded
// as the BMP it would be in an archive; the entry record gives its size.

#include "container/image_cache.h"

#include <QBuffer>
#include <QImage>
#include <map>
#include <string>
#include <vector>

namespace quarvel::testing {

class MemoryPictures final : public container::PictureSource {
public:
    std::map<std::string, QImage> pictures;
    // Entries kept as their bytes (metafiles), with the size their record gives.
    struct Raw {
        std::vector<std::uint8_t> bytes;
        QSize size;
    };
    std::map<std::string, Raw> raw;
    int loadEntry(std::string_view name, imaging::TQVImageView& view) override {
        if (auto bytes = raw.find(std::string(name)); bytes != raw.end()) {
            return view.LoadFromStream(bytes->second.bytes) ? 0 : 2;
        }
        auto it = pictures.find(std::string(name));
        if (it == pictures.end()) {
            return 1;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        it->second.save(&buffer, "BMP");
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        return view.LoadFromStream({data, static_cast<std::size_t>(bytes.size())}) ? 0 : 2;
    }
    bool loadFile(std::string_view, imaging::TQVImageView&) override { return false; }
    std::int64_t fileTime(std::string_view) override { return 0; }
    std::optional<QSize> entryPictureSize(std::string_view name) override {
        if (auto bytes = raw.find(std::string(name)); bytes != raw.end()) {
            return bytes->second.size;
        }
        auto it = pictures.find(std::string(name));
        return it == pictures.end() ? std::nullopt : std::optional<QSize>(it->second.size());
    }
    std::optional<QSize> filePictureSize(std::string_view) override { return std::nullopt; }
};

} // namespace quarvel::testing
