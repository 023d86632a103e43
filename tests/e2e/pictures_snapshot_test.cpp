// Pictures and animations through the real player: a publication with one
// page per paint mode (natural size, zoomed, stretched, fitted and centred,
// a transparent colour, half opacity) and an animator, packed with
// quarvel-pack and played headless with --snapshot. Every pixel of each
// snapshot is compared with the source picture placed and sampled by the
// drawing rules, computed here from the source's own pixels. A second
// publication counts the runs of an animator's DoneAction in the --trace
// output: once after the last of three loops, never with LoopCount 0.
#include "player_process.h"
#include "tests/objects/gif_writer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr QRgb kPage = qRgb(0x20, 0x40, 0x80); // PAGECOLOR=8405024
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kMagenta = qRgb(255, 0, 255);
constexpr int kSourceWidth = 40;
constexpr int kSourceHeight = 30;

// Every pixel different, with a magenta block (the transparent colour).
QImage SourcePicture() {
    QImage picture(kSourceWidth, kSourceHeight, QImage::Format_RGB888);
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) {
            const bool hole = x >= 10 && x < 20 && y >= 5 && y < 15;
            picture.setPixel(x, y, hole ? kMagenta : qRgb(x * 6, y * 8, (x * 7 + y * 3) & 0xFF));
        }
    }
    return picture;
}

const char* const kDefinition =
    "TITLE=Pictures\r\nSCREENWIDTH=160\r\nSCREENHEIGHT=120\r\n"
    "MasterPage\r\n"
    "NewPage=Natural\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=p\r\nX=10\r\nY=10\r\nW=60\r\nH=50\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=source.bmp\r\n"
    "NewPage=Zoomed\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=p\r\nX=10\r\nY=10\r\nW=100\r\nH=80\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=source.bmp\r\nPICTZOOMFACTOR=200\r\n"
    "NewPage=Stretched\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=p\r\nX=10\r\nY=10\r\nW=80\r\nH=90\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=source.bmp\r\nPICTSTYLE=1\r\n"
    "NewPage=Fitted\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=p\r\nX=10\r\nY=10\r\nW=120\r\nH=60\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=source.bmp\r\nPICTSTYLE=2\r\nCENTERED=Yes\r\n"
    "NewPage=Transparent\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=p\r\nX=10\r\nY=10\r\nW=60\r\nH=50\r\nLINEWIDTH=0\r\n"
    "FILLPATTERN=1\r\nFILENAME=source.bmp\r\nPICTTRANSCOLOR=16711935\r\n"
    "NewPage=Faded\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=p\r\nX=10\r\nY=10\r\nW=40\r\nH=30\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=source.bmp\r\nOPACITY=16\r\n"
    "NewPage=Magnified\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=m\r\nX=10\r\nY=10\r\nW=100\r\nH=80\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=source.bmp\r\n"
    "NewPage=Scrolled\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=4\r\nNAME=p\r\nX=10\r\nY=10\r\nW=80\r\nH=70\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=source.bmp\r\nSCROLLBAR=Yes\r\nOPACITY=8\r\n"
    "NewPage=Animated\r\nPAGECOLOR=8405024\r\n"
    "ObjectType=19\r\nNAME=anim\r\nX=20\r\nY=20\r\nW=5\r\nH=5\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nFILENAME=anim.gif\r\nAUTOSIZE=Yes\r\n";

// The animation: a 30 x 20 screen; frame 0 red with a transparent hole,
// frame 1 a green square, frame 2 blue.
std::vector<std::uint8_t> AnimationGif(int delayCs) {
    using quarvel::testing::SolidFrame;
    auto first = SolidFrame(0, 0, 30, 20, 1, delayCs);
    first.transparentIndex = 0;
    for (int y = 5; y < 10; ++y) {
        for (int x = 5; x < 10; ++x) {
            first.pixels[y * 30 + x] = 0;
        }
    }
    return quarvel::testing::WriteGif(
        30, 20, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
        {first, SolidFrame(10, 5, 10, 10, 2, delayCs), SolidFrame(0, 0, 30, 20, 3, delayCs)});
}

class PicturesThroughThePlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(work_->isValid());
        const QDir dir(work_->path());
        ASSERT_TRUE(SourcePicture().save(dir.filePath("source.bmp"), "BMP"));
        WriteBytes(dir.filePath("anim.gif"), AnimationGif(1));
        WriteBytes(dir.filePath("fast.gif"), AnimationGif(2));
        Pack("pictures", kDefinition,
             {dir.filePath("source.bmp") + "=source.bmp", dir.filePath("anim.gif") + "=anim.gif"});
    }
    static void TearDownTestSuite() { work_.reset(); }

    static void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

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

    struct Run {
        QString shots;
        QString stderrText;
    };
    static Run RunPlayer(const QString& folder, const QStringList& arguments) {
        const QString own = QDir(work_->path()).filePath(folder);
        QDir().mkpath(own + "/shots");
        const quarvel::e2e::PlayerRun run = quarvel::e2e::RunPlayerIn(
            own, QStringList{"--headless", "--snapshot", own + "/shots"} + arguments);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 3) << run.standardError.toStdString();
        return {own + "/shots", QString::fromUtf8(run.standardError)};
    }

    static QImage Play(const QString& page) {
        const Run run = RunPlayer(
            page, {"--exit-after", "1", QDir(work_->path()).filePath("pictures.exe"), "/K" + page});
        return QImage(run.shots + "/001-" + page + ".png");
    }

    // The page with the object's rectangle filled and the picture drawn by
    // `source(x, y)` (page coordinates; nullopt where the picture leaves the
    // pixel alone).
    using Source = std::function<std::optional<QRgb>(int x, int y)>;
    static void Compare(const QString& page, QRect object, std::optional<QRgb> fill,
                        const Source& source, int tolerance = 0,
                        std::optional<QRect> comparedOnly = std::nullopt) {
        Compare(Play(page), page, object, fill, source, tolerance, comparedOnly);
    }
    static void Compare(const QImage& shot, const QString& page, QRect object,
                        std::optional<QRgb> fill, const Source& source, int tolerance,
                        std::optional<QRect> comparedOnly) {
        const std::string name = page.toStdString();
        ASSERT_FALSE(shot.isNull()) << "no snapshot of " << name;
        ASSERT_EQ(shot.size(), QSize(kWidth, kHeight)) << name;
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (comparedOnly && !comparedOnly->contains(x, y)) {
                    continue;
                }
                QRgb want = kPage;
                if (object.contains(x, y)) {
                    if (fill) {
                        want = *fill;
                    }
                    if (const std::optional<QRgb> drawn = source(x, y)) {
                        want = *drawn;
                    }
                }
                const QRgb got = shot.pixel(x, y);
                const bool close = std::abs(qRed(got) - qRed(want)) <= tolerance &&
                                   std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
                                   std::abs(qBlue(got) - qBlue(want)) <= tolerance;
                if (!close && ++wrong <= 10) {
                    ADD_FAILURE() << name << " at " << x << "," << y << ": got " << std::hex
                                  << (got | 0xFF000000u) << ", the rules give "
                                  << (want | 0xFF000000u);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << name << ": pixels that differ";
    }

    // The source pixel at (sx, sy) when inside the picture.
    static std::optional<QRgb> At(int sx, int sy) {
        static const QImage source = SourcePicture();
        if (sx < 0 || sy < 0 || sx >= kSourceWidth || sy >= kSourceHeight) {
            return std::nullopt;
        }
        return source.pixel(sx, sy);
    }

    static std::unique_ptr<QTemporaryDir> work_;
};

std::unique_ptr<QTemporaryDir> PicturesThroughThePlayer::work_;

TEST_F(PicturesThroughThePlayer, NaturalSizeAtTheCornerWithTheFillAround) {
    Compare("Natural", {10, 10, 60, 50}, kWhite, [](int x, int y) { return At(x - 10, y - 10); });
}

TEST_F(PicturesThroughThePlayer, ZoomTwoHundredDoublesEveryPixel) {
    Compare("Zoomed", {10, 10, 100, 80}, kWhite,
            [](int x, int y) { return At((x - 10) / 2, (y - 10) / 2); });
}

TEST_F(PicturesThroughThePlayer, StretchFillsTheObject) {
    // 40 x 30 into 80 x 90: each source pixel two wide and three high.
    Compare("Stretched", {10, 10, 80, 90}, kWhite,
            [](int x, int y) { return At((x - 10) / 2, (y - 10) / 3); });
}

TEST_F(PicturesThroughThePlayer, AspectFitCentredKeepsTheProportions) {
    // 40 x 30 fitted into 120 x 60 is 80 x 60, moved right by 60 - 40 = 20.
    Compare("Fitted", {10, 10, 120, 60}, kWhite,
            [](int x, int y) { return x < 30 ? std::nullopt : At((x - 30) / 2, (y - 10) / 2); });
}

TEST_F(PicturesThroughThePlayer, TransparentColourShowsThePageBeneath) {
    Compare("Transparent", {10, 10, 60, 50}, std::nullopt, [](int x, int y) -> std::optional<QRgb> {
        const std::optional<QRgb> pixel = At(x - 10, y - 10);
        if (pixel && (*pixel & 0xFFFFFF) == (kMagenta & 0xFFFFFF)) {
            return std::nullopt;
        }
        return pixel;
    });
}

TEST_F(PicturesThroughThePlayer, HalfOpacityMixesPictureAndFill) {
    // 16 of 32 parts of each: half way between picture and white, within
    // the steps of the 5-6-5 blend.
    Compare(
        "Faded", {10, 10, 40, 30}, kWhite,
        [](int x, int y) -> std::optional<QRgb> {
            const std::optional<QRgb> p = At(x - 10, y - 10);
            if (!p) {
                return std::nullopt;
            }
            return qRgb((qRed(*p) + 255) / 2, (qGreen(*p) + 255) / 2, (qBlue(*p) + 255) / 2);
        },
        12);
}

// PictureMagnify from the start-up script (the sign dropped: zoom 200),
// then the page is shown: its picture is twice its size.
TEST_F(PicturesThroughThePlayer, PictureMagnifyZoomsByScript) {
    QByteArray definition(kDefinition);
    definition.replace("MasterPage\r\n",
                       "STARTUPACTION=PictureMagnify \"m\" \"-200\"\xb6GotoPage \"Magnified\"\r\n"
                       "MasterPage\r\n");
    const QDir dir(work_->path());
    Pack("magnify", definition,
         {dir.filePath("source.bmp") + "=source.bmp", dir.filePath("anim.gif") + "=anim.gif"});
    if (HasFatalFailure()) {
        return;
    }
    const Run run =
        RunPlayer("magnify", {"--exit-after", "1", dir.filePath("magnify.exe"), "/KNatural"});
    Compare(
        QImage(run.shots + "/002-Magnified.png"), "Magnified", {10, 10, 100, 80}, kWhite,
        [](int x, int y) { return At((x - 10) / 2, (y - 10) / 2); }, 0, std::nullopt);
}

// With scroll bars the picture is drawn opaque whatever its opacity (the
// bars themselves are the style's and are not compared).
TEST_F(PicturesThroughThePlayer, ScrollBarsDrawThePictureOpaque) {
    Compare(
        "Scrolled", {10, 10, 80, 70}, kWhite, [](int x, int y) { return At(x - 10, y - 10); }, 0,
        QRect(0, 0, 50, 40));
}

TEST_F(PicturesThroughThePlayer, AnimatorShowsItsFirstFrameAtTheGifsSize) {
    // AutoSize makes the object 30 x 20; the first frame's hole shows the fill.
    Compare("Animated", {20, 20, 30, 20}, kWhite, [](int x, int y) -> std::optional<QRgb> {
        const int fx = x - 20;
        const int fy = y - 20;
        if (fx >= 5 && fx < 10 && fy >= 5 && fy < 10) {
            return std::nullopt;
        }
        return qRgb(255, 0, 0);
    });
}

// DoneAction runs once after the third loop; with LoopCount 0 it never runs.
TEST_F(PicturesThroughThePlayer, DoneActionRunsOnceAfterTheLastLoop) {
    const QDir dir(work_->path());
    struct Case {
        const char* name;
        int loops;
        int runs;
    };
    for (const Case c : {Case{"three", 3, 1}, Case{"forever", 0, 0}}) {
        const QByteArray definition =
            QByteArray("TITLE=Loops\r\nSCREENWIDTH=160\r\nSCREENHEIGHT=120\r\nMasterPage\r\n"
                       "NewPage=Only\r\n"
                       "ObjectType=19\r\nNAME=anim\r\nX=0\r\nY=0\r\nW=30\r\nH=20\r\n"
                       "FILENAME=anim.gif\r\nLOOPTIMES=") +
            QByteArray::number(c.loops) + "\r\nOBJDONEACTION=SetVar \"[Done]\" \"[Done]x\"\r\n";
        Pack(c.name, definition, {dir.filePath("fast.gif") + "=anim.gif"});
        if (HasFatalFailure()) {
            return;
        }
        // Three frames of 20 ms make a loop of 60 ms; the run lasts long
        // enough for many more loops, even on a slow machine.
        const Run run = RunPlayer(
            c.name, {"--trace", "--exit-after", "2", dir.filePath(QString(c.name) + ".exe")});
        EXPECT_EQ(run.stderrText.count("SetVar \"[Done]\""), c.runs)
            << c.name << "\n"
            << run.stderrText.toStdString();
    }
}

} // namespace
