// Texts and articles through the real player: a publication packed with
// quarvel-pack, played headless with --snapshot, and the snapshots read
// back. A transparent text shows the page beneath its letters and centres
// them; margins keep text away from an opaque text's edges; ArticleJumpTo
// shows the article's page scrolled to its bookmark.
#include "player_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

std::string StoryRtf() {
    // Black lines, then from the bookmark on red ones.
    std::string rtf = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\fs24 ";
    for (int i = 0; i < 40; ++i) {
        rtf += "Line " + std::to_string(i) + "\\par ";
    }
    rtf += "{\\*\\bkmkstart target}\\cf1 ";
    for (int i = 40; i < 80; ++i) {
        rtf += "Red line " + std::to_string(i) + "\\par ";
    }
    return rtf + "}";
}

const char* const kDefinition =
    "TITLE=Texts\r\nSCREENWIDTH=240\r\nSCREENHEIGHT=160\r\n"
    "MasterPage\r\n"
    "NewPage=Plain\r\nPAGECOLOR=255\r\n"
    // Transparent, centred, blue.
    "ObjectType=8\r\nNAME=Centred\r\nX=10\r\nY=10\r\nW=220\r\nH=40\r\nLINEWIDTH=0\r\n"
    "FILLPATTERN=1\r\n"
    "TEXT={\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}\\qc\\cf1\\fs40 WWW}\r\n"
    // Opaque green with margins of 30 on both sides; the text overflows.
    "ObjectType=8\r\nNAME=Margins\r\nX=10\r\nY=60\r\nW=220\r\nH=40\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=65280\r\nHMARGIN=30\r\n"
    "TEXT={\\rtf1\\ansi\\fs40 MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM}\r\n"
    "NewPage=Jump\r\nPAGECOLOR=16777215\r\n"
    "PGENTERACTION=ArticleJumpTo \"Story\" \"target\"\r\n"
    "NewPage=Story\r\nPAGECOLOR=16777215\r\n"
    "ObjectType=2\r\nNAME=Story\r\nX=10\r\nY=10\r\nW=220\r\nH=140\r\nLINEWIDTH=0\r\n"
    "FILLCOLOR=16777215\r\nSCROLLBAR=No\r\nFILENAME=story.rtf\r\n";

bool IsRed(QColor c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
bool IsBlue(QColor c) {
    return c.blue() > 150 && c.red() < 120;
}
bool IsDark(QColor c) {
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

class TextsThroughThePlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(work_->isValid());
        const QDir dir(work_->path());
        QFile definition(dir.filePath("RUNTIME.PUB"));
        ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
        definition.write(kDefinition);
        definition.close();
        QFile story(dir.filePath("story.rtf"));
        ASSERT_TRUE(story.open(QIODevice::WriteOnly));
        story.write(QByteArray::fromStdString(StoryRtf()));
        story.close();
        QProcess pack;
        pack.start(QStringLiteral(QUARVEL_PACK),
                   {"-o", dir.filePath("texts.exe"), "--runtime", QStringLiteral(QUARVEL_PLAYER),
                    definition.fileName(), story.fileName() + "=story.rtf"});
        ASSERT_TRUE(pack.waitForFinished(60000));
        ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() { work_.reset(); }

    // Plays from `page` and returns the folder of the snapshots.
    static QString Play(const QString& page) {
        const QString own = QDir(work_->path()).filePath(page);
        QDir().mkpath(own + "/shots");
        const auto run = quarvel::e2e::RunPlayerIn(
            own, {"--headless", "--snapshot", own + "/shots", "--exit-after", "1",
                  QDir(work_->path()).filePath("texts.exe"), "/K" + page});
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 3) << run.standardError.toStdString(); // ended by --exit-after
        return own + "/shots";
    }

    // Counts pixels of the rectangle that pass `test`; the mean x of them.
    template <typename Test>
    static int Count(const QImage& shot, const QRect& area, Test test, double* meanX = nullptr) {
        int count = 0;
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (test(shot.pixelColor(x, y))) {
                    ++count;
                    sum += x;
                }
            }
        }
        if (meanX != nullptr) {
            *meanX = count > 0 ? sum / count : 0;
        }
        return count;
    }

    static std::unique_ptr<QTemporaryDir> work_;
};

std::unique_ptr<QTemporaryDir> TextsThroughThePlayer::work_;

TEST_F(TextsThroughThePlayer, TransparentCentredTextAndMargins) {
    const QImage shot(Play("Plain") + "/001-Plain.png");
    ASSERT_EQ(shot.size(), QSize(kWidth, kHeight));
    // The transparent text: only the red page and the blue letters (with
    // their smoothed edges), the letters around the middle.
    const QRect centred(10, 10, 220, 40);
    double meanX = 0;
    const int blue = Count(shot, centred, IsBlue, &meanX);
    EXPECT_GT(blue, 150);
    EXPECT_NEAR(meanX, 120, 8);
    const int neither = Count(shot, centred, [](QColor c) { return !IsRed(c) && !IsBlue(c); });
    EXPECT_LT(neither, blue);
    EXPECT_EQ(Count(shot, QRect(10, 10, 40, 40), [](QColor c) { return !IsRed(c); }), 0);
    // The opaque text: its fill in the margins, letters only between them.
    const QColor green(0, 255, 0);
    EXPECT_EQ(Count(shot, QRect(10, 60, 30, 40), [&](QColor c) { return c != green; }), 0);
    EXPECT_EQ(Count(shot, QRect(200, 60, 30, 40), [&](QColor c) { return c != green; }), 0);
    EXPECT_GT(Count(shot, QRect(40, 60, 160, 40), IsDark), 100);
}

TEST_F(TextsThroughThePlayer, ArticleJumpShowsTheBookmarkAtTheTop) {
    // Entered normally, the article starts with its black lines.
    const QImage start(Play("Story") + "/001-Story.png");
    const QRect top(10, 10, 220, 30);
    EXPECT_GT(Count(start, top, IsDark), 20);
    EXPECT_EQ(Count(start, top, IsRed), 0);
    // From the page whose enter action jumps: the red lines are on top.
    const QString shots = Play("Jump");
    const QImage jumped(shots + "/002-Story.png");
    ASSERT_FALSE(jumped.isNull()) << "the jump changed to the article's page";
    EXPECT_GT(Count(jumped, top, IsRed), 20);
    EXPECT_EQ(Count(jumped, top, IsDark), 0);
}

} // namespace
