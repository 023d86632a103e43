// A small publication loaded into real pages and objects, shown page by page
// with snapshots written; every snapshot pixel is compared with what the
// drawing rules give (backgrounds, gradient steps, pattern bits, outline and
// frame colours), not with earlier output.
#include "objects/fill_patterns.h"
#include "objects/quarvel_obj.h"
#include "objects/tab_order.h"
#include "pages/background_fill.h"
#include "pages/page_show.h"
#include "pages/picture_source.h"
#include "pages/publication_assembler.h"
#include "pages/snapshot.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quarvel::pages {
namespace {

// CR LF lines of KEY=value, read from top to bottom: each object belongs to the page line before
// it, and its coordinates count from its parent. Colours are numbers with red in the lowest byte,
// so 255 is red, 65280 green and 16711680 blue; a leading $ marks hexadecimal, as in $FF0000, the
// same blue.
const char* const kPublication =
    "TITLE=Shapes\r\n"
    "SCREENWIDTH=64\r\n"
    "SCREENHEIGHT=48\r\n"
    "L_OK=OK\r\n"
    "MasterPage\r\n"
    // Master: 8 x 8 checkerboard, transparent, blue ink, no outline.
    "ObjectType=5\r\nNAME=badge\r\nX=0\r\nY=0\r\nW=8\r\nH=8\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16711680\r\nFILLPATTERN=3\r\nFILLMODE=Yes\r\n"
    "NewPage=Solid\r\nPAGECOLOR=255\r\n"
    // A green box with a black one-pixel outline.
    "ObjectType=5\r\nX=10\r\nY=10\r\nW=20\r\nH=12\r\nLINECOLOR=0\r\nFILLCOLOR=65280\r\n"
    // A white box in a sunken blue frame two pixels wide.
    "ObjectType=5\r\nX=34\r\nY=10\r\nW=20\r\nH=12\r\nLINECOLOR=$FF0000\r\nLINEWIDTH=2\r\n"
    "LINESTYLE=6\r\nFILLCOLOR=16777215\r\n"
    "NewPage=Grad\r\nPAGESTYLE=1\r\nPAGEGRADIENT1=0\r\nPAGEGRADIENT2=16711680\r\n"
    "SHOWMASTERPAGE=No\r\n"
    // A group in a group holding a pattern-5 box, opaque, black ink.
    "ObjectType=20\r\nX=20\r\nY=20\r\nW=40\r\nH=26\r\nGroupBegin\r\n"
    "ObjectType=20\r\nX=5\r\nY=5\r\nW=20\r\nH=20\r\nGroupBegin\r\n"
    "ObjectType=5\r\nX=1\r\nY=1\r\nW=6\r\nH=6\r\nLINEWIDTH=0\r\nFILLCOLOR=0\r\nFILLPATTERN=5\r\n"
    "GroupEnd\r\nGroupEnd\r\n"
    "NewPage=Wall\r\nPAGESTYLE=2\r\nPAGEWALLPAPER=tile.bmp\r\n"
    "NewPage=Solid"; // a second page of that name, no CR LF at the end

// Six different colours on unequal sides, so a wallpaper that is shifted or has x and y swapped
// gives wrong pixels. Pixel (2, 1), for example, is (110, 150, 200).
QImage Tile() {
    QImage tile(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            tile.setPixel(x, y, qRgb(40 * x + 30, 90 * y + 60, 200));
        }
    }
    return tile;
}

// Ink where the pattern bit is not white; elsewhere the pixel below shows through because the
// badge is transparent. The badge starts at (0, 0), so page coordinates serve as pattern
// coordinates.
QRgb MasterBadge(int x, int y, QRgb beneath) {
    if (x < 8 && y < 8 && !objects::PatternIsWhiteAt(objects::FillPatternRows(3), x, y)) {
        return qRgb(0, 0, 255);
    }
    return beneath;
}

QRgb SolidPage(int x, int y) {
    QRgb p = qRgb(255, 0, 0);
    if (x >= 10 && x < 30 && y >= 10 && y < 22) {
        // X=10 and W=20 cover columns 10 to 29, Y=10 and H=12 rows 10 to 21; the one-pixel outline
        // lies inside these bounds.
        const bool edge = x == 10 || x == 29 || y == 10 || y == 21;
        p = edge ? qRgb(0, 0, 0) : qRgb(0, 255, 0);
    }
    if (x >= 34 && x < 54 && y >= 10 && y < 22) {
        const int lx = x - 34, ly = y - 10;
        p = qRgb(255, 255, 255);
        // Ring 0 is the frame's outer line, from (0, 0) to (19, 11), ring 1 the inner, from (1, 1)
        // to (18, 10). Pixels inside both keep the white fill.
        for (int ring = 1; ring >= 0; --ring) {
            const int l = ring, t = ring, r = 19 - ring, b = 11 - ring;
            if (lx < l || ly < t || lx > r || ly > b) {
                continue;
            }
            // Bottom and right are tested first, so they win the shared corners: on the outer ring
            // (0, 11) and (19, 0) are white, and only the corner (0, 0) is blue.
            if (ly == b || lx == r) {
                p = qRgb(255, 255, 255); // sunken: white bottom and right
            } else if (lx == l || ly == t) {
                p = qRgb(0, 0, 255); // the line colour top and left
            }
        }
    }
    return MasterBadge(x, y, p);
}

QRgb GradPage(int x, int y) {
    QRgb p = GradientStripColor(Qt::black, QColor(0, 0, 255), 48, y).rgb();
    const int bx = x - 26, by = y - 26; // the box sits at 20 + 5 + 1
    // The pattern is looked up at the page's x and y, not at bx and by: the nested groups shift
    // the box, but its pattern stays aligned to the page. The box's first pixel uses (26, 26).
    if (bx >= 0 && bx < 6 && by >= 0 && by < 6 &&
        !objects::PatternIsWhiteAt(objects::FillPatternRows(5), x, y)) {
        p = qRgb(0, 0, 0);
    } else if (bx >= 0 && bx < 6 && by >= 0 && by < 6) {
        p = qRgb(255, 255, 255);
    }
    return p; // no master page here
}

QRgb WallPage(int x, int y) {
    static const QImage tile = Tile();
    // Tiles repeat from the page's top left corner: (10, 5) takes tile pixel (1, 1).
    return MasterBadge(x, y, tile.pixel(x % 3, y % 2));
}

TEST(PublicationSnapshots, PagesRenderByTheRules) {
    // The loader is shared state outside the test, so it is set before the publication names
    // tile.bmp and emptied again at the end.
    SetPictureLoader(
        [](const std::string& name) { return name == "tile.bmp" ? Tile() : QImage(); });
    TQVPageList pages;
    pubdef::PublicationSettings settings = pubdef::DefaultPublicationSettings(0);
    pubdef::LanguageStrings language;
    PublicationTarget target;
    target.pages = &pages;
    target.settings = &settings;
    target.language = &language;
    target.sizeWindow = [&](int w, int h) { pages.resize(w, h); };
    std::string error;
    target.showError = [&](const std::string& m, int) { error = m; };

    const std::string text = kPublication;
    pubdef::MemoryTextSource source(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    ASSERT_TRUE(LoadPublicationInto(source, target)) << error;
    EXPECT_EQ(settings.title, "Shapes");
    EXPECT_EQ(language[pubdef::L_OK], "OK");
    // The master page at index 0 and four NewPage lines. The second Solid gets a number, which
    // keeps the captions distinct.
    ASSERT_EQ(pages.PageCount(), 5);
    EXPECT_EQ(pages.Page(4)->Caption(), "Solid1");
    pages.show();

    QTemporaryDir dir;
    SnapshotWriter writer(dir.path());
    for (int index : {1, 2, 3}) {
        // The writer runs from inside ShowPage, through its callback, so the picture is taken as
        // part of showing the page.
        ASSERT_TRUE(ShowPage(pages, index, [&](int i) { writer.write(pages, i); }));
    }
    struct Expect {
        const char* file;
        std::function<QRgb(int, int)> pixel;
    };
    const Expect expected[] = {
        {"001-Solid.png", SolidPage},
        {"002-Grad.png", GradPage},
        {"003-Wall.png", WallPage},
    };
    for (const Expect& e : expected) {
        const QImage shot(QDir(dir.path()).filePath(e.file));
        ASSERT_FALSE(shot.isNull()) << e.file;
        ASSERT_EQ(shot.size(), QSize(64, 48)) << e.file;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Alpha is forced to opaque on both sides, so only the colour counts.
                ASSERT_EQ(shot.pixel(x, y) | 0xFF000000u, e.pixel(x, y) | 0xFF000000u)
                    << e.file << " at " << x << "," << y;
            }
        }
    }
    SetPictureLoader({});
}

TEST(PublicationSnapshots, TabOrderAndContextRules) {
    TQVPageList pages;
    PublicationTarget target;
    // Only pages is filled in: loading has to cope without settings, language strings or
    // callbacks.
    target.pages = &pages;
    const std::string text = "ObjectType=5\r\nNAME=orphan\r\n" // before any page: not created
                             "NewPage=A\r\n"
                             "ObjectType=3\r\nNAME=second\r\nTABORDER=2\r\n"
                             "ObjectType=3\r\nNAME=first\r\nTABORDER=1\r\nTEXT=\r\n"
                             "ObjectType=5\r\nNAME=box\r\nTEXT=ignored\r\nVISIBLE=No\r\n";
    pubdef::MemoryTextSource source(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    ASSERT_TRUE(LoadPublicationInto(source, target));
    ASSERT_EQ(pages.PageCount(), 2);
    QWidget* background = pages.Page(1)->Background();
    // A name before :: is looked up among namespaces and types only, so objects::TQuarvelObj still
    // finds the namespace despite this variable.
    std::vector<objects::TQuarvelObj*> objects;
    for (QObject* child : background->children()) {
        objects.push_back(dynamic_cast<objects::TQuarvelObj*>(child));
    }
    ASSERT_EQ(objects.size(), 3u);
    // Children keep the order of the text; TABORDER= does not move them.
    EXPECT_EQ(objects[0]->Name(), "second");
    EXPECT_EQ(objects[1]->Name(), "first");
    // Once they take the focus, the keyboard order follows TABORDER=.
    objects[0]->setFocusPolicy(Qt::TabFocus);
    objects[1]->setFocusPolicy(Qt::TabFocus);
    EXPECT_EQ(objects::TabOrderSequence(background),
              (std::vector<objects::TQuarvelObj*>{objects[1], objects[0]}));
    EXPECT_EQ(objects::NextInTabOrder(background, objects[1], true), objects[0]);
    EXPECT_EQ(objects::NextInTabOrder(background, objects[0], true), objects[1]); // wraps
    // With no starting object, going backwards begins at the last one.
    EXPECT_EQ(objects::NextInTabOrder(background, nullptr, false), objects[0]);
    EXPECT_EQ(objects[1]->Txt(), ""); // an empty TEXT= is ignored
    EXPECT_EQ(objects[2]->Txt(), ""); // rectangles take no text
    EXPECT_FALSE(objects[2]->VisibleState());
    EXPECT_TRUE(pages.Page(0)->Background()->children().isEmpty());
    EXPECT_FALSE(target.usesPagePalettes);

    // Loading again into the same target adds to the pages already there, so P becomes page 2.
    const std::string withPalette = "NewPage=P\r\nPAGEPALETTE=255 65280 \r\n";
    pubdef::MemoryTextSource second(
        {reinterpret_cast<const std::uint8_t*>(withPalette.data()), withPalette.size()});
    ASSERT_TRUE(LoadPublicationInto(second, target));
    EXPECT_TRUE(target.usesPagePalettes);
    const pubdef::PageColorTable& palette = pages.Page(2)->Background()->Palette();
    EXPECT_EQ(palette[0], (pubdef::PaletteEntry{255, 0, 0}));
    EXPECT_EQ(palette[1], (pubdef::PaletteEntry{0, 255, 0}));
    EXPECT_EQ(palette[2], (pubdef::PaletteEntry{0, 0, 0}));
}

TEST(PublicationSnapshots, FileNames) {
    EXPECT_EQ(SnapshotWriter::FileName(1, "Menu"), "001-Menu.png");
    // Slashes of both kinds could split the path, so each becomes an underscore.
    EXPECT_EQ(SnapshotWriter::FileName(12, "a/b\\c"), "012-a_b_c.png");
    EXPECT_EQ(SnapshotWriter::FileName(3, ".."), "003-_.png");
}

} // namespace
} // namespace quarvel::pages
