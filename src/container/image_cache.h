#pragma once
// The image cache: decoded pictures by name, most recently used first, so
// that wallpapers, button images and window shapes are decoded once. It owns
// the image holders of the pictures in use and builds their transparency
// regions. Locked entries (pictures on screen) are never evicted; a disk
// file whose modification time changed is loaded again.
//
// Also here: `LoadImageEntry` (an archive entry into an image holder) and
// `PictureSize` (a kind-3 record's size without decoding, else the file
// header's).

#include "container/archive.h"
#include "imaging/image_view.h"
#include "pubdef/value_decoding.h"

#include <QRegion>
#include <QSize>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::container {

// Region colour arguments (platform colour values: red in the low byte):
// no region, or the picture's own colour (its bottom-left pixel).
inline constexpr std::int64_t kNoRegion = pubdef::kNoTransparentColor;
inline constexpr std::int64_t kOwnTransparentColour = pubdef::kOwnTransparentColor;

inline constexpr int kDefaultCacheSize = 30;
inline constexpr int kMinCacheSize = 1;
inline constexpr int kMaxCacheSize = 100;

// 0 loaded; 1 no entry of that name; 2 the stream or the decoding failed.
int LoadImageEntry(const Archive& archive, std::string_view name, imaging::TQVImageView& view);

// Where the cache finds pictures: archive entries, then disk files.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // As LoadImageEntry.
    virtual int loadEntry(std::string_view name, imaging::TQVImageView& view) = 0;
    // Loads the disk file of that name (format by extension); false on failure.
    virtual bool loadFile(std::string_view name, imaging::TQVImageView& view) = 0;
    // The disk file's modification time; 0 when there is no such file.
    virtual std::int64_t fileTime(std::string_view name) = 0;
    // The width and height of a kind-3 entry record, when there is one.
    virtual std::optional<QSize> entryPictureSize(std::string_view name) = 0;
    // The size in the disk file's header (ReadImageSize), when readable.
    virtual std::optional<QSize> filePictureSize(std::string_view name) = 0;
    // The busy cursor while a picture loads.
    virtual void setBusy(bool busy) {}
};

// The publication's archive and the disk behind it.
class ArchivePictureSource final : public PictureSource {
public:
    explicit ArchivePictureSource(Archive& archive) : archive_(archive) {}
    int loadEntry(std::string_view name, imaging::TQVImageView& view) override;
    bool loadFile(std::string_view name, imaging::TQVImageView& view) override;
    std::int64_t fileTime(std::string_view name) override;
    std::optional<QSize> entryPictureSize(std::string_view name) override;
    std::optional<QSize> filePictureSize(std::string_view name) override;
    void setBusy(bool busy) override;

private:
    Archive& archive_;
};

class ImageCache {
public:
    explicit ImageCache(PictureSource& source) : source_(source) {}
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    struct Result {
        imaging::TQVImageView* image = nullptr; // none: the picture could not be loaded
        std::optional<QRegion> region;          // the non-transparent pixels, when asked for
    };

    // The picture of that name, loaded from `stream` when given, else from
    // the archive entry, else from the disk file. `colour` asks for a region
    // (kNoRegion: none; kOwnTransparentColour: the bottom-left pixel's
    // colour) built for width × height (−1: the picture's own). `lock`
    // keeps the entry from eviction until CacheRelease.
    Result CacheGet(std::string_view name, std::optional<std::span<const std::uint8_t>> stream,
                    bool lock, std::int64_t colour = kNoRegion, int width = -1, int height = -1);
    // Clears the locked flag of the holder's entry.
    void CacheRelease(const imaging::TQVImageView* image);
    // A different capacity empties the cache; the capacity stays within 1..100.
    void CacheSetSize(int size);
    void CacheClear();
    // From the entry record of a kind-3 entry (no decoding), else from the
    // file's header; nullopt when neither works.
    std::optional<QSize> PictureSize(std::string_view name);

    int capacity() const { return capacity_; }
    int count() const { return static_cast<int>(entries_.size()); }
    bool contains(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::unique_ptr<imaging::TQVImageView> image;
        std::int64_t fileTime = 0; // 0 for archive entries and streams
        std::optional<QRegion> region;
        int regionWidth = 0;
        int regionHeight = 0;
        std::int64_t regionColour = kNoRegion;
        bool locked = false;
        // Replaced by a newer load while still locked: kept until released,
        // so that its holder never points at freed memory.
        bool stale = false;
    };

    std::list<Entry>::iterator find(std::string_view name);
    std::list<Entry>::iterator load(std::string_view name,
                                    std::optional<std::span<const std::uint8_t>> stream);
    bool evictOne();
    // The region CacheGet hands out, built or rebuilt when needed.
    std::optional<QRegion> updateRegion(Entry& entry, std::int64_t colour, int width, int height);

    PictureSource& source_;
    std::list<Entry> entries_; // most recently used first
    int capacity_ = kDefaultCacheSize;
};

// Builds the region of the pixels whose colour is not `transparent` (a
// platform colour; only its low 24 bits count): one rectangle per run of
// such pixels in a row, united block by block.
QRegion RegionFromPicture(const QImage& picture, std::int64_t transparent);

// The process-wide cache over PublicationArchive().
ImageCache& PublicationImageCache();

} // namespace quarvel::container
