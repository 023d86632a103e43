// Loading a publication from an archive, with its wallpaper from an entry.
#include "container/archive.h"
#include "container/archive_writer.h"
#include "container/image_cache.h"
#include "pages/archive_pictures.h"
#include "pages/picture_source.h"
#include "pages/publication_assembler.h"
#include "platform/byte_writer.h"

#include <QPainter>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace quarvel::pages {
namespace {

// A 2 x 1 BMP, 24 bits, bottom-up: a blue pixel then a yellow one.
std::vector<std::uint8_t> TwoPixelBmp() {
    // BMP rows are padded to a multiple of four bytes: two pixels of three bytes make 6, padded to
    // 8. With headers of 14 and 40 bytes the file is 62 bytes long.
    platform::ByteWriter w;
    w.append(std::string_view("BM")); // signature
    w.u32le(14 + 40 + 8);             // file size
    w.u32le(0);                       // reserved
    w.u32le(14 + 40);                 // offset of the pixels
    w.u32le(40);                      // info header size
    w.i32le(2);                       // width
    w.i32le(1);                       // height (bottom-up)
    w.u16le(1);                       // planes
    w.u16le(24);                      // bits per pixel
    w.u32le(0);                       // no compression
    w.u32le(8);                       // image size
    // The format stores resolution in pixels per metre: 2835 times 0.0254 is about 72 per inch.
    w.i32le(2835);                    // 72 dpi
    w.i32le(2835);
    w.u32le(0); // colours used
    w.u32le(0); // important colours
    // Row: blue (B G R), yellow, two bytes of padding.
    for (std::uint8_t b : {0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}) {
        w.u8(b);
    }
    return w.take();
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Owns everything a load writes to. The target points at the sibling members and its callback
// captures this object, so a copied or moved instance would still refer to the old one.
struct Loaded {
    TQVPageList pages;
    pubdef::PublicationSettings settings = pubdef::DefaultPublicationSettings(0);
    pubdef::LanguageStrings language;
    PublicationTarget target;
    Loaded() {
        target.pages = &pages;
        target.settings = &settings;
        target.language = &language;
        // Takes the place of a real window: the size asked for by the load goes straight to the
        // page list.
        target.sizeWindow = [this](int w, int h) { pages.resize(w, h); };
    }
};

TEST(ArchivePublication, StoredAndCompressedDefinitionsWithAnEntryWallpaper) {
    const std::string definition =
        "TITLE=Archive\r\nSCREENWIDTH=6\r\nSCREENHEIGHT=3\r\n"
        "NewPage=Tiles\r\nPAGESTYLE=2\r\nPAGEWALLPAPER=c:\\pics\\tile.bmp";
    // The first pass stores both entries as they are, the second compresses them; the results must
    // be the same.
    for (int variant = 0; variant < 2; ++variant) {
        const bool compress = variant == 1;
        container::ArchiveWriter writer(Bytes("runtime image"));
        ASSERT_TRUE(writer.add(
            {"RUNTIME.PUB", container::entry_kind::kDefinition, Bytes(definition), compress}));
        // The entry name is in capitals while the definition asks for the same path in small
        // letters, so the wallpaper is found only if the lookup ignores case.
        ASSERT_TRUE(writer.add({"C:\\PICS\\TILE.BMP", container::entry_kind::kPicture,
                                TwoPixelBmp(), compress, 2, 1}));
        const std::vector<std::uint8_t> file = writer.finish({});
        // Declared before the archive, so the directory is removed after the archive object is
        // gone.
        QTemporaryDir dir;
        const std::filesystem::path path =
            std::filesystem::path(dir.path().toStdString()) / "t.exe";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the archive is opened from it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

        container::Archive archive;
        ASSERT_EQ(container::OpenArchive(archive, path), container::kArchiveOk);
        container::ArchivePictureSource pictures(archive);
        // The cache draws on the picture source, which draws on the archive. Keep this order of
        // declaration, since destruction runs backwards and each must outlive its user.
        container::ImageCache cache(pictures);
        InstallCachePictures(cache);
        Loaded loaded;
        ASSERT_EQ(LoadPublicationFromArchive(archive, "runtime.pub", loaded.target), 0);
        EXPECT_EQ(loaded.settings.title, "Archive");
        // The definition names one page, yet two are counted: page 0 exists beside it, so "Tiles"
        // has index 1.
        ASSERT_EQ(loaded.pages.PageCount(), 2);
        TQuarvelBackground* background = loaded.pages.Page(1)->Background();
        QImage image(6, 3, QImage::Format_RGB32);
        QPainter painter(&image);
        background->PaintBackground(painter);
        painter.end();
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                // The tile is two pixels wide and one high, so the colour depends on the parity of
                // x alone and every row is alike.
                const QRgb want = x % 2 == 0 ? qRgb(0, 0, 255) : qRgb(255, 255, 0);
                EXPECT_EQ(image.pixel(x, y), want) << variant << " " << x << "," << y;
            }
        }
        EXPECT_EQ(LoadPublicationFromArchive(archive, "MISSING.PUB", loaded.target), 100);
        // The installed loader outlives this scope, so it is reset while the cache it uses still
        // exists.
        SetPictureLoader({});
        container::CloseArchive(archive, false);
    }
}

} // namespace
} // namespace quarvel::pages
