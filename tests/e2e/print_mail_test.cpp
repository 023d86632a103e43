// Printing and SendMail through the real player on packed publications:
// print jobs become PDFs under --print-to (read back with poppler-utils),
// mail goes to the test mail server on 127.0.0.1 (read back by Python's
// email package), and every failure says what went wrong.
#include "mail_test_server.h"
#include "pdf_reader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace quarvel::testing;

// Standard output carries the "dialog:" lines the tests search, while standard error is mostly
// shown when an assertion fails. Both are decoded as UTF-8 by play().
struct PlayerResult {
    int status = -1;
    QString out;
    QString err;
};

// The order is write() for the input files, pack() to build pub.exe from them, then play() to run
// it. GoogleTest makes a new fixture object for each test, so no test finds files, jobs or
// settings left by another.
class PlayerRun : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(work_.path()).filePath(name); }

    // GoogleTest's ASSERT_ macros need a function returning void, and a failure leaves only that
    // function, not the test that called it. The same holds for pack().
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // RUNTIME.PUB from `lines` (CR LF between them, "¶" in scripts as the
    // publication's 0xB6) with the files given, packed behind the player.
    void pack(const QStringList& lines, const QStringList& files = {}) {
        QByteArray definition;
        // toLatin1 writes "¶" as the single byte 0xB6, where UTF-8 would give the two bytes C2 B6.
        for (const QString& line : lines) {
            definition += line.toLatin1() + "\r\n";
        }
        write(QStringLiteral("RUNTIME.PUB"), definition);
        QStringList arguments{"-o", path("pub.exe"), "--runtime", QStringLiteral(QUARVEL_PLAYER),
                              path("RUNTIME.PUB")};
        for (const QString& file : files) {
            // The packer takes "source=name", so a script reaches the file by its bare name. A
            // file that was written but not listed here can be named by a script only through its
            // full path.
            arguments << path(file) + "=" + file;
        }
        QProcess packer;
        packer.start(QStringLiteral(QUARVEL_PACK), arguments);
        ASSERT_TRUE(packer.waitForFinished(60000));
        ASSERT_EQ(packer.exitCode(), 0) << packer.readAllStandardError().toStdString();
    }

    // `options` go before the publication and `switches` after it. Each entry of `environment` has
    // the form NAME=value.
    PlayerResult play(const QStringList& options, const QStringList& environment = {},
                      const QStringList& switches = {}) {
        for (const char* sub : {"runtime", "tmp", "data", "config"}) {
            QDir().mkpath(path(sub));
        }
        // The XDG base directory specification wants the runtime directory open to its owner only
        // (mode 0700), which mkpath does not ensure under an ordinary umask.
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", path("runtime"));
        env.insert("TMPDIR", path("tmp"));
        env.insert("XDG_DATA_HOME", path("data"));
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // These pairs come last so that a test can override the settings above. Only the first "="
        // separates name from value, so a value may hold further ones.
        for (const QString& pair : environment) {
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        QProcess player;
        player.setProcessEnvironment(env);
        player.start(QStringLiteral(QUARVEL_PLAYER),
                     QStringList{"--headless"} + options + QStringList{path("pub.exe")} + switches);
        // This is an EXPECT_ because the function returns a value, which rules out ASSERT_.
        EXPECT_TRUE(player.waitForFinished(120000));
        return {player.exitCode(), QString::fromUtf8(player.readAllStandardOutput()),
                QString::fromUtf8(player.readAllStandardError())};
    }

    QTemporaryDir work_;
};

// Tests append these lines after the publication's settings and before "MasterPage". The expected
// dialog lines contain "Error" and "OK", so changed wording here has to be followed there.
const QStringList kLanguage{"L_OK=OK",
                            "L_CANCEL=Cancel",
                            "L_YES=Yes",
                            "L_NO=No",
                            "L_ERRORTITLE=Error",
                            "L_SENDEMAIL=Sending e-mail",
                            "L_MAILSERVER=Mail server:"};

// A picture's bitmap file: solid blue, `width` by `height`.
QByteArray BlueBmp(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class PrintCommands : public PlayerRun {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so a machine without the PDF tools
    // reports skipped tests, not failed ones.
    void SetUp() override {
        if (!PdfToolsMissing().isEmpty()) {
            GTEST_SKIP() << PdfToolsMissing().toStdString();
        }
    }
};

TEST_F(PrintCommands, EveryJobBecomesTheRightPdf) {
    write("badge.bmp", BlueBmp(60, 30));
    // The content begins with the BMP signature but has no header behind it, so the file is found
    // and then rejected as a picture. It is not packed; the script names it by its full path.
    write("damaged.bmp", "BM not a picture");
    QByteArray text;
    // The text is long enough for several sheets, so page numbering and the page total are really
    // exercised.
    for (int i = 1; i <= 200; ++i) {
        text += "Line " + QByteArray::number(i) + " of the report\r\n";
    }
    write("report.txt", text);
    pack(QStringList{"TITLE=Certificates", "SCREENWIDTH=320", "SCREENHEIGHT=200", "SHOWERRORS=No",
                     "STARTUPACTION=PrintPage \"Award\"¶"
                     "PrintImageFile \"badge.bmp\" \"200%\"¶"
                     "PrintImageFileWH \"badge.bmp\" \"2\" \"0\"¶"
                     "PrintTextFile \"Page &p of &n\" \"&f\" \"report.txt\"¶"
                     "PrintImageFile \"missing.bmp\" \"0\"¶"
                     "PrintImageFile \"" +
                         QDir::toNativeSeparators(path("damaged.bmp")) +
                         "\" \"0\"¶"
                         "PrintSetup \"[ok]\"¶"
                         "AlertBox \"Setup\" "
                         "\"[ok]\"¶"
                         "PrintPage \"Master\"¶"
                         "AlertBox \"Not\" "
                         "\"reached\""} +
             kLanguage +
             QStringList{"MasterPage", "NewPage=Award", "PAGECOLOR=255", "ObjectType=5", "X=20",
                         "Y=20", "W=100", "H=50", "FILLCOLOR=65280"},
         {"badge.bmp", "report.txt"});
    // The script has no Exit command, so the run ends through --exit-after, which shows as status
    // 3. The mail tests end with Exit and expect 0.
    const PlayerResult run = play({"--print-to", path("jobs"), "--exit-after", "3"});
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    // A name is the job's number in three digits, then the page or file printed. Hidden files are
    // listed too, so an unfinished or temporary file left behind would break the comparison, as
    // would a job from the failing commands.
    EXPECT_EQ(QDir(path("jobs")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"001-Award.pdf", "002-badge.bmp.pdf", "003-badge.bmp.pdf",
                           "004-report.txt.pdf"}));
    // The missing and the damaged picture: their error, and no job.
    EXPECT_TRUE(run.out.contains("dialog: Error | File not found! | OK")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("dialog: Error | Invalid file format! | OK"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("dialog: Setup | True | OK")) << run.out.toStdString();
    // PrintPage "Master" has to end the script, so the AlertBox after it must not appear; the list
    // above already shows that it printed nothing.
    EXPECT_FALSE(run.out.contains("reached"));

    // The page fills the sheet's printable width, red with its green shape.
    const QImage page = PdfPage(path("jobs/001-Award.pdf"));
    ASSERT_FALSE(page.isNull());
    const QRect ink = InkBounds(page);
    // The sheet is white around the page, so the bounds of the ink are the bounds of the printed
    // page. Its sides must keep the screen's ratio, 320 / 200 = 1.6.
    EXPECT_NEAR(static_cast<double>(ink.width()) / ink.height(), 320.0 / 200.0, 0.02);
    EXPECT_GT(ink.width(), page.width() * 8 / 10);
    // This is the middle of the shape in page units, 20 + 100 / 2 = 70 across and 20 + 50 / 2 = 45
    // down, scaled to the ink. FILLCOLOR 65280 is 0x00FF00, pure green.
    const QPoint shape = ink.topLeft() + QPoint(ink.width() * 70 / 320, ink.height() * 45 / 200);
    EXPECT_EQ(page.pixelColor(shape).green(), 255);
    // A quarter of the width right of the centre is x = 240, y = 100 in page units. The shape ends
    // at x = 120, y = 70, so this point shows only the page colour; 255 is red because red is the
    // lowest byte.
    EXPECT_GE(page.pixelColor(ink.center() + QPoint(ink.width() / 4, 0)).red(), 250);

    // 200 % of 60 × 30 pixels at 1200 dots per inch: 0.1 inch, 7.2 points wide.
    const QRect doubled = InkBounds(PdfPage(path("jobs/002-badge.bmp.pdf")));
    EXPECT_NEAR(doubled.width(), 7.2, 2.5);
    // Two inches wide, the aspect kept.
    const QRect wide = InkBounds(PdfPage(path("jobs/003-badge.bmp.pdf")));
    // The script gives a width of 2 and a height of 0, which leaves the height to the picture: 2 ×
    // 72 = 144 points wide and, at 60 to 30, 72 high.
    EXPECT_NEAR(wide.width(), 144, 2);
    EXPECT_NEAR(wide.height(), 72, 2);

    // How many sheets the text takes depends on the fonts, so the count found in the PDF serves as
    // the expected total in each "Page p of n".
    const int pages = ReadPdfInfo(path("jobs/004-report.txt.pdf")).pages;
    ASSERT_GE(pages, 3);
    const QString printed = PdfText(path("jobs/004-report.txt.pdf"));
    for (int p = 1; p <= pages; ++p) {
        EXPECT_TRUE(printed.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages))) << p;
    }
    EXPECT_TRUE(printed.contains("Line 200 of the report"));
    // The "&f" text puts the file name once on each sheet. The report's own lines say "report" but
    // not "report.txt", so they add nothing to the count.
    EXPECT_EQ(printed.count("report.txt"), pages);
}

// The tour's certificate page: its Print button prints the page, as the
// screen shows it, on one sheet.
TEST_F(PrintCommands, TourCertificatePrintsToPdf) {
    const QString source = QStringLiteral(QUARVEL_SOURCE_DIR "/examples/tour/");
    QFile original(source + "RUNTIME.PUB");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray definition = original.readAll();
    // The line break in front makes the match begin at the start of a line.
    const qsizetype start = definition.indexOf("\r\nSTARTUPACTION=");
    ASSERT_GE(start, 0);
    // Searching from start + 2 skips the line break just matched and finds the one ending the
    // line. That one stays in place, while the replacement brings its own leading break. Its
    // literals are split after \xB6 because a hex escape takes in every hex digit that follows,
    // and the "C" of ClickMouse is one.
    const qsizetype end = definition.indexOf("\r\n", start + 2);
    // The start-up script names the trainee and clicks "Print certificate".
    definition.replace(start, end - start,
                       "\r\nSTARTUPACTION=SetVar \"[Name]\" \"Ann\"\xB6"
                       "SetMousePos \"190\" \"442\"\xB6"
                       "ClickMouse");
    // The definition is already in the publication's bytes and the pictures lie in the source
    // folder, so the packer is started directly; pack() would write its own RUNTIME.PUB over this
    // one.
    write("RUNTIME.PUB", definition);
    QProcess packer;
    packer.start(QStringLiteral(QUARVEL_PACK),
                 {"-o", path("pub.exe"), "--runtime", QStringLiteral(QUARVEL_PLAYER),
                  path("RUNTIME.PUB"), source + "logo.bmp=logo.bmp",
                  source + "paper.bmp=paper.bmp"});
    ASSERT_TRUE(packer.waitForFinished(60000));
    ASSERT_EQ(packer.exitCode(), 0);

    const PlayerResult run =
        play({"--print-to", path("jobs"), "--snapshot", path("shots"), "--exit-after", "3"}, {},
             {"/KCertificate"});
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    const QString pdf = path("jobs/001-Certificate.pdf");
    ASSERT_EQ(ReadPdfInfo(pdf).pages, 1) << run.out.toStdString();
    const QImage shown(path("shots/001-Certificate.png"));
    ASSERT_EQ(shown.size(), QSize(720, 540));
    const QImage sheet = PdfPage(pdf, 1, 144);

    // The page as the screen showed it, as wide as the printable area and
    // centred on it (144 dots per inch: two pixels per point).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The expected position comes from a default PDF printer's layout, so the comparison holds
    // only while the player prints on the same paper with the same margins.
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    // Sheet pixels per screen pixel: a printable width of 540 points would give 540 × 2 / 720 =
    // 1.5.
    const double scale = printable.width() * 2 / 720;
    const QPointF centre = printable.center() * 2;
    int compared = 0;
    // Starting at 6 in steps of 12 gives 45 rows of 60 samples, 2700 in all. The last ones, y =
    // 534 and x = 714, still leave room for the 3 pixels looked at on each side.
    for (int y = 6; y < 540; y += 12) {
        for (int x = 6; x < 720; x += 12) {
            const QRgb want = shown.pixel(x, y);
            // Only where the picture does not change nearby.
            bool flat = true;
            // Near an edge, scaling or a shift of one pixel would mix two colours and fail a
            // correct print, so a sample counts only when its 7 by 7 surroundings have one colour.
            for (int dy = -3; dy <= 3 && flat; ++dy) {
                for (int dx = -3; dx <= 3 && flat; ++dx) {
                    flat = shown.pixel(x + dx, y + dy) == want;
                }
            }
            // The trainee's name is filled in after the snapshot was taken.
            const bool nameLine = x >= 90 && x < 630 && y >= 160 && y < 186;
            if (!flat || nameLine) {
                continue;
            }
            // The middle of the screen pixel is measured from the page's middle (360, 270) and
            // scaled from there. For x = 366 that is 6.5 × scale to the right of the centre.
            const QPoint at(
                (centre + QPointF((x + 0.5 - 360) * scale, (y + 0.5 - 270) * scale)).toPoint());
            const QRgb got = sheet.pixel(at);
            // The limit is on the sum of the three channel differences, about 10 for each. An
            // ASSERT_ stops at the first mismatch, so a misplaced page does not produce thousands
            // of messages.
            ASSERT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                          std::abs(qBlue(got) - qBlue(want)),
                      30) // the PDF may hold the picture JPEG-compressed
                << x << "," << y;
            ++compared;
        }
    }
    // Without this floor the test would pass even if nearly every sample had been skipped.
    EXPECT_GT(compared, 1000);
}

// Without --print-to a headless run has no printer: every job says so and
// nothing is written.
TEST_F(PrintCommands, HeadlessWithoutPrintToHasNoPrinter) {
    write("badge.bmp", BlueBmp(8, 8));
    pack(QStringList{"TITLE=T", "STARTUPACTION=PrintImageFile \"badge.bmp\" \"0\"¶"
                                "PrintSetup \"[ok]\"¶"
                                "AlertBox \"Setup\" \"[ok]\""} +
             kLanguage + QStringList{"MasterPage", "NewPage=One"},
         {"badge.bmp"});
    const PlayerResult run = play({"--exit-after", "2"});
    // One error comes from PrintImageFile and one from PrintSetup. The script goes on after both,
    // and PrintSetup leaves False in [ok].
    EXPECT_EQ(run.out.count("dialog: Error | No printer is installed. | OK"), 2)
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("dialog: Setup | False | OK"));
}

class MailCommand : public PlayerRun {
protected:
    void SetUp() override {
        if (!MailServerUnavailable().isEmpty()) {
            GTEST_SKIP() << MailServerUnavailable().toStdString();
        }
    }
};

TEST_F(MailCommand, DeliversWhatTheScriptSaid) {
    MailTestServer server(QStringLiteral("store"));
    ASSERT_NE(server.port(), 0);
    QByteArray attachment;
    for (int i = 0; i < 100000; ++i) {
        // 31 is odd, so i × 31 % 256 runs through all 256 byte values before repeating. Zero
        // bytes, line breaks and bytes above 127 therefore all have to survive the mail encoding.
        attachment.append(static_cast<char>(i * 31 % 256));
    }
    write("certificate.bin", attachment);
    pack(QStringList{"TITLE=Mailer",
                     "STARTUPACTION=SetVar \"[MailServer]\" \"" + server.address() +
                         "\"¶"
                         "SendMail \"a@x.org|b@x.org\" \"me@x.org\" \"Your certificate\" "
                         "\"Well done,|Ann\" \"" +
                         QDir::toNativeSeparators(path("certificate.bin")) +
                         "\"¶"
                         "AlertBox \"Result\" \"[LastError]\"¶Exit \"\" \"\""} +
         kLanguage + QStringList{"MasterPage", "NewPage=One"});
    const PlayerResult run = play({"--exit-after", "60"});
    // Status 0 shows that the script reached its Exit command; --exit-after is only there to end a
    // run that hangs.
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains("dialog: Result |  | OK")) << run.out.toStdString();
    const QString eml = server.waitForMessage(1);
    ASSERT_FALSE(eml.isEmpty());
    const QJsonObject parsed = ParseMail(eml, path("parsed"));
    const QJsonObject headers = parsed["headers"].toObject();
    EXPECT_EQ(headers["subject"].toArray().first().toString(), "Your certificate");
    EXPECT_EQ(headers["to"].toArray().first().toString(), "a@x.org, b@x.org");
    const QJsonArray parts = parsed["parts"].toArray();
    // The parts are indexed below, so a wrong count must end the test here. The body comes first,
    // then the attachment.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0]["text"].toString(), "Well done,\nAnn");
    EXPECT_EQ(parts[1]["filename"].toString(), "certificate.bin");
    EXPECT_EQ(FileBytes(parts[1]["file"].toString()), attachment);
}

TEST_F(MailCommand, FailuresEndInLastErrorAndThePlayerGoesOn) {
    MailTestServer drop(QStringLiteral("drop"));
    MailTestServer silent(QStringLiteral("silent"));
    ASSERT_NE(drop.port(), 0);
    ASSERT_NE(silent.port(), 0);
    write("big.bin", QByteArray(1 << 20, 'x'));
    const QString send = "SendMail \"a@x.org\" \"me@x.org\" \"S\" \"B\" \"" +
                         QDir::toNativeSeparators(path("big.bin")) + "\"¶";
    // One script makes all three attempts, so each box also proves that the player survived the
    // failure before it. The last attempt uses the silent server again, yet must report the file,
    // so the missing attachment has to be noticed before the connection fails.
    pack(QStringList{"TITLE=Mailer", "SHOWERRORS=No",
                     "STARTUPACTION=SetVar \"[MailServer]\" \"" + drop.address() + "\"¶" + send +
                         "AlertBox \"Dropped\" \"[LastError]\"¶"
                         "SetVar \"[MailServer]\" \"" +
                         silent.address() + "\"¶" + send +
                         "AlertBox \"Silent\" \"[LastError]\"¶"
                         "SetVar \"[MailServer]\" \"" +
                         silent.address() +
                         "\"¶"
                         "SendMail \"a@x.org\" \"me@x.org\" \"S\" \"B\" \"Z:\\no\\such.pdf\"¶"
                         "AlertBox \"Missing\" \"[LastError]\"¶Exit \"\" \"\""} +
         kLanguage + QStringList{"MasterPage", "NewPage=One"});
    const PlayerResult run = play({"--exit-after", "60"}, {"QUARVEL_MAIL_TIMEOUT=2"});
    EXPECT_EQ(run.status, 0) << "the script ran to its end";
    const QStringList lines = run.out.split('\n');
    // Returns the first dialog line with this title, or an empty string if the box never appeared.
    // The " | " after the title keeps it from matching a longer title that begins the same way.
    const auto line = [&lines](const QString& title) {
        for (const QString& l : lines) {
            if (l.startsWith("dialog: " + title + " | ")) {
                return l;
            }
        }
        return QString();
    };
    // This check is needed beside the next one, which an empty string from a missing box would
    // pass. For the dropped connection just some error text is required, not a particular wording.
    EXPECT_FALSE(line("Dropped").isEmpty()) << run.out.toStdString();
    EXPECT_NE(line("Dropped"), "dialog: Dropped |  | OK");
    EXPECT_EQ(line("Silent"),
              "dialog: Silent | Unable to connect to email host: " + silent.address() + " | OK");
    // A line break inside a dialog's text is printed as a backslash and an "n", so every dialog
    // stays on one line and splitting the output at line breaks is sound.
    EXPECT_EQ(line("Missing"), "dialog: Missing | \"Z:\\no\\such.pdf\"\\n\\nFile not found! | OK");
}

} // namespace
