// Animations through the real player: publications packed at test time with
// a flic from the independent writer (tests/media/flic_writer.py) and a
// cartoon strip, played headless with --snapshot, which writes the page area
// after every frame a player draws. Every frame's snapshot is compared pixel
// for pixel with the frame the writer meant, in order, and the snapshots'
// times with the frame delay; the headless media lines tell the starts and
// ends.

#include "../media/flic_test_support.h"
#include "player_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace quarvel::media::flictest;

constexpr int kPageWidth = 200;
constexpr int kPageHeight = 120;

QByteArray Definition(const QByteArray& enterAction) {
    return "TITLE=Animations\r\nSCREENWIDTH=200\r\nSCREENHEIGHT=120\r\nNewPage=Play\r\n"
           "PAGECOLOR=16777215\r\nPGENTERACTION=" +
           enterAction + "\r\n";
}

class AnimationsThroughThePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (WriterCommand().empty()) {
            GTEST_SKIP() << "python3 is not installed";
        }
        ASSERT_TRUE(work_.isValid());
        const auto flics = WriteFlics(work_.path().toStdString(), {"flc_deltas"});
        ASSERT_EQ(flics.size(), 1u);
        flic_ = flics[0];
        const std::string python = WriterCommand().substr(0, WriterCommand().find(' '));
        ASSERT_TRUE(quarvel::media::flictest::Run(
            python + " '" QUARVEL_SOURCE_DIR "/tests/media/cartoon_writer.py' '" +
            path("c.ctn").toStdString() + "' 3 10 8 4"));
    }

    QString path(const QString& name) const { return QDir(work_.path()).filePath(name); }

    // Packs the definition with the flic and the cartoon (stored as they are
    // unless `compress`) and plays it; returns the snapshot folder.
    QString play(const QString& name, const QByteArray& definition, bool compress = false) {
        QDir().mkpath(path(name));
        QFile file(path(name + "/RUNTIME.PUB"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(definition);
        file.close();
        QProcess pack;
        QStringList packArguments{"-o", path(name + ".exe"), "--runtime",
                                  QStringLiteral(QUARVEL_PLAYER)};
        if (!compress) {
            packArguments << "--store";
        }
        packArguments << file.fileName()
                      << QString::fromStdString(flic_.file.string()) + "=anim.flc"
                      << path("c.ctn") + "=c.ctn";
        pack.start(QStringLiteral(QUARVEL_PACK), packArguments);
        EXPECT_TRUE(pack.waitForFinished(60000));
        EXPECT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();

        const QString own = path(name + "-run");
        QDir().mkpath(own + "/shots");
        const auto run =
            quarvel::e2e::RunPlayerIn(own, {"--headless", "--snapshot", own + "/shots",
                                            "--exit-after", "30", path(name + ".exe")});
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        output_ = QString::fromUtf8(run.standardOutput).split('\n', Qt::SkipEmptyParts);
        return own + "/shots";
    }

    // The snapshots in order, from the second on (the first is the page).
    static QFileInfoList frameShots(const QString& folder) {
        QFileInfoList shots = QDir(folder).entryInfoList({"*.png"}, QDir::Files, QDir::Name);
        if (!shots.isEmpty()) {
            shots.removeFirst();
        }
        return shots;
    }

    // "" when the page shows writer frame `frame` at (x, y), `scale` times
    // its size, and the page colour everywhere else.
    std::string showsFrame(const QImage& shot, int frame, int x, int y, int scale) const {
        const auto meant = MeantPixels(flic_, frame, [](int v) { return v * 4 + 3; });
        if (shot.size() != QSize(kPageWidth, kPageHeight)) {
            return "a snapshot of another size";
        }
        const QRect area(x, y, flic_.width * scale, flic_.height * scale);
        for (int py = 0; py < kPageHeight; ++py) {
            for (int px = 0; px < kPageWidth; ++px) {
                const QRgb want =
                    area.contains(px, py)
                        ? meant[static_cast<std::size_t>((py - y) / scale) * flic_.width +
                                (px - x) / scale]
                        : 0xFFFFFF;
                const QRgb got = shot.pixel(px, py);
                if ((want & 0xFFFFFF) != (got & 0xFFFFFF)) {
                    return "pixel " + std::to_string(px) + "," + std::to_string(py) + " differs";
                }
            }
        }
        return {};
    }

    QTemporaryDir work_;
    WrittenFlic flic_;
    QStringList output_;
};

// The frames the writer's file draws, by the writer's frame index: its fifth
// frame changes nothing (an empty frame chunk), so it is not drawn again.
const int kDrawnFrames[] = {0, 1, 2, 3, 5, 6};

TEST_F(AnimationsThroughThePlayer, FlicShowsEveryFrameTwiceAtItsPaceThenGoes) {
    const QString shots =
        play("twice", Definition("PlayFlicFile \"20\" \"30\" \"-1\" \"-1\" \"anim.flc\" \"2\" "
                                 "\"wait\"\xB6"
                                 "PlayCartoonFile \"150\" \"90\" \"150\" \"90\" \"c.ctn\" \"1\" "
                                 "\"10\" \"wait\"\xB6"
                                 "Exit \"\" \"\""));
    const QFileInfoList frames = frameShots(shots);
    // Two passes of six drawn frames, then the cartoon's three and its going.
    ASSERT_EQ(frames.size(), 12 + 4);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(frames[i].fileName().toStdString());
        EXPECT_EQ(showsFrame(QImage(frames[i].filePath()), kDrawnFrames[i % 6], 20, 30, 1), "");
        if (i > 0 && i % 6 != 0) {
            // Each frame stays its delay (the empty one as well). A snapshot
            // is timed when its file is written, so one gap may lose a few
            // milliseconds to the one before; a whole pass may not.
            const int delays = kDrawnFrames[i % 6] - kDrawnFrames[i % 6 - 1];
            const qint64 gap = frames[i - 1].lastModified().msecsTo(frames[i].lastModified());
            EXPECT_GE(gap, delays * flic_.delayMs / 2);
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        const qint64 span =
            frames[pass * 6].lastModified().msecsTo(frames[pass * 6 + 5].lastModified());
        EXPECT_GE(span, (kDrawnFrames[5] - kDrawnFrames[0]) * flic_.delayMs - 15)
            << "pass " << pass;
    }
    // Once the flic has played, its rectangle shows the page again.
    const QImage afterwards(frames[12].filePath());
    for (int y = 30; y < 30 + flic_.height; ++y) {
        for (int x = 20; x < 20 + flic_.width; ++x) {
            ASSERT_EQ(afterwards.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
        }
    }
    EXPECT_EQ(afterwards.pixel(150, 90) & 0xFFFFFF, 0xFF0000u) << "the cartoon's first frame";
    EXPECT_EQ(QImage(frames[13].filePath()).pixel(150, 90) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(QImage(frames[14].filePath()).pixel(150, 90) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(QImage(frames[15].filePath()).pixel(150, 90) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(output_,
              (QStringList{"window: Animations | 200x120 | Play", "media: flic | ANIM.FLC | play",
                           "media: flic | ANIM.FLC | end", "media: cartoon | C.CTN | play",
                           "media: cartoon | C.CTN | end"}));
}

TEST_F(AnimationsThroughThePlayer, FlicStretchesIntoItsRectangleFromACompressedEntry) {
    // 2 × the flic's size, centred vertically; the entries are compressed:
    // the flic plays all the same, the cartoon cannot be read in place.
    const QString shots =
        play("stretched",
             Definition("PlayFlicFile \"4\" \"-1\" \"76\" \"46\" \"anim.flc\" \"1\" \"wait\"\xB6"
                        "PlayCartoonFile \"-1\" \"-1\" \"-1\" \"-1\" \"c.ctn\" \"1\" \"10\" "
                        "\"wait\"\xB6"
                        "Exit \"\" \"\""),
             true);
    const QFileInfoList frames = frameShots(shots);
    ASSERT_EQ(frames.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(frames[i].fileName().toStdString());
        EXPECT_EQ(showsFrame(QImage(frames[i].filePath()), kDrawnFrames[i], 4,
                             kPageHeight / 2 - 46 / 2, 2),
                  "");
    }
    EXPECT_EQ(output_.mid(1),
              (QStringList{"media: flic | ANIM.FLC | play", "media: flic | ANIM.FLC | end",
                           "media: cartoon | C.CTN | play", "media: cartoon | C.CTN | end"}));
}

// A cartoon goes on across a page change: it waits while the page changes
// and then shows its frames over the new page (its transparent pixels show
// the new page's colour).
TEST_F(AnimationsThroughThePlayer, CartoonGoesOnOverTheNextPage) {
    const QByteArray definition =
        Definition("PlayCartoonFile \"100\" \"60\" \"100\" \"60\" \"c.ctn\" \"1\" \"15\" "
                   "\"loop\"\xB6"
                   "Delay \"200\"\xB6"
                   "GotoPage \"Two\"") +
        "NewPage=Two\r\nPAGECOLOR=8421376\r\nPGENTERACTION=Delay \"300\"\xB6" "Exit \"\" \"\"\r\n";
    const QString shots = play("pages", definition);
    const QFileInfoList all = QDir(shots).entryInfoList({"*.png"}, QDir::Files, QDir::Name);
    QFileInfoList onTwo;
    for (const QFileInfo& shot : all) {
        if (shot.fileName().endsWith("-Two.png")) {
            onTwo.push_back(shot);
        }
    }
    // The page's own snapshot, then the cartoon's frames over it.
    ASSERT_GE(onTwo.size(), 4);
    const QImage page(onTwo.front().filePath());
    EXPECT_EQ(page.pixel(100, 60) & 0xFFFFFF, 0x008080u) << "a cartoon frame in the page change";
    const QImage frame(onTwo.back().filePath());
    const QRgb square = frame.pixel(100, 60) & 0xFFFFFF;
    EXPECT_TRUE(square == 0xFF0000 || square == 0x00FF00 || square == 0x0000FF)
        << std::hex << square;
    EXPECT_EQ(frame.pixel(96, 57) & 0xFFFFFF, 0x008080u) << "the new page behind the frame";
    EXPECT_EQ(output_.mid(1),
              (QStringList{"media: cartoon | C.CTN | play", "media: cartoon | C.CTN | stop"}));
}

} // namespace
