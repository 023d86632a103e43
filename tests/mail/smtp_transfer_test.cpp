// SmtpTransfer against the test server on 127.0.0.1: what arrives is read
// back by Python's email package and attachments are compared byte for byte.
#include "mail/smtp_transfer.h"
#include "mail_test_server.h"
#include "platform/codepage.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quarvel::mail {
namespace {

using namespace std::chrono_literals;
using testing::FileBytes;
using testing::MailTestServer;
using testing::ParseMail;

// A macro and not a function, because GTEST_SKIP and ASSERT_NE return from the function they stand
// in, which has to be the test itself. A machine without the Python packages skips the test; a
// server that should have started and did not fails it.
#define SKIP_WITHOUT_SERVER(server)                                                                \
    if (!testing::MailServerUnavailable().isEmpty()) {                                             \
        GTEST_SKIP() << testing::MailServerUnavailable().toStdString();                            \
    }                                                                                              \
    ASSERT_NE((server).port(), 0) << "the test mail server did not start"

// The stamp is made from the bare address of the sender, without a display name, and is taken anew
// for each message.
MailMessage Message(const MailRequest& request) {
    auto built = BuildMessage(request, platform::CodePage::get(1252),
                              CurrentStamp(AddressPart(request.sender)));
    EXPECT_TRUE(std::holds_alternative<MailMessage>(built));
    return std::holds_alternative<MailMessage>(built) ? std::get<MailMessage>(built)
                                                      : MailMessage{};
}

// The port must be between 1 and 65535: the parser refuses 0, and its result is dereferenced here
// without a check.
SmtpSettings Settings(int port) {
    SmtpSettings settings;
    settings.server = *ParseServerAddress("127.0.0.1:" + std::to_string(port));
    settings.timeout = 10s;
    return settings;
}

// start() does not wait for the transfer to end, so the result is read only after waitFor. The 120
// seconds are far above the 10 second time-out of Settings; running into them means that a
// transfer hangs.
SmtpResult Send(const SmtpSettings& settings, const MailMessage& message) {
    SmtpTransfer transfer(settings, message);
    transfer.start();
    EXPECT_TRUE(transfer.waitFor(120s)) << "the transfer did not end";
    return transfer.result();
}

// A value that is missing or not an array gives an empty list, so a lost key shows up as a failed
// comparison.
QStringList Strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        list << item.toString();
    }
    return list;
}

// Bytes that SMTP and MIME must carry unchanged: a lone "." line, CR LF
// runs, NUL and every byte value.
QByteArray AwkwardBytes() {
    // SMTP ends a message at a line with a single dot, and senders double a leading dot to avoid
    // that. The text has such lines, one that already starts with two dots, and a bare line feed.
    QByteArray bytes("first\r\n.\r\n..second\r\n.\n\r\n");
    for (int i = 0; i < 4096; ++i) {
        // 7 and 256 have no common factor, so the values run 0, 7, 14 and on through all 256
        // before they repeat: 4096 bytes make 16 rounds.
        bytes.append(static_cast<char>(i * 7 % 256));
    }
    return bytes;
}

TEST(SmtpTransfer, DeliversBodyRecipientsAndAttachmentsExactly) {
    MailTestServer server(QStringLiteral("store"));
    SKIP_WITHOUT_SERVER(server);
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("data.bin"));
    {
        // The inner block closes the file, so its bytes are on disk before the message is built
        // from it.
        QFile file(attachment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AwkwardBytes());
    }
    // The body has a line with only a dot, and the bar at its end becomes a final line break.
    const MailMessage message = Message({"a@x.org|Bob <b@x.org>", "me@x.org",
                                         "Gr\xfc\xdf"
                                         "e",
                                         "Hello|.|world|", attachment.toStdString()});
    const SmtpResult result = Send(Settings(server.port()), message);
    ASSERT_EQ(result.outcome, SmtpOutcome::Sent) << result.text;

    // The file is written by another process, so it is waited for and not expected at once.
    const QString eml = server.waitForMessage(1);
    ASSERT_FALSE(eml.isEmpty());
    const QJsonObject envelope = server.envelope(1);
    EXPECT_EQ(envelope[QStringLiteral("from")].toString(), QStringLiteral("me@x.org"));
    EXPECT_EQ(Strings(envelope[QStringLiteral("to")]),
              (QStringList{QStringLiteral("a@x.org"), QStringLiteral("b@x.org")}));

    const QJsonObject parsed = ParseMail(eml, dir.filePath(QStringLiteral("parsed")));
    const QJsonObject headers = parsed[QStringLiteral("headers")].toObject();
    // The built header has no blank after the comma; this is the address list as the parser writes
    // it out.
    EXPECT_EQ(Strings(headers[QStringLiteral("to")]),
              QStringList{QStringLiteral("a@x.org, Bob <b@x.org>")});
    EXPECT_EQ(Strings(headers[QStringLiteral("subject")]), QStringList{QString::fromUtf8("Grüße")});
    EXPECT_EQ(Strings(headers[QStringLiteral("from")]), QStringList{QStringLiteral("me@x.org")});
    // A count of one rules out a missing header as well as one added a second time on the way.
    EXPECT_EQ(headers[QStringLiteral("date")].toArray().size(), 1);
    EXPECT_EQ(headers[QStringLiteral("message-id")].toArray().size(), 1);
    EXPECT_TRUE(parsed[QStringLiteral("defects")].toArray().isEmpty());

    const QJsonArray parts = parsed[QStringLiteral("parts")].toArray();
    // The parts are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0][QStringLiteral("type")].toString(), QStringLiteral("text/plain"));
    // The single dot shows that its doubling for SMTP was undone exactly once.
    EXPECT_EQ(parts[0][QStringLiteral("text")].toString(), QStringLiteral("Hello\n.\nworld\n"));
    EXPECT_EQ(parts[1][QStringLiteral("filename")].toString(), QStringLiteral("data.bin"));
    EXPECT_EQ(FileBytes(parts[1][QStringLiteral("file")].toString()), AwkwardBytes());
}

TEST(SmtpTransfer, HtmlBodyAndHeaderInjectionAttempt) {
    MailTestServer server(QStringLiteral("store"));
    SKIP_WITHOUT_SERVER(server);
    QTemporaryDir dir;
    // The same kind of text as in the message tests, but judged by what an independent parser
    // finds after a real delivery.
    const MailMessage message = Message(
        {"a@x.org\r\n", "me@x.org\r\n", "x\r\nBcc: y@x.org", "<html><p>Hi</p>|</html>", ""});
    ASSERT_EQ(Send(Settings(server.port()), message).outcome, SmtpOutcome::Sent);
    const QString eml = server.waitForMessage(1);
    ASSERT_FALSE(eml.isEmpty());
    EXPECT_EQ(Strings(server.envelope(1)[QStringLiteral("to")]),
              QStringList{QStringLiteral("a@x.org")});
    const QJsonObject parsed = ParseMail(eml, dir.path());
    const QJsonObject headers = parsed[QStringLiteral("headers")].toObject();
    // The parsed headers are keyed in lower case, so this finds a Bcc header in whatever case it
    // was sent.
    EXPECT_FALSE(headers.contains(QStringLiteral("bcc")));
    EXPECT_EQ(Strings(headers[QStringLiteral("subject")]),
              QStringList{QStringLiteral("xBcc: y@x.org")});
    const QJsonArray parts = parsed[QStringLiteral("parts")].toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0][QStringLiteral("type")].toString(), QStringLiteral("text/html"));
    EXPECT_EQ(parts[0][QStringLiteral("text")].toString(),
              QStringLiteral("<html><p>Hi</p>\n</html>"));
}

TEST(SmtpTransfer, TenThousandRecipients) {
    MailTestServer server(QStringLiteral("store"));
    SKIP_WITHOUT_SERVER(server);
    std::string recipients;
    for (int i = 0; i < 10000; ++i) {
        recipients += (i ? "|" : "") + ("u" + std::to_string(i) + "@example.org");
    }
    // Each address is a recipient of its own in the envelope, so this also tries a very long
    // exchange before the message text.
    ASSERT_EQ(
        Send(Settings(server.port()), Message({recipients, "me@x.org", "S", "B", ""})).outcome,
        SmtpOutcome::Sent);
    ASSERT_FALSE(server.waitForMessage(1).isEmpty());
    const QStringList to = Strings(server.envelope(1)[QStringLiteral("to")]);
    ASSERT_EQ(to.size(), 10000);
    // The last address is still last, so the order was kept over the whole list.
    EXPECT_EQ(to.back(), QStringLiteral("u9999@example.org"));
}

// A skip in SetUp keeps the test body from running, so the tests below go straight to checking the
// port. GoogleTest makes a new fixture for each test, and with it a new folder and certificate.
class SmtpTls : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::MailServerUnavailable().isEmpty()) {
            GTEST_SKIP() << testing::MailServerUnavailable().toStdString();
        }
        if (!testing::MakeTestCertificate(dir_.path())) {
            GTEST_SKIP() << "openssl cannot make a test certificate";
        }
    }
    QString cert() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    QString key() const { return dir_.filePath(QStringLiteral("key.pem")); }
    QTemporaryDir dir_;
};

TEST_F(SmtpTls, CredentialsTravelOnlyInsideStartTls) {
    MailTestServer server(QStringLiteral("store"),
                          {QStringLiteral("--starttls"), cert(), key(), QStringLiteral("--auth"),
                           QStringLiteral("ann:secret")});
    ASSERT_NE(server.port(), 0);
    SmtpSettings settings = Settings(server.port());
    // The certificate is self-signed, so it has to be named as its own authority for the client to
    // accept it.
    settings.caFile = cert().toStdString();
    settings.user = "ann";
    settings.password = "secret";
    const MailMessage message = Message({"a@x.org", "me@x.org", "S", "B", ""});
    const SmtpResult sent = Send(settings, message);
    ASSERT_EQ(sent.outcome, SmtpOutcome::Sent) << sent.text;
    ASSERT_FALSE(server.waitForMessage(1).isEmpty());
    // Taken from the server's record, so it tells what reached the other end and not what the
    // client meant to do.
    EXPECT_TRUE(server.envelope(1)[QStringLiteral("tls")].toBool());
    EXPECT_TRUE(server.envelope(1)[QStringLiteral("auth")].toBool());

    settings.password = "wrong";
    // Only the password differs from the session that went through, and a refused login has an
    // outcome of its own, apart from Failed.
    EXPECT_EQ(Send(settings, message).outcome, SmtpOutcome::AccessDenied);

    // A certificate nobody vouches for ends the session before anything
    // else is said.
    settings.password = "secret";
    // With the right password back in place, the missing authority is the only thing left that can
    // make this session fail.
    settings.caFile.clear();
    const SmtpResult untrusted = Send(settings, message);
    EXPECT_EQ(untrusted.outcome, SmtpOutcome::Failed);
    EXPECT_FALSE(untrusted.text.empty());
    // Still the one message from the first session; neither of the failed ones left anything.
    EXPECT_EQ(server.messageCount(), 1);
}

TEST_F(SmtpTls, CredentialsAreNeverSentToAServerWithoutStartTls) {
    // Started without the --starttls option that the test above uses.
    MailTestServer server(QStringLiteral("store"));
    ASSERT_NE(server.port(), 0);
    SmtpSettings settings = Settings(server.port());
    settings.user = "ann";
    settings.password = "secret";
    // The outcome is a separate one, so a caller can tell missing encryption from a wrong
    // password.
    EXPECT_EQ(Send(settings, Message({"a@x.org", "me@x.org", "S", "B", ""})).outcome,
              SmtpOutcome::EncryptionMissing);
    EXPECT_EQ(server.messageCount(), 0);
}

TEST_F(SmtpTls, ImplicitTlsFromTheFirstByte) {
    MailTestServer server(QStringLiteral("store"),
                          {QStringLiteral("--implicit-tls"), cert(), key()});
    ASSERT_NE(server.port(), 0);
    SmtpSettings settings = Settings(server.port());
    // The port is whatever the server announced, so the flag is set by hand instead of being left
    // to the address.
    settings.server.implicitTls = true;
    settings.caFile = cert().toStdString();
    const SmtpResult sent = Send(settings, Message({"a@x.org", "me@x.org", "S", "B", ""}));
    ASSERT_EQ(sent.outcome, SmtpOutcome::Sent) << sent.text;
    ASSERT_FALSE(server.waitForMessage(1).isEmpty());
    EXPECT_TRUE(server.envelope(1)[QStringLiteral("tls")].toBool());
}

TEST(SmtpTransfer, ServersThatFailInEveryWay) {
    // The macro needs a server, and none is running yet; each one started below has its port
    // checked by itself.
    if (!testing::MailServerUnavailable().isEmpty()) {
        GTEST_SKIP() << testing::MailServerUnavailable().toStdString();
    }
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One megabyte gives the server a message long enough to be cut off in the middle.
        file.write(QByteArray(1 << 20, 'x'));
    }
    const MailMessage message = Message({"a@x.org", "me@x.org", "S", "B", big.toStdString()});

    // Nothing listening.
    int closedPort = 0;
    {
        // Starting a server and letting the block destroy it yields a port that was just in use
        // and that nothing listens on any more.
        MailTestServer gone(QStringLiteral("silent"));
        closedPort = gone.port();
    }
    SmtpSettings settings = Settings(closedPort);
    EXPECT_EQ(Send(settings, message).outcome, SmtpOutcome::ConnectFailed);

    // Accepts the connection and never answers: the time-out ends it.
    MailTestServer silent(QStringLiteral("silent"));
    ASSERT_NE(silent.port(), 0);
    settings = Settings(silent.port());
    settings.timeout = 1s;
    const auto start = std::chrono::steady_clock::now();
    // The connection itself is accepted, yet a server that never greets counts as one that could
    // not be reached.
    EXPECT_EQ(Send(settings, message).outcome, SmtpOutcome::ConnectFailed);
    // Much more than the 1 second time-out, to allow for a slow machine, but well below the 120
    // seconds that Send would wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);

    // Drops the line in the middle of the message.
    MailTestServer drop(QStringLiteral("drop"));
    ASSERT_NE(drop.port(), 0);
    const SmtpResult dropped = Send(Settings(drop.port()), message);
    // Here the session was already under way, so the outcome is Failed and not ConnectFailed, and
    // it must come with a text.
    EXPECT_EQ(dropped.outcome, SmtpOutcome::Failed);
    EXPECT_FALSE(dropped.text.empty());
}

TEST(SmtpTransfer, CancelEndsAWaitAtOnce) {
    MailTestServer silent(QStringLiteral("silent"));
    SKIP_WITHOUT_SERVER(silent);
    SmtpSettings settings = Settings(silent.port());
    // Far longer than the 5 seconds allowed below, so only the cancel can end the transfer in
    // time.
    settings.timeout = 60s;
    SmtpTransfer transfer(settings, Message({"a@x.org", "me@x.org", "S", "B", ""}));
    transfer.start();
    // Still running after 300 ms, which proves that there is a wait to be cancelled.
    EXPECT_FALSE(transfer.waitFor(300ms));
    transfer.cancel();
    ASSERT_TRUE(transfer.waitFor(5s));
    EXPECT_EQ(transfer.result().outcome, SmtpOutcome::Cancelled);
}

// Freed memory that AddressSanitizer keeps in quarantine (256 MB by
// default) counts as resident; a process holding the file whole would need
// the file and its encoding (470 MB) on top of that.
constexpr long QuarantineKilobytes() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The two conditions are nested because a preprocessor that does not know __has_feature could
    // not read the second one.
    return 256L * 1024;
#endif
#endif
    return 0;
}

// On Linux ru_maxrss is in kilobytes. It is the highest value so far and never falls, so two
// readings differ only by growth beyond the earlier peak.
long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A 200 MB attachment is read from its file while it is sent: the process
// never holds it whole.
TEST(SmtpTransfer, HugeAttachmentIsStreamed) {
    MailTestServer sink(QStringLiteral("sink"));
    SKIP_WITHOUT_SERVER(sink);
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.bin"));
    // 200 shifted left by 20 is 209,715,200 bytes.
    constexpr qint64 kSize = 200LL << 20;
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length without writing any data; the file reads as zeros.
        ASSERT_TRUE(file.resize(kSize));
    }
    const MailMessage message = Message({"a@x.org", "me@x.org", "S", "B", huge.toStdString()});
    // Taken once the message is built, so the difference below is what the transfer adds.
    const long before = PeakResidentKilobytes();
    SmtpTransfer transfer(Settings(sink.port()), message);
    transfer.start();
    ASSERT_TRUE(transfer.waitFor(300s));
    ASSERT_EQ(transfer.result().outcome, SmtpOutcome::Sent) << transfer.result().text;
    EXPECT_EQ(transfer.percent(), 100);
    // The allowance is 102,400 KB, half of the attachment's 204,800 KB; a transfer that held the
    // file whole would go past it.
    EXPECT_LT(PeakResidentKilobytes() - before, 100L * 1024 + QuarantineKilobytes());
    // Base64 makes 4 bytes out of 3, which gives about 279.6 million here; line breaks and headers
    // bring the real count above that.
    EXPECT_GT(sink.sinkReport()[QStringLiteral("bytes")].toDouble(), kSize * 4.0 / 3.0);
}

} // namespace
} // namespace quarvel::mail
