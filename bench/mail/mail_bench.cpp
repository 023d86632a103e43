// SendMail's transfer of a message with a 10 MB attachment to a local SMTP
// sink, against `curl --upload-file` of the very same message bytes (as the
// server received them from us) in the same run. Prints both times and the
// ratio.
#include "mail/smtp_transfer.h"
#include "mail_test_server.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quarvel;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// An odd number of runs gives Median one true middle value.
constexpr int kRuns = 7;
// 10 shifted left by 20 bits is 10,485,760 bytes, counted in the attachment file before it goes
// into a message.
constexpr qint64 kAttachmentBytes = 10LL << 20;

// Each call builds its own transfer, so setting up the connection is part of what main times. The
// wait is limited to ten minutes, the same limit curl gets below.
mail::SmtpResult Send(int port, const mail::MailMessage& message) {
    mail::SmtpSettings settings;
    settings.server = *mail::ParseServerAddress("127.0.0.1:" + std::to_string(port));
    mail::SmtpTransfer transfer(settings, message);
    transfer.start();
    transfer.waitFor(600s);
    return transfer.result();
}

// The vector is taken by value, so sorting leaves the caller's order alone. For seven values the
// index is 3, the fourth smallest. The vector must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A machine that cannot run the test server reports a skip and exit code 0, so this does not
    // count as a failed benchmark.
    if (!testing::MailServerUnavailable().isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(testing::MailServerUnavailable()));
        return 0;
    }
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("report.bin"));
    {
        // The inner block ends the QFile's life, which flushes and closes it before BuildMessage
        // is given its path.
        QFile file(attachment);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        // The step is one block of 1 MiB, so ten writes make up the attachment.
        for (qint64 done = 0; done < kAttachmentBytes; done += block.size()) {
            for (int i = 0; i < block.size(); ++i) {
                // The product is computed in 64 bits before the shift, and the cast keeps the low
                // eight bits of the result. Position 1 gives 2654435761 >> 13 = 324027, whose low
                // byte is 187. Using done as well as i makes the pattern run on from block to
                // block instead of restarting.
                block[i] = static_cast<char>((done + i) * 2654435761u >> 13);
            }
            file.write(block);
        }
    }
    auto built =
        mail::BuildMessage({"a@example.org", "me@example.org", "Report", "The report is attached.",
                            attachment.toStdString()},
                           platform::CodePage::get(1252), mail::CurrentStamp("me@example.org"));
    // std::get throws std::bad_variant_access if BuildMessage returned its other alternative, so
    // the benchmark never goes on without a message.
    const mail::MailMessage message = std::get<mail::MailMessage>(built);

    // The message's bytes as they travel, for the reference.
    QString wire;
    {
        // This server lives only for the block. The message is sent to it once, untimed, and its
        // stored copy is taken while the server still exists.
        testing::MailTestServer store(QStringLiteral("store"));
        if (Send(store.port(), message).outcome != mail::SmtpOutcome::Sent) {
            std::printf("the store server did not take the message\n");
            return 1;
        }
        wire = dir.filePath(QStringLiteral("wire.eml"));
        QFile::copy(store.waitForMessage(1), wire);
    }

    // Both senders talk to this one sink, so the receiving side costs them the same.
    testing::MailTestServer sink(QStringLiteral("sink"));
    std::vector<double> ours;
    std::vector<double> reference;
    // Our run and curl's alternate, so a slow spell on the machine tends to touch both medians and
    // not just one.
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        if (Send(sink.port(), message).outcome != mail::SmtpOutcome::Sent) {
            std::printf("the sink did not take the message\n");
            return 1;
        }
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        // The clock starts before the process does, so the reference includes launching curl.
        start = Clock::now();
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("smtp://127.0.0.1:%1").arg(sink.port()),
                    QStringLiteral("--mail-from"), QStringLiteral("me@example.org"),
                    QStringLiteral("--mail-rcpt"), QStringLiteral("a@example.org"),
                    QStringLiteral("--upload-file"), wire});
        // The limit is given explicitly because QProcess would otherwise stop waiting after 30
        // seconds.
        curl.waitForFinished(600000);
        if (curl.exitCode() != 0) {
            std::printf("curl failed\n");
            return 1;
        }
        reference.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double mine = Median(ours);
    const double theirs = Median(reference);
    std::printf("SendMail transfer, 10 MB attachment: %.1f ms\n", mine);
    std::printf("curl --upload-file, same message:     %.1f ms\n", theirs);
    // Below 1 means our transfer was faster: 80 ms against 100 ms prints 0.80.
    std::printf("ratio (ours / curl): %.2f\n", mine / theirs);
    return 0;
}
