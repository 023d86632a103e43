/*
 * Runs fonts and cursors from a publication's archive through extraction, loading and clean-up on
 * a real temporary folder. The fixture builds an archive in memory, opens it and attaches the font
 * clean-up to its closing. Fonts stay on disk until CloseArchive, whereas a cursor's extracted
 * copy must be gone as soon as the load returns. Each test calls open() before it uses the
 * archive.
 */
#include "container/archive.h"
#include "container/archive_writer.h"
#include "container/cursors.h"
#include "container/fonts.h"
#include "gui_app.h"
#include "platform/byte_writer.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace quarvel::container;
namespace fs = std::filesystem;

// A file that cannot be opened yields an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A 2 by 2 cursor file with its hot spot at (1, 0).
std::vector<std::uint8_t> SmallCursor() {
    quarvel::platform::ByteWriter w;
    w.u16le(0);
    w.u16le(2); // cursor
    w.u16le(1);
    w.u8(2);
    w.u8(2);
    w.u8(0);
    w.u8(0);
    w.u16le(1); // hot spot x
    w.u16le(0); // hot spot y
    // The picture's size is 64 bytes: a 40-byte header, four pixels of 4 bytes and two mask rows
    // of 4 bytes.
    w.u32le(40 + 16 + 8);
    // The picture starts right after the 6-byte file header and the single 16-byte directory
    // entry.
    w.u32le(22);
    w.u32le(40);
    w.i32le(2);
    // The height counts colour and mask rows together, so a picture 2 high says 4.
    w.i32le(4);
    w.u16le(1);
    w.u16le(32);
    // The fields so far fill 16 bytes of the picture header; six zero words bring it to the 40 it
    // declares.
    for (int i = 0; i < 6; ++i) {
        w.u32le(0);
    }
    for (int i = 0; i < 4; ++i) {
        // Written low byte first, this gives blue 255, green 0, red 0, alpha 255.
        w.u32le(0xFF0000FF); // opaque blue
    }
    w.u32le(0); // mask rows, padded to 4 bytes
    w.u32le(0);
    return w.take();
}

class PublicationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        quarvel::test::GuiApp();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid folder.
        ASSERT_TRUE(folder_.isValid());
        extraction_ = fs::path(folder_.path().toStdString());
    }

    // A failed ASSERT in here leaves only this helper; the calling test goes on with whatever
    // state was reached.
    void open(const std::vector<EntryToWrite>& entries) {
        ArchiveWriter writer;
        for (const EntryToWrite& entry : entries) {
            ASSERT_TRUE(writer.add(entry));
        }
        const auto bytes = writer.finish(DirectoryHeader{});
        ASSERT_EQ(OpenArchiveFromMemory(archive_, bytes), kArchiveOk);
        archive_.setExtractionFolder(extraction_);
        archive_.setExtractOp(4); // no deletion at exit: fonts go anyway
        CleanupHooks hooks;
        AddFontCleanup(hooks, fonts_);
        archive_.setCleanupHooks(std::move(hooks));
    }

    QTemporaryDir folder_;
    fs::path extraction_;
    Archive archive_;
    InstalledFonts fonts_;
};

TEST_F(PublicationFiles, FontsAreInstalledForTheRunAndRemovedAtExit) {
    const fs::path system = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    // The test needs a font file that Qt can really load, so it is skipped on machines without
    // this one.
    if (!fs::exists(system)) {
        GTEST_SKIP() << "no Liberation font installed";
    }
    open({{"C:\\FONTS\\LIBSANS.TTF", entry_kind::kFont, ReadFile(system)},
          {"C:\\FONTS\\BROKEN.TTF", entry_kind::kFont, {'n', 'o', 't', ' ', 'a', ' ', 'f'}},
          {"C:\\DOCS\\README.TXT", 0, {'h', 'i'}}});

    // Of three entries one counts: BROKEN.TTF is marked as a font but its bytes are not one, and
    // README.TXT has no font kind.
    EXPECT_EQ(InstallFonts(archive_, fonts_), 1);
    EXPECT_EQ(fonts_.count(), 1u);
    EXPECT_TRUE(fs::exists(extraction_ / "LIBSANS.TTF"));
    EXPECT_FALSE(fs::exists(extraction_ / "README.TXT")); // only fonts are extracted

    CloseArchive(archive_, true);
    EXPECT_EQ(fonts_.count(), 0u);
    EXPECT_FALSE(fs::exists(extraction_ / "LIBSANS.TTF"));
    // The broken font was never installed, yet no copy of it may stay behind.
    EXPECT_FALSE(fs::exists(extraction_ / "BROKEN.TTF"));
}

TEST_F(PublicationFiles, ACursorIsLoadedAndItsExtractedCopyDeletedAtOnce) {
    open({{"C:\\CURSORS\\HAND.CUR", 0, SmallCursor()}, {"C:\\CURSORS\\BAD.CUR", 0, {1, 2, 3}}});
    CursorSlots cursorSlots;

    // The entry was stored as "C:\\CURSORS\\HAND.CUR"; the look-up ignores case and takes either
    // kind of slash.
    ASSERT_TRUE(LoadCursorEntry(archive_, "c:/cursors/hand.cur", kHotspotCursorSlot, cursorSlots));
    const auto cursor = cursorSlots.get(kHotspotCursorSlot);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(1, 0));
    EXPECT_EQ(cursor->pixmap().size(), QSize(2, 2));
    EXPECT_FALSE(fs::exists(extraction_ / "HAND.CUR"));

    // A failed load empties the slot; the copy goes all the same.
    cursorSlots.set(kAppCursorSlot, QCursor(Qt::ArrowCursor));
    // The slot held an arrow before this call, so finding it empty afterwards proves that the
    // failed load cleared it.
    EXPECT_FALSE(LoadCursorEntry(archive_, "C:\\CURSORS\\BAD.CUR", kAppCursorSlot, cursorSlots));
    EXPECT_FALSE(cursorSlots.get(kAppCursorSlot).has_value());
    EXPECT_FALSE(fs::exists(extraction_ / "BAD.CUR"));
    EXPECT_FALSE(LoadCursorEntry(archive_, "C:\\CURSORS\\NONE.CUR", kAppCursorSlot, cursorSlots));

    // Slots outside the table hold nothing.
    cursorSlots.set(99, QCursor(Qt::ArrowCursor));
    EXPECT_FALSE(cursorSlots.get(99).has_value());
    EXPECT_FALSE(cursorSlots.get(-1).has_value());
}

} // namespace
