// The image cache: most-recently-used eviction, locks, capacity, reloading
// changed disk files, retrying after eviction, transparency regions and
// PictureSize; LoadImageEntry and the archive-backed source on a real archive.

#include "container/archive.h"
#include "container/archive_writer.h"
#include "container/image_cache.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quarvel::container {
namespace {

std::vector<std::uint8_t> BmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

// The width and height are what tell these pictures apart in most tests, since calls with the same
// size and default colour give identical bytes.
std::vector<std::uint8_t> SolidBmp(int width, int height, QRgb colour = qRgb(10, 20, 30)) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return BmpBytes(image);
}

// Archive entries and disk files in memory; counts loads and can fail some.
class FakeSource final : public PictureSource {
public:
    struct File {
        std::vector<std::uint8_t> bytes;
        // Starts at 1, not 0, because fileTime answers 0 for a name it does not know.
        std::int64_t time = 1;
    };
    std::map<std::string, std::vector<std::uint8_t>> entries;
    std::map<std::string, File> files;
    std::map<std::string, QSize> records; // kind-3 entry sizes
    // How many more loadEntry calls for a name fail before its bytes are tried. Names never set
    // here count as zero.
    std::map<std::string, int> failuresLeft;
    // Counts attempts, not successes: loadEntry adds one once the name is found, even if it then
    // fails, and loadFile adds one for a missing file too. The size queries leave it alone.
    int loads = 0;

    // The codes are 0 for a loaded picture, 1 for no such entry and 2 for an entry that could not
    // be read. They match what LoadImageEntry returns in the archive test below, and the cache
    // retries on 2.
    int loadEntry(std::string_view name, imaging::TQVImageView& view) override {
        // The lookup is exact about case, unlike the cache, so a request for "a" can only succeed
        // when the cache already holds "A".
        const auto it = entries.find(std::string(name));
        if (it == entries.end()) {
            return 1;
        }
        ++loads;
        if (failuresLeft[it->first] > 0) {
            --failuresLeft[it->first];
            return 2;
        }
        return view.LoadFromStream(it->second) ? 0 : 2;
    }
    bool loadFile(std::string_view name, imaging::TQVImageView& view) override {
        const auto it = files.find(std::string(name));
        ++loads;
        return it != files.end() && view.LoadFromStream(it->second.bytes);
    }
    std::int64_t fileTime(std::string_view name) override {
        const auto it = files.find(std::string(name));
        return it == files.end() ? 0 : it->second.time;
    }
    std::optional<QSize> entryPictureSize(std::string_view name) override {
        const auto it = records.find(std::string(name));
        return it == records.end() ? std::nullopt : std::optional(it->second);
    }
    // Decodes into a temporary view without touching the load counter, so a test can still use
    // that counter for real picture loads alone.
    std::optional<QSize> filePictureSize(std::string_view name) override {
        imaging::TQVImageView view;
        const auto it = files.find(std::string(name));
        if (it == files.end() || !view.LoadFromStream(it->second.bytes)) {
            return std::nullopt;
        }
        return QSize(view.ImageWidth(), view.ImageHeight());
    }
};

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            source.entries[name] = SolidBmp(3, 2);
        }
    }
    // Passes no stream, so the picture has to come from the cache or from the source.
    ImageCache::Result get(std::string_view name, bool lock = false) {
        return cache.CacheGet(name, std::nullopt, lock);
    }

    FakeSource source;
    // Must stay below source: members are built in order and destroyed in reverse, so the source
    // outlives the cache that refers to it.
    ImageCache cache{source};
};

TEST_F(ImageCacheTest, EvictsTheLeastRecentlyUsedUnlockedEntry) {
    cache.CacheSetSize(2);
    ASSERT_NE(get("A").image, nullptr);
    get("B");
    get("a"); // names compare without regard to case; A is now the most recent
    get("C");
    EXPECT_TRUE(cache.contains("A"));
    EXPECT_FALSE(cache.contains("B"));
    EXPECT_TRUE(cache.contains("C"));
    // The hit on A is proved by an unchanged counter. Its image alone would prove nothing, as a
    // reload would also return one.
    const int loads = source.loads;
    get("A");
    EXPECT_EQ(source.loads, loads); // served from the cache
}

TEST_F(ImageCacheTest, LockedEntriesAreNeverEvicted) {
    cache.CacheSetSize(2);
    auto* a = get("A", true).image;
    get("B", true);
    get("C"); // nothing can go: the cache grows past its capacity
    EXPECT_EQ(cache.count(), 3);
    // Release takes the picture pointer, not the name. A is now the least recently used entry and
    // unlocked, so the next insertion drops it.
    cache.CacheRelease(a);
    get("D");
    EXPECT_FALSE(cache.contains("A"));
    EXPECT_TRUE(cache.contains("B"));
    get("B", false); // asking again without the lock keeps the lock
    get("E");
    get("A");
    EXPECT_TRUE(cache.contains("B"));
}

TEST_F(ImageCacheTest, CapacityStaysWithinOneAndAHundred) {
    struct Case {
        int asked, capacity;
    };
    // The case 7 must stay last, because the step after the loop relies on the capacity already
    // being 7.
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{500, 100}, Case{30, 30}, Case{7, 7}}) {
        cache.CacheSetSize(c.asked);
        EXPECT_EQ(cache.capacity(), c.capacity) << c.asked;
    }
    get("A");
    cache.CacheSetSize(7); // unchanged: the entries stay
    EXPECT_EQ(cache.count(), 1);
    // A different capacity empties the cache even when it grows: going from 7 to 8 leaves no
    // entries.
    cache.CacheSetSize(8);
    EXPECT_EQ(cache.count(), 0);
    get("A");
    cache.CacheClear();
    EXPECT_EQ(cache.count(), 0);
}

TEST_F(ImageCacheTest, ChangedDiskFilesAreLoadedAgain) {
    source.files["pic.bmp"] = {SolidBmp(4, 4), 100};
    auto first = get("pic.bmp");
    ASSERT_NE(first.image, nullptr);
    EXPECT_EQ(first.image->ImageWidth(), 4);
    get("pic.bmp");
    // Still one load after two requests. The name is not an archive entry, so loadEntry returns
    // before counting and only the single loadFile call shows.
    EXPECT_EQ(source.loads, 1);
    // Same name, later time. The new width of 6 shows that the bytes were read again and not just
    // the time.
    source.files["pic.bmp"] = {SolidBmp(6, 5), 200};
    auto second = get("pic.bmp");
    ASSERT_NE(second.image, nullptr);
    EXPECT_EQ(second.image->ImageWidth(), 6);
    // Nobody holds the old picture, so the new one takes its place instead of standing beside it.
    EXPECT_EQ(cache.count(), 1);
}

TEST_F(ImageCacheTest, AChangedFileOnScreenStaysValidUntilReleased) {
    source.files["wall.bmp"] = {SolidBmp(4, 4), 100};
    imaging::TQVImageView* shown = get("wall.bmp", true).image;
    ASSERT_NE(shown, nullptr);
    source.files["wall.bmp"] = {SolidBmp(8, 2), 200};
    // The lock on the old picture forbids freeing it, so the reload goes into a second entry under
    // the same name.
    imaging::TQVImageView* fresh = get("wall.bmp").image;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, shown);
    EXPECT_EQ(fresh->ImageWidth(), 8);
    EXPECT_EQ(shown->ImageWidth(), 4); // the old picture is still there for its holder
    EXPECT_EQ(cache.count(), 2);
    // The outdated entry is dropped as soon as its holder lets go, without waiting for capacity to
    // run out.
    cache.CacheRelease(shown);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(get("wall.bmp").image, fresh);
}

TEST_F(ImageCacheTest, FailedLoadsEvictAndRetry) {
    // Room for ten entries keeps ordinary eviction out of this test, so whatever disappears was
    // given up by a failed load.
    cache.CacheSetSize(10);
    get("A");
    get("B", true);
    get("C");
    source.entries["X"] = SolidBmp(2, 2);
    // Each failure costs one unlocked entry before the next try: the first takes A, the second
    // takes C, and the third attempt succeeds.
    source.failuresLeft["X"] = 2; // as when memory runs short twice
    EXPECT_NE(get("X").image, nullptr);
    EXPECT_FALSE(cache.contains("A")); // the two least recent unlocked entries went
    EXPECT_FALSE(cache.contains("C"));
    EXPECT_TRUE(cache.contains("B"));

    // Too short for a bitmap header, so each retry fails and the cache gives up its unlocked
    // entries, D among them, before returning null.
    source.entries["broken"] = {'B', 'M', 0, 0}; // never loads
    get("D");
    EXPECT_EQ(get("broken").image, nullptr);
    EXPECT_FALSE(cache.contains("D"));
    EXPECT_TRUE(cache.contains("B")); // locked

    get("E");
    EXPECT_EQ(get("no such picture").image, nullptr);
    EXPECT_TRUE(cache.contains("E")); // a missing name empties nothing
}

TEST_F(ImageCacheTest, StreamsAreLoadedByContent) {
    const auto bytes = SolidBmp(5, 1);
    // The source knows no such name, so the picture can only come from the span, and the ".gif"
    // ending must not choose the decoder.
    auto result = cache.CacheGet("from a stream.gif", std::span<const std::uint8_t>(bytes), false);
    ASSERT_NE(result.image, nullptr);
    EXPECT_EQ(result.image->ImageWidth(), 5);
}

// A 4 × 3 picture: red background (bottom-left is red), a blue cross.
QImage CrossPicture() {
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(qRgb(255, 0, 0));
    for (int x = 0; x < 4; ++x) {
        image.setPixel(x, 1, qRgb(0, 0, 255));
    }
    // Row 1 is blue already, so these two pixels complete column 1. That makes six blue and six
    // red pixels.
    image.setPixel(1, 0, qRgb(0, 0, 255));
    image.setPixel(1, 2, qRgb(0, 0, 255));
    return image;
}

TEST_F(ImageCacheTest, RegionsFollowColourAndSize) {
    source.entries["cross"] = BmpBytes(CrossPicture());
    // The region covers the pixels that remain visible, so with red transparent it is exactly the
    // blue cross.
    const QRegion cross = QRegion(1, 0, 1, 3) + QRegion(0, 1, 4, 1);

    struct Case {
        const char* name;
        std::int64_t colour;
        int width, height;
        std::optional<QRegion> expected;
    };
    // This is the reverse of QRgb order, where qRgb(0, 0, 255) keeps blue in the lowest byte.
    const std::int64_t blue = 0xFF0000; // platform colour: blue in the third byte
    // The own transparent colour is that of the bottom-left pixel, here red. Doubling 4 x 3 to 8 x
    // 6 moves column 1 to x 2..3 and row 1 to y 2..3, which gives the resampled rectangles.
    const Case cases[] = {
        {"none asked", kNoRegion, -1, -1, std::nullopt},
        {"own transparent colour", kOwnTransparentColour, -1, -1, cross},
        {"explicit blue", blue, -1, -1, QRegion(0, 0, 4, 3) - cross},
        {"high bits ignored", blue | 0x1000000, -1, -1, QRegion(0, 0, 4, 3) - cross},
        {"resampled", kOwnTransparentColour, 8, 6, QRegion(2, 0, 2, 6) + QRegion(0, 2, 8, 2)},
        {"back at own size", kOwnTransparentColour, 4, 3, cross},
    };
    // The cases share one unlocked entry, so each call must replace the region left by the one
    // before. The last case checks that a resampled region does not linger.
    for (const auto& c : cases) {
        const auto result =
            cache.CacheGet("cross", std::nullopt, false, c.colour, c.width, c.height);
        ASSERT_NE(result.image, nullptr) << c.name;
        ASSERT_EQ(result.region.has_value(), c.expected.has_value()) << c.name;
        if (c.expected) {
            EXPECT_TRUE((*result.region ^ *c.expected).isEmpty()) << c.name; // the same pixels
        }
    }
}

TEST_F(ImageCacheTest, OneBitPicturesGetRegionsToo) {
    QImage mono(8, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The fill value is an index into the colour table, not a colour. The two pixels set to 0
    // below are the only black ones, and so the only ones left in the region.
    mono.fill(1); // white
    mono.setPixel(2, 0, 0);
    mono.setPixel(3, 0, 0);
    source.entries["mono"] = BmpBytes(mono);
    const auto result = cache.CacheGet("mono", std::nullopt, false, 0xFFFFFF); // white is clear
    ASSERT_NE(result.image, nullptr);
    // Makes sure the picture really stayed at one bit per pixel, otherwise the region check would
    // exercise another format.
    ASSERT_EQ(result.image->Bitmap().depth(), 1);
    ASSERT_TRUE(result.region.has_value());
    EXPECT_TRUE((*result.region ^ QRegion(2, 0, 2, 1)).isEmpty());
}

TEST_F(ImageCacheTest, LockedRegionsAreNotRebuilt) {
    source.entries["cross"] = BmpBytes(CrossPicture());
    // The lock means that a holder may be using this region, so later calls must not alter it.
    const auto first = cache.CacheGet("cross", std::nullopt, true, kOwnTransparentColour);
    ASSERT_TRUE(first.region.has_value());
    // A different colour would need a new region. The call still succeeds but returns none, while
    // the next request, with the original colour, gets the stored one.
    const auto other = cache.CacheGet("cross", std::nullopt, false, 0xFF0000);
    EXPECT_FALSE(other.region.has_value());
    const auto again = cache.CacheGet("cross", std::nullopt, false, kOwnTransparentColour);
    EXPECT_EQ(again.region, first.region);
}

TEST_F(ImageCacheTest, PictureSizeUsesTheRecordBeforeTheFile) {
    // No bytes exist under this name, so the size can only come from the record.
    source.records["C:\\ART\\LOGO.BMP"] = QSize(640, 480);
    source.files["disk.bmp"] = {SolidBmp(7, 9), 5};
    EXPECT_EQ(cache.PictureSize("C:\\ART\\LOGO.BMP"), QSize(640, 480));
    EXPECT_EQ(source.loads, 0);
    EXPECT_EQ(cache.PictureSize("disk.bmp"), QSize(7, 9));
    EXPECT_EQ(cache.PictureSize("nowhere.bmp"), std::nullopt);
}

TEST(LoadImageEntry, ReadsPicturesFromTheArchive) {
    ArchiveWriter writer;
    writer.add({"C:\\PICS\\LOGO.GIF", entry_kind::kPicture, SolidBmp(3, 3), true, 3, 3});
    // The entry exists but ends long before a full bitmap header, which separates code 2 from the
    // missing name's code 1.
    writer.add({"BROKEN.BMP", entry_kind::kPicture, {'B', 'M', 1, 2, 3}, false, 1, 1});
    const auto bytes = writer.finish({});
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, bytes), kArchiveOk);

    struct Case {
        const char* name;
        int code;
    };
    for (const Case c :
         {Case{"c:\\pics\\logo.gif", 0}, Case{"BROKEN.BMP", 2}, Case{"MISSING.BMP", 1}}) {
        imaging::TQVImageView view;
        EXPECT_EQ(LoadImageEntry(archive, c.name, view), c.code) << c.name;
        // A new view does not count as bad, so a missing entry leaves nothing to check here.
        if (c.code != 1) {
            EXPECT_EQ(view.BadImage(), c.code == 2) << c.name; // untouched when there is no entry
        }
    }

    // The archive-backed cache: a BMP stored under a ".gif" name is read by
    // its content, and its record gives the size without decoding.
    ArchivePictureSource source(archive);
    ImageCache cache(source);
    const auto result = cache.CacheGet("C:\\PICS\\LOGO.GIF", std::nullopt, false);
    ASSERT_NE(result.image, nullptr);
    EXPECT_FALSE(result.image->BadImage());
    EXPECT_EQ(cache.PictureSize("c:\\pics\\logo.gif"), QSize(3, 3));
}

} // namespace
} // namespace quarvel::container
