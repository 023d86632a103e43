/*
 * Serves decoded pictures by name from a list kept in order of use. CacheGet looks the name up
 * with find, falls back to load, moves the entry to the front and then has updateRegion supply the
 * region. Pictures come through a PictureSource, which tries the archive and the disk, so the list
 * logic knows nothing of either. Locked entries survive eviction, and one whose file has changed
 * lives on as stale until CacheRelease drops it.
 */
#include "container/image_cache.h"

#include "container/entry_names.h"
#include "platform/wait_cursor.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace quarvel::container {

// The two failure codes matter to ImageCache::load: 1 sends it on to the disk file, while 2 means
// the entry exists but is unusable, and no file is tried in its place.
int LoadImageEntry(const Archive& archive, std::string_view name, imaging::TQVImageView& view) {
    const EntryStream stream = OpenEntryStream(archive, name);
    if (stream.code == kStreamNoEntry) {
        return 1;
    }
    if (stream.code != kStreamOk) {
        return 2;
    }
    return view.LoadFromStream(stream.bytes) ? 0 : 2;
}

int ArchivePictureSource::loadEntry(std::string_view name, imaging::TQVImageView& view) {
    return LoadImageEntry(archive_, name, view);
}

bool ArchivePictureSource::loadFile(std::string_view name, imaging::TQVImageView& view) {
    return view.LoadFromFile(archive_.hostPathOf(name));
}

std::int64_t ArchivePictureSource::fileTime(std::string_view name) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(archive_.hostPathOf(name), error);
    if (error) {
        return 0;
    }
    const auto ticks = time.time_since_epoch().count();
    // Zero is reserved for "no such file", so a real time that happens to be 0 is reported as 1.
    return ticks == 0 ? 1 : static_cast<std::int64_t>(ticks);
}

std::optional<QSize> ArchivePictureSource::entryPictureSize(std::string_view name) {
    const Entry* entry = FindEntry(archive_, name);
    if (entry == nullptr || entry->kind != entry_kind::kPicture) {
        return std::nullopt;
    }
    return QSize(entry->width, entry->height);
}

std::optional<QSize> ArchivePictureSource::filePictureSize(std::string_view name) {
    imaging::TQVImageView view;
    if (!view.ReadImageSize(archive_.hostPathOf(name))) {
        return std::nullopt;
    }
    return QSize(view.Params().width, view.Params().height);
}

void ArchivePictureSource::setBusy(bool busy) {
    platform::ShowWaitCursor(busy);
}

// Compares names only: the file time is not checked and the order of use stays as it is, so a name
// reported here may still be reloaded by the next CacheGet.
bool ImageCache::contains(std::string_view name) const {
    for (const auto& entry : entries_) {
        if (!entry.stale && SameName(entry.name, name)) {
            return true;
        }
    }
    return false;
}

std::list<ImageCache::Entry>::iterator ImageCache::find(std::string_view name) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->stale || !SameName(it->name, name)) {
            ++it;
            continue;
        }
        // Archive entries and streams carry time 0 and skip the disk check. A file that has since
        // vanished reports 0, which differs from the stored time, so it counts as changed too.
        if (it->fileTime != 0 && source_.fileTime(name) != it->fileTime) {
            // Changed on disk: loaded again. A locked entry is still on
            // screen; it goes when its holder releases it.
            if (it->locked) {
                it->stale = true;
                ++it;
            } else {
                it = entries_.erase(it);
            }
            continue;
        }
        return it;
    }
    return entries_.end();
}

bool ImageCache::evictOne() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->locked) {
            // A reverse iterator's base() is the element after the one it refers to, so it is
            // advanced once first to make base() name the entry being erased.
            entries_.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

std::list<ImageCache::Entry>::iterator
ImageCache::load(std::string_view name, std::optional<std::span<const std::uint8_t>> stream) {
    const platform::WaitCursor busy(platform::WaitCursor::When::Now,
                                    [this](bool shown) { source_.setBusy(shown); });

    // When every entry is locked nothing can go and the list grows past its capacity: at capacity
    // 1 with one picture locked, the next load makes two.
    if (count() >= capacity_) {
        evictOne();
    }
    // Each round starts with a fresh Entry, so nothing of a failed decode carries over. A further
    // round needs an eviction, which bounds the loop: with three unlocked entries there are at
    // most four attempts.
    for (;;) {
        Entry entry;
        entry.name = std::string(name);
        entry.image = std::make_unique<imaging::TQVImageView>();
        bool loaded = false;
        bool exists = true;
        if (stream) {
            loaded = entry.image->LoadFromStream(*stream);
        } else {
            const int code = source_.loadEntry(name, *entry.image);
            if (code == 1) {
                entry.fileTime = source_.fileTime(name);
                exists = entry.fileTime != 0;
                loaded = exists && source_.loadFile(name, *entry.image);
            } else {
                loaded = code == 0;
            }
        }
        // A picture that loads but has no width or height is treated as a failed load and never
        // enters the list.
        const bool empty = entry.image->ImageWidth() <= 0 || entry.image->ImageHeight() <= 0;
        if (loaded && !empty) {
            entries_.push_front(std::move(entry));
            return entries_.begin();
        }
        // A failed load may be memory running short: make room and try
        // again. A name that is neither an entry nor a file cannot be helped
        // by that, so it does not empty the cache.
        if (!exists || !evictOne()) {
            return entries_.end();
        }
    }
}

ImageCache::Result ImageCache::CacheGet(std::string_view name,
                                        std::optional<std::span<const std::uint8_t>> stream,
                                        bool lock, std::int64_t colour, int width, int height) {
    Result result;
    try {
        auto it = find(name);
        if (it == entries_.end()) {
            it = load(name, stream);
            if (it == entries_.end()) {
                return result;
            }
        }
        // Splicing relinks the list node without moving the Entry, so image pointers handed out
        // earlier stay valid.
        entries_.splice(entries_.begin(), entries_, it);
        Entry& entry = entries_.front();
        // The region comes before the lock flag is set: updateRegion refuses to rebuild a locked
        // entry's region, so locking first would deny this caller a new size or colour.
        result.region = updateRegion(entry, colour, width, height);
        // The lock is a flag and not a count. A later request without `lock` leaves it set, and a
        // single CacheRelease clears it however many callers asked for it.
        if (!entry.locked) {
            entry.locked = lock;
        }
        result.image = entry.image.get();
    } catch (const std::bad_alloc&) {
        result = {}; // no picture: the caller paints its fallback
    }
    return result;
}

std::optional<QRegion> ImageCache::updateRegion(Entry& entry, std::int64_t colour, int width,
                                                int height) {
    const imaging::TQVImageView& image = *entry.image;
    // −1 means the picture's own size, for a region already built as well.
    const int w = width < 0 ? image.ImageWidth() : width;
    const int h = height < 0 ? image.ImageHeight() : height;
    // The sizes compared are the resolved ones, so for a picture 200 wide a request for −1 matches
    // a region built for 200.
    const bool sameRequest = entry.region && entry.regionColour == colour &&
                             entry.regionWidth == w && entry.regionHeight == h;
    // A locked entry that has no region yet may still get one. If it has one for another size or
    // colour, the caller receives the picture without a region.
    if ((entry.locked && entry.region) || colour == kNoRegion || image.BadImage()) {
        // Never rebuilt here: the region in use stays as it is.
        return sameRequest ? entry.region : std::nullopt;
    }
    if (sameRequest) {
        return entry.region;
    }
    entry.region.reset();
    if (w <= 0 || h <= 0) {
        return std::nullopt;
    }
    // The bitmap is used directly only if it already has the requested size. Metafiles and 1-bit
    // bitmaps go through StretchCopy even at their own size.
    const bool ownSize =
        !image.IsMeta() && image.Bitmap().size() == QSize(w, h) && image.Bitmap().depth() != 1;
    std::optional<QImage> picture =
        ownSize ? std::optional(image.Bitmap()) : image.StretchCopy(w, h);
    if (!picture) {
        return std::nullopt;
    }
    entry.region = RegionFromPicture(*picture, colour);
    entry.regionColour = colour;
    entry.regionWidth = w;
    entry.regionHeight = h;
    return entry.region;
}

// Matches by address, so a pointer that belongs to no entry changes nothing. For a stale entry
// this is the moment its picture is freed.
void ImageCache::CacheRelease(const imaging::TQVImageView* image) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->image.get() == image) {
            if (it->stale) {
                entries_.erase(it);
            } else {
                it->locked = false;
            }
            return;
        }
    }
}

void ImageCache::CacheSetSize(int size) {
    if (size == capacity_) {
        return;
    }
    CacheClear();
    // A size of 0 becomes 1 and 500 becomes 100.
    capacity_ = std::clamp(size, kMinCacheSize, kMaxCacheSize);
}

void ImageCache::CacheClear() {
    entries_.clear();
}

std::optional<QSize> ImageCache::PictureSize(std::string_view name) {
    if (auto size = source_.entryPictureSize(name)) {
        return size;
    }
    return source_.filePictureSize(name);
}

QRegion RegionFromPicture(const QImage& picture, std::int64_t transparent) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull()) {
        return {};
    }
    QRgb key;
    if (transparent == kOwnTransparentColour) {
        // Format_RGB32 keeps 0xFF in the top byte, so the key and each pixel are masked to 24 bits
        // before they are compared.
        key = pixels.pixel(0, pixels.height() - 1) & 0xFFFFFF;
    } else {
        // Platform colours hold red in the low byte.
        const auto c = static_cast<std::uint32_t>(transparent);
        // For example 0x0080FF has red 0xFF, green 0x80 and blue 0, which gives the key 0xFF8000.
        key = qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                   static_cast<int>((c >> 16) & 0xFF)) &
              0xFFFFFF;
    }
    constexpr std::size_t kBlock = 2000;
    QRegion region;
    std::vector<QRect> rects;
    rects.reserve(100);
    auto flush = [&] {
        if (!rects.empty()) {
            QRegion block;
            // setRects needs rectangles sorted by row and then column that neither overlap nor
            // touch sideways. The scan guarantees this, as at least one key pixel separates two
            // runs in a row.
            block.setRects(rects.data(), static_cast<int>(rects.size()));
            region = region.united(block);
            rects.clear();
        }
    };
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && (row[x] & 0xFFFFFF) == key) {
                ++x;
            }
            const int start = x;
            while (x < pixels.width() && (row[x] & 0xFFFFFF) != key) {
                ++x;
            }
            if (x > start) {
                // With key K, the row K K A A K A gives a run at x 2 of width 2 and one at x 5 of
                // width 1.
                rects.emplace_back(start, y, x - start, 1);
                if (rects.size() >= kBlock) {
                    flush();
                }
            }
        }
    }
    // Adds the last, partly filled block: of 4500 runs, 4000 were united in the loop and 500 are
    // left for here.
    flush();
    return region;
}

ImageCache& PublicationImageCache() {
    // The cache keeps a reference to the source, so the source is built first and, as statics are
    // destroyed in reverse order, goes last.
    static ArchivePictureSource source(PublicationArchive());
    static ImageCache cache(source);
    return cache;
}

} // namespace quarvel::container
