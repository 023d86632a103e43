// A publication with a master page and three pages (solid colour, vertical
// gradient, tiled wallpaper) carrying shapes, fill patterns, outline styles
// and nested groups, packed with quarvel-pack and played by the real player
// once per page (/K<page> picks the start page) with --snapshot. Every pixel
// of each snapshot is compared with what the drawing rules give, computed
// here. Only pixels the rules leave open are not compared: the curved edges
// of circles and rounded corners, the end pixel of a line, and the last
// column and row of a rectangle drawn without a pen.
#include "platform/byte_writer.h"
#include "player_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Colours as publications write them: red + 256 green + 65536 blue.
constexpr QRgb kPage = qRgb(0x20, 0x40, 0x80); // PAGECOLOR=8405024
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kCyan = qRgb(0, 255, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kSilver = qRgb(192, 192, 192);

// The fill patterns in use, rows top first, the leftmost pixel in the top
// bit; a set bit is white.
using Pattern = std::array<std::uint8_t, 8>;
constexpr Pattern kPattern28 = {0x7E, 0x99, 0xBD, 0xE7, 0xE7, 0xBD, 0x99, 0x7E};
constexpr Pattern kPattern29 = {0xFF, 0x90, 0x88, 0x84, 0xFF, 0x48, 0x88, 0x09};
constexpr Pattern kPattern43 = {0x77, 0xBB, 0xDD, 0xEE, 0xEE, 0xDD, 0xBB, 0x77};
constexpr Pattern kPattern45 = {0x87, 0x1F, 0x3F, 0x01, 0x80, 0xFE, 0xF8, 0xE1};

// Patterns repeat from the page's corner, whatever object they fill.
bool WhiteAt(const Pattern& p, int pageX, int pageY) {
    return ((p[pageY & 7] >> (7 - (pageX & 7))) & 1) != 0;
}

const char* const kDefinition =
    "TITLE=Shapes\r\n"
    "SCREENWIDTH=160\r\n"
    "SCREENHEIGHT=120\r\n"
    "MasterPage\r\n"
    // A yellow badge with pattern 28, transparent, no outline.
    "ObjectType=5\r\nNAME=badge\r\nX=136\r\nY=4\r\nW=16\r\nH=12\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=65535\r\nFILLPATTERN=28\r\nFILLMODE=Yes\r\n"

    "NewPage=Solid\r\nPAGECOLOR=8405024\r\n"
    // Green with a black one-pixel outline.
    "ObjectType=5\r\nX=8\r\nY=8\r\nW=30\r\nH=20\r\nLINECOLOR=0\r\nFILLCOLOR=65280\r\n"
    // Pattern 29 in red, opaque, no outline.
    "ObjectType=5\r\nX=44\r\nY=8\r\nW=28\r\nH=20\r\nLINEWIDTH=0\r\nFILLCOLOR=255\r\n"
    "FILLPATTERN=29\r\nFILLMODE=No\r\n"
    // Pattern 45 in blue, transparent.
    "ObjectType=5\r\nX=78\r\nY=8\r\nW=20\r\nH=20\r\nLINEWIDTH=0\r\nFILLCOLOR=16711680\r\n"
    "FILLPATTERN=45\r\nFILLMODE=Yes\r\n"
    // Silver in a raised grey frame two pixels wide.
    "ObjectType=5\r\nX=8\r\nY=34\r\nW=24\r\nH=16\r\nLINEWIDTH=2\r\nLINESTYLE=5\r\n"
    "LINECOLOR=8421504\r\nFILLCOLOR=12632256\r\n"
    // Dashed and two pixels wide: solid, inside the rectangle.
    "ObjectType=5\r\nX=38\r\nY=34\r\nW=24\r\nH=16\r\nLINEWIDTH=2\r\nLINESTYLE=1\r\n"
    "LINECOLOR=255\r\nFILLCOLOR=16777215\r\n"
    // A clear outline one pixel wide: no outline at all.
    "ObjectType=5\r\nX=68\r\nY=34\r\nW=20\r\nH=16\r\nLINESTYLE=7\r\nFILLCOLOR=65280\r\n"
    // Raised with no width: only the fill.
    "ObjectType=5\r\nX=8\r\nY=70\r\nW=20\r\nH=12\r\nLINEWIDTH=0\r\nLINESTYLE=5\r\n"
    "FILLCOLOR=8421504\r\n"
    // Pattern 29 in blue, opaque, inside a red outline.
    "ObjectType=5\r\nX=36\r\nY=70\r\nW=24\r\nH=20\r\nLINECOLOR=255\r\nFILLCOLOR=16711680\r\n"
    "FILLPATTERN=29\r\n"
    // A horizontal black line.
    "ObjectType=7\r\nX1=8\r\nY1=60\r\nX2=60\r\nY2=60\r\nLINECOLOR=0\r\n"
    // A red circle, black outline.
    "ObjectType=6\r\nX=100\r\nY=30\r\nW=25\r\nH=25\r\nLINECOLOR=0\r\nFILLCOLOR=255\r\n"
    // A cyan rounded rectangle, blue outline; corners 15 pixels across.
    "ObjectType=17\r\nX=90\r\nY=60\r\nW=64\r\nH=60\r\nLINECOLOR=16711680\r\nFILLCOLOR=16776960\r\n"

    "NewPage=Gradient\r\nPAGESTYLE=1\r\nPAGEGRADIENT1=51210\r\nPAGEGRADIENT2=5903602\r\n"
    "PAGEGRADIENTDIR=1\r\nSHOWMASTERPAGE=No\r\n"
    "ObjectType=20\r\nX=20\r\nY=14\r\nW=80\r\nH=60\r\nGroupBegin\r\n"
    // White, in the outer group.
    "ObjectType=5\r\nX=2\r\nY=2\r\nW=10\r\nH=10\r\nLINEWIDTH=0\r\nFILLCOLOR=16777215\r\n"
    "ObjectType=20\r\nX=30\r\nY=20\r\nW=40\r\nH=30\r\nGroupBegin\r\n"
    // Pattern 43 in black, transparent, in the inner group.
    "ObjectType=5\r\nX=3\r\nY=4\r\nW=24\r\nH=16\r\nLINEWIDTH=0\r\nFILLCOLOR=0\r\n"
    "FILLPATTERN=43\r\nFILLMODE=Yes\r\n"
    "GroupEnd\r\n"
    // Back in the outer group: yellow with a red outline.
    "ObjectType=5\r\nX=40\r\nY=52\r\nW=20\r\nH=6\r\nLINECOLOR=255\r\nFILLCOLOR=65535\r\n"
    "GroupEnd\r\n"
    // On the page itself again.
    "ObjectType=5\r\nX=4\r\nY=100\r\nW=8\r\nH=6\r\nLINEWIDTH=0\r\nFILLCOLOR=0\r\n"

    "NewPage=Wallpaper\r\nPAGESTYLE=2\r\nPAGEWALLPAPER=tile.bmp\r\nWALLPAPERSTYLE=0\r\n"
    // No fill in a sunken black frame: the wallpaper shows inside.
    "ObjectType=5\r\nX=30\r\nY=30\r\nW=40\r\nH=30\r\nLINESTYLE=6\r\nLINECOLOR=0\r\n"
    "FILLPATTERN=1\r\n";

// The wallpaper: 7 by 5 pixels.
constexpr int kTileW = 7;
constexpr int kTileH = 5;
QRgb TilePixel(int x, int y) {
    return qRgb(30 * x + 20, 45 * y + 10, 200 - 20 * x);
}

QByteArray TileBmp() {
    constexpr int rowBytes = (kTileW * 3 + 3) / 4 * 4;
    quarvel::platform::ByteWriter w;
    w.append("BM");
    w.u32le(54 + rowBytes * kTileH); // file size
    w.u32le(0);                      // reserved
    w.u32le(54);                     // offset of the pixels
    w.u32le(40);                     // header size
    w.i32le(kTileW);
    w.i32le(kTileH); // positive: bottom row first
    w.u16le(1);      // planes
    w.u16le(24);     // bits per pixel
    w.u32le(0);      // no compression
    w.u32le(rowBytes * kTileH);
    w.i32le(2835);
    w.i32le(2835);
    w.u32le(0);
    w.u32le(0);
    for (int y = kTileH - 1; y >= 0; --y) {
        for (int x = 0; x < kTileW; ++x) {
            const QRgb p = TilePixel(x, y);
            w.u8(qBlue(p));
            w.u8(qGreen(p));
            w.u8(qRed(p));
        }
        for (int pad = kTileW * 3; pad < rowBytes; ++pad) {
            w.u8(0);
        }
    }
    return QByteArray(reinterpret_cast<const char*>(w.bytes().data()),
                      static_cast<qsizetype>(w.size()));
}

// The expected page: a value per pixel, or none where the rules leave the
// pixel open. Objects are laid on in z-order, each seeing what is beneath.
class Expected {
public:
    explicit Expected(const std::function<QRgb(int, int)>& background) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                at(x, y) = background(x, y);
            }
        }
    }
    std::optional<QRgb>& at(int x, int y) { return pixels_[y * kWidth + x]; }
    const std::optional<QRgb>& at(int x, int y) const { return pixels_[y * kWidth + x]; }

    // Runs `paint(localX, localY, beneath)` over the object's rectangle.
    void object(int left, int top, int w, int h,
                const std::function<std::optional<QRgb>(int, int, std::optional<QRgb>)>& paint) {
        for (int y = std::max(0, top); y < std::min(kHeight, top + h); ++y) {
            for (int x = std::max(0, left); x < std::min(kWidth, left + w); ++x) {
                at(x, y) = paint(x - left, y - top, at(x, y));
            }
        }
    }

    void solid(int left, int top, int w, int h, QRgb color) {
        object(left, top, w, h, [&](int, int, std::optional<QRgb>) { return color; });
    }

    // A one-pixel outline on the outermost pixels, `inside` within it.
    void outlined(int left, int top, int w, int h, QRgb line,
                  const std::function<std::optional<QRgb>(int, int, std::optional<QRgb>)>& inside) {
        object(left, top, w, h, [&](int x, int y, std::optional<QRgb> beneath) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                return std::optional<QRgb>(line);
            }
            return inside(x, y, beneath);
        });
    }

    // A three-dimensional frame `width` pixels wide: in each ring the right
    // column and bottom row take `bottomRight` (corners included), the
    // left column and top row `topLeft`.
    void framed(int left, int top, int w, int h, int width, QRgb topLeft, QRgb bottomRight,
                const std::function<std::optional<QRgb>(int, int, std::optional<QRgb>)>& inside) {
        object(left, top, w, h, [&](int x, int y, std::optional<QRgb> beneath) {
            const int ring = std::min({x, y, w - 1 - x, h - 1 - y});
            if (ring >= width) {
                return inside(x, y, beneath);
            }
            const bool farEdge = x == w - 1 - ring || y == h - 1 - ring;
            return std::optional<QRgb>(farEdge ? bottomRight : topLeft);
        });
    }

    // A shape drawn in (0, 0, w - 1, h - 1) with a one-pixel outline: a box
    // with corners of radius `radius` (half the box for a circle). On the
    // straight parts every pixel is known; near the curves only pixels
    // clearly inside or outside are.
    void rounded(int left, int top, int w, int h, double radius, QRgb line, QRgb fill) {
        const double bw = w - 1, bh = h - 1; // the box the shape covers
        object(left, top, w, h, [&](int x, int y, std::optional<QRgb> beneath) {
            const double px = x + 0.5, py = y + 0.5;
            // Distance beyond the shape's edge (negative inside).
            const double qx = std::abs(px - bw / 2) - (bw / 2 - radius);
            const double qy = std::abs(py - bh / 2) - (bh / 2 - radius);
            double d;
            if (qx > 0 && qy > 0) {
                d = std::hypot(qx, qy) - radius;
                if (d > 1.0) {
                    return beneath;
                }
                if (d < -2.0) {
                    return std::optional<QRgb>(fill);
                }
                return std::optional<QRgb>(); // on the curve
            }
            d = std::max(qx, qy) - radius;
            if (d > 0) {
                return beneath;
            }
            return std::optional<QRgb>(d > -1 ? line : fill);
        });
    }

private:
    std::vector<std::optional<QRgb>> pixels_ = std::vector<std::optional<QRgb>>(kWidth * kHeight);
};

using Beneath = std::optional<QRgb>;

std::optional<QRgb> PatternPixel(const Pattern& p, int pageX, int pageY, QRgb ink, bool transparent,
                                 Beneath beneath) {
    if (!WhiteAt(p, pageX, pageY)) {
        return ink;
    }
    return transparent ? beneath : std::optional<QRgb>(kWhite);
}

void MasterBadge(Expected& e) {
    e.object(136, 4, 16, 12, [](int x, int y, Beneath beneath) {
        return PatternPixel(kPattern28, 136 + x, 4 + y, kYellow, true, beneath);
    });
}

Expected SolidPage() {
    Expected e([](int, int) { return kPage; });
    MasterBadge(e); // the master's objects lie beneath the page's own
    e.outlined(8, 8, 30, 20, kBlack, [](int, int, Beneath) { return kGreen; });
    e.object(44, 8, 28, 20, [](int x, int y, Beneath b) {
        return PatternPixel(kPattern29, 44 + x, 8 + y, kRed, false, b);
    });
    e.object(78, 8, 20, 20, [](int x, int y, Beneath b) {
        return PatternPixel(kPattern45, 78 + x, 8 + y, kBlue, true, b);
    });
    e.framed(8, 34, 24, 16, 2, kWhite, kGrey, [](int, int, Beneath) { return kSilver; });
    e.framed(38, 34, 24, 16, 2, kRed, kRed, [](int, int, Beneath) { return kWhite; });
    // A clear pen fills one pixel short of the right and bottom edges;
    // what shows there is not the object's to say.
    e.object(68, 34, 20, 16, [](int x, int y, Beneath) {
        return x < 19 && y < 15 ? std::optional<QRgb>(kGreen) : std::nullopt;
    });
    e.solid(8, 70, 20, 12, kGrey);
    e.outlined(36, 70, 24, 20, kRed, [](int x, int y, Beneath b) {
        return PatternPixel(kPattern29, 36 + x, 70 + y, kBlue, false, b);
    });
    // The line's window reaches one pixel round the end points; the end
    // pixel itself is left to the line call.
    e.object(7, 59, 54, 2, [](int x, int y, Beneath b) {
        if (y == 1 && x >= 1 && x < 53) {
            return std::optional<QRgb>(kBlack);
        }
        return y == 1 && x == 53 ? std::nullopt : b;
    });
    e.rounded(100, 30, 25, 25, 12, kBlack, kRed);
    e.rounded(90, 60, 64, 60, 7.5, kBlue, kCyan);
    return e;
}

// Lines from the top: every channel steps by d / height, d being the
// largest channel difference, and is taken to the nearest whole number; a
// channel that passes its target turns back towards it. (The colours in use
// never land halfway between two whole numbers.)
QRgb GradientRow(QRgb from, QRgb to, int height, int row) {
    double value[3] = {double(qRed(from)), double(qGreen(from)), double(qBlue(from))};
    const double target[3] = {double(qRed(to)), double(qGreen(to)), double(qBlue(to))};
    const double d = std::max({std::abs(target[0] - value[0]), std::abs(target[1] - value[1]),
                               std::abs(target[2] - value[2])});
    const double step = d / height;
    for (int i = 0; i < row; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (value[c] < target[c]) {
                value[c] = std::min(value[c] + step, 255.0);
            } else if (value[c] > target[c]) {
                value[c] = std::max(value[c] - step, 0.0);
            }
        }
    }
    return qRgb(int(std::lround(value[0])), int(std::lround(value[1])), int(std::lround(value[2])));
}

Expected GradientPage() {
    // PAGEGRADIENT1=51210, PAGEGRADIENT2=5903602.
    Expected e(
        [](int, int y) { return GradientRow(qRgb(10, 200, 0), qRgb(242, 20, 90), kHeight, y); });
    // No master page here. The outer group sits at (20, 14), the inner one
    // at (30, 20) inside it.
    e.solid(22, 16, 10, 10, kWhite);
    e.object(53, 38, 24, 16, [](int x, int y, Beneath b) {
        return PatternPixel(kPattern43, 53 + x, 38 + y, kBlack, true, b);
    });
    e.outlined(60, 66, 20, 6, kRed, [](int, int, Beneath) { return kYellow; });
    e.solid(4, 100, 8, 6, kBlack);
    return e;
}

Expected WallpaperPage() {
    Expected e([](int x, int y) { return TilePixel(x % kTileW, y % kTileH); });
    MasterBadge(e);
    e.framed(30, 30, 40, 30, 1, kBlack, kWhite, [](int, int, Beneath b) { return b; });
    return e;
}

class PagesThroughThePlayer : public ::testing::Test {
protected:
    // Packs the publication once for the test binary.
    static void SetUpTestSuite() {
        work_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(work_->isValid());
        QFile tile(QDir(work_->path()).filePath("tile.bmp"));
        ASSERT_TRUE(tile.open(QIODevice::WriteOnly));
        tile.write(TileBmp());
        tile.close();
        Pack("shapes", kDefinition, {tile.fileName() + "=tile.bmp"});
    }

    // Packs `definition` with `entries` ("FILE=ENTRY") behind the player into
    // NAME.exe in the work folder.
    static void Pack(const QString& name, const QByteArray& definition,
                     const QStringList& entries) {
        const QDir dir(work_->path());
        QDir().mkpath(dir.filePath(name));
        QFile file(dir.filePath(name + "/RUNTIME.PUB"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(definition);
        file.close();
        QProcess pack;
        pack.start(QStringLiteral(QUARVEL_PACK),
                   QStringList{"-o", dir.filePath(name + ".exe"), "--runtime",
                               QStringLiteral(QUARVEL_PLAYER), file.fileName()} +
                       entries);
        ASSERT_TRUE(pack.waitForFinished(60000));
        ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() { work_.reset(); }

    static QImage Play(const QString& page) {
        const QString shots = RunPlayer(
            page, {"--exit-after", "1", QDir(work_->path()).filePath("shapes.exe"), "/K" + page},
            3); // --exit-after ends the run through the close path
        EXPECT_FALSE(QFile::exists(shots + "/002-" + page + ".png")) << "one page was shown";
        return QImage(shots + "/001-" + page + ".png");
    }

    // Runs the player headless with snapshots and `arguments`, in folders of
    // its own under `folder`; returns the snapshot folder.
    static QString RunPlayer(const QString& folder, const QStringList& arguments, int status) {
        const QString own = QDir(work_->path()).filePath(folder);
        QDir().mkpath(own + "/shots");
        const auto run = quarvel::e2e::RunPlayerIn(
            own, QStringList{"--headless", "--snapshot", own + "/shots"} + arguments);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, status) << run.standardError.toStdString();
        return own + "/shots";
    }

    static void Compare(const QString& page, const Expected& expected) {
        Compare(Play(page), page, expected);
    }

    static void Compare(const QImage& shot, const QString& page, const Expected& expected) {
        const std::string name = page.toStdString();
        ASSERT_FALSE(shot.isNull()) << "no snapshot of " << name;
        ASSERT_EQ(shot.size(), QSize(kWidth, kHeight)) << name;
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::optional<QRgb>& want = expected.at(x, y);
                const QRgb got = shot.pixel(x, y) | 0xFF000000u;
                if (want && got != (*want | 0xFF000000u) && ++wrong <= 10) {
                    ADD_FAILURE() << name << " at " << x << "," << y << ": got " << std::hex << got
                                  << ", the rules give " << (*want | 0xFF000000u);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << name << ": pixels that differ from the rules";
    }

    static std::unique_ptr<QTemporaryDir> work_;
};

std::unique_ptr<QTemporaryDir> PagesThroughThePlayer::work_;

TEST_F(PagesThroughThePlayer, SolidPageWithShapesOutlinesAndPatterns) {
    Compare("Solid", SolidPage());
}

TEST_F(PagesThroughThePlayer, VerticalGradientWithNestedGroups) {
    Compare("Gradient", GradientPage());
}

TEST_F(PagesThroughThePlayer, TiledWallpaperUnderTheMasterPage) {
    Compare("Wallpaper", WallpaperPage());
}

// From the page without the master page to one with it: the master's
// objects come back, drawn on the second page's own background.
TEST_F(PagesThroughThePlayer, MasterPageReturnsAfterAPageWithoutIt) {
    QByteArray definition(kDefinition);
    definition.replace("MasterPage\r\n", "STARTUPACTION=GotoPage \"Wallpaper\"\r\nMasterPage\r\n");
    Pack("onwards", definition, {QDir(work_->path()).filePath("tile.bmp") + "=tile.bmp"});
    if (HasFatalFailure()) {
        return;
    }
    const QString shots = RunPlayer(
        "onwards", {"--exit-after", "1", QDir(work_->path()).filePath("onwards.exe"), "/KGradient"},
        3);
    Compare(QImage(shots + "/001-Gradient.png"), "Gradient", GradientPage());
    Compare(QImage(shots + "/002-Wallpaper.png"), "Wallpaper", WallpaperPage());
}

// The demo's first page leads with a button to the shapes page, and that
// one with a button to the patterns page. The demo is played with a start-up
// script that clicks the two buttons; on both pages the strip along the
// left edge, where no object lies, shows the gradient and the wallpaper by
// the rules. The first button's change ends its action and the shapes page
// starts no script, so the next script requested, the second button's
// action, is queued: it ends the start-up script, and a line after the
// second click would never run. --exit-after ends the run instead.
TEST_F(PagesThroughThePlayer, TourButtonsLeadToShapesAndPatterns) {
    const QString source = QStringLiteral(QUARVEL_SOURCE_DIR "/examples/tour/");
    QFile original(source + "RUNTIME.PUB");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray definition = original.readAll();
    const qsizetype start = definition.indexOf("\r\nSTARTUPACTION=");
    ASSERT_GE(start, 0);
    const qsizetype end = definition.indexOf("\r\n", start + 2);
    // Lines of the script are joined by the byte 0xB6.
    definition.replace(start, end - start,
                       "\r\nSTARTUPACTION=SetMousePos \"160\" \"337\"\xB6"
                       "ClickMouse\xB6"
                       "SetMousePos \"575\" \"417\"\xB6"
                       "ClickMouse");
    Pack("tour", definition, {source + "logo.bmp=logo.bmp", source + "paper.bmp=paper.bmp"});
    if (HasFatalFailure()) {
        return;
    }
    const QString shots =
        RunPlayer("tour", {"--exit-after", "5", QDir(work_->path()).filePath("tour.exe")}, 3);
    EXPECT_TRUE(QFile::exists(shots + "/001-Welcome.png"));
    EXPECT_FALSE(QFile::exists(shots + "/004-Scripts.png"));
    const QImage shapes(shots + "/002-Shapes.png");
    ASSERT_EQ(shapes.size(), QSize(720, 540));
    // PAGEGRADIENT1=16777215, PAGEGRADIENT2=15444599, downwards.
    for (int y = 0; y < 540; ++y) {
        const QRgb want = GradientRow(qRgb(255, 255, 255), qRgb(119, 170, 235), 540, y);
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(shapes.pixel(x, y) | 0xFF000000u, want | 0xFF000000u) << x << "," << y;
        }
    }
    // Qt's own reader decodes the wallpaper for comparison.
    const QImage paper(source + "paper.bmp");
    ASSERT_FALSE(paper.isNull());
    const QImage patterns(shots + "/003-Patterns.png");
    ASSERT_EQ(patterns.size(), QSize(720, 540));
    for (int y = 0; y < 540; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(patterns.pixel(x, y) | 0xFF000000u,
                      paper.pixel(x % paper.width(), y % paper.height()) | 0xFF000000u)
                << x << "," << y;
        }
    }
}

} // namespace
