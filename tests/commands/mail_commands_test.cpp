// SendMail through a host fake against the test mail server on 127.0.0.1:
// server choice and prompt, the message that arrives, and every failure's
// [LastError].
#include "commands/mail_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"
#include "mail_test_server.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

using quarvel::testing::MailTestServer;

// Each test starts its own MailTestServer, leads the host to it through the prompt or
// [MailServer], and runs SendMail as a script line. The outcome is then read from three sides:
// [LastError], what the server received, and the host's record of prompts, progress and the
// sending flag. Tests that must fail before any transfer also check that the server got nothing or
// that no progress was shown.
struct SendMailScript : ::testing::Test {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};

    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test needs its own check.
        if (!quarvel::testing::MailServerUnavailable().isEmpty()) {
            GTEST_SKIP() << quarvel::testing::MailServerUnavailable().toStdString();
        }
        RegisterMailCommands(engine.Handlers());
        // Bounds a stalled connection; the cancel test raises it.
        host.transport.timeout = std::chrono::seconds(10);
    }
    void run(const std::string& script) { engine.RunActionScript(script, false, false, -1, {}); }
    std::string lastError() { return variables.GetVariable("LastError"); }
};

// Messages are numbered from 1, in step with waitForMessage.
QStringList Recipients(const MailTestServer& server, int number) {
    QStringList list;
    for (const QJsonValue& value : server.envelope(number)[QStringLiteral("to")].toArray()) {
        list << value.toString();
    }
    return list;
}

TEST_F(SendMailScript, FirstMailAsksForTheServerLaterOnesDoNot) {
    MailTestServer server(QStringLiteral("store"));
    ASSERT_NE(server.port(), 0);
    // A detected name does not spare the first mail its prompt. The answer wins over it, as the
    // mail arrives at the test server and not at this name.
    host.detectedMailServer = "smtp.example.invalid";
    host.inputAnswers.push_back(server.address().toStdString());
    run("SendMail \"a@x.org|b@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "");
    EXPECT_TRUE(host.inputAnswers.empty()); // the prompt was shown
    // Waits for the message to arrive, and ends the test if none does, before its envelope is
    // read.
    ASSERT_FALSE(server.waitForMessage(1).isEmpty());
    // One argument with a bar in it becomes two separate recipients.
    EXPECT_EQ(Recipients(server, 1), (QStringList{"a@x.org", "b@x.org"}));

    // No answer is queued this time, so the mail can only arrive because the first answer was
    // kept.
    run("SendMail \"c@x.org\" \"\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "");
    ASSERT_FALSE(server.waitForMessage(2).isEmpty());
    // An empty sender is [UserName].
    EXPECT_EQ(server.envelope(2)[QStringLiteral("from")].toString(), QStringLiteral("ann"));
    EXPECT_EQ(host.progressShown, 2);
    EXPECT_EQ(host.progressClosed, 2);
    // The flag goes up and down once per mail; a flag left up would block the next one, as the
    // last test shows.
    EXPECT_EQ(host.sendingSeen, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SendMailScript, ServerSetByScriptNeedsNoPrompt) {
    MailTestServer server(QStringLiteral("store"));
    ASSERT_NE(server.port(), 0);
    // A marker that must stay in the queue: its removal would mean the prompt was shown.
    host.inputAnswers.push_back("never.asked");
    run("SetVar \"[MailServer]\" \"" + server.address().toStdString() +
        "\"\r\nSendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "");
    EXPECT_EQ(host.inputAnswers.size(), 1u);
    EXPECT_FALSE(server.waitForMessage(1).isEmpty());
}

TEST_F(SendMailScript, NoServerOrNoneListening) {
    // No server is detected and no answer is queued, so there is nothing to connect to.
    run("SendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "An email server was not specified.");

    int port = 0;
    {
        // Started only to obtain a port. It is destroyed at the end of the block, so nothing
        // listens there when the mail is sent.
        MailTestServer gone(QStringLiteral("silent"));
        port = gone.port();
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    run("SetVar \"[MailServer]\" \"" + address +
        "\"\r\nSendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "Unable to connect to email host: " + address);
    // The name is cleared: the next mail detects again and, finding none, asks.
    EXPECT_EQ(host.mailServerName, "");
    // Stands for a prompt left without an answer. The queue being empty afterwards shows that the
    // prompt did appear.
    host.inputAnswers.push_back(std::nullopt);
    run("SendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_TRUE(host.inputAnswers.empty());
    EXPECT_EQ(lastError(), "An email server was not specified.");

    // A server text that is no host name never reaches the network.
    run("SetVar \"[MailServer]\" \"user@evil:25\"\r\nSendMail \"a@x\" \"me@x\" \"S\" \"B\" \"\"");
    EXPECT_EQ(lastError(), "Unable to connect to email host: user@evil:25");
}

TEST_F(SendMailScript, CancelStopsTheTransfer) {
    MailTestServer silent(QStringLiteral("silent"));
    ASSERT_NE(silent.port(), 0);
    // Far longer than five progress updates should need, so that the cancel ends the wait and not
    // the timeout.
    host.transport.timeout = std::chrono::seconds(60);
    host.cancelAtUpdate = 5;
    run("SetVar \"[MailServer]\" \"" + silent.address().toStdString() +
        "\"\r\nSendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "SendMail Canceled.");
    EXPECT_EQ(host.progressClosed, 1);
    // Cancelling must lower the flag as well, or later mails would be turned away.
    EXPECT_FALSE(host.sending);
}

// Attachments are checked before the progress display opens and before anything is sent, hence no
// progress and no message.
TEST_F(SendMailScript, MissingAttachmentSendsNothing) {
    MailTestServer server(QStringLiteral("store"));
    ASSERT_NE(server.port(), 0);
    run("SetVar \"[MailServer]\" \"" + server.address().toStdString() +
        "\"\r\nSendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"Z:\\nowhere\\missing.pdf\"");
    EXPECT_EQ(lastError(), "\"Z:\\nowhere\\missing.pdf\"||File not found!");
    EXPECT_EQ(host.progressShown, 0);
    EXPECT_EQ(server.messageCount(), 0);
}

// The test server offers no STARTTLS, so with a user name and password set the mail is given up
// altogether. It is not sent without them either.
TEST_F(SendMailScript, CredentialsNeedAnEncryptedLine) {
    MailTestServer server(QStringLiteral("store"));
    ASSERT_NE(server.port(), 0);
    run("SetVar \"[MailUserID]\" \"ann\"\r\nSetVar \"[MailUserPassword]\" \"secret\"\r\n"
        "SetVar \"[MailServer]\" \"" +
        server.address().toStdString() +
        "\"\r\nSendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "The email host offers no encrypted connection (STARTTLS); the user "
                           "name and password were not sent.");
    EXPECT_EQ(server.messageCount(), 0);
}

// The command returns before it touches [LastError], so "old" survives. No server is needed, as
// nothing gets as far as a connection.
TEST_F(SendMailScript, NoSecondMailWhileOneIsSent) {
    host.sending = true;
    run("SetVar \"[LastError]\" \"old\"\r\nSendMail \"a@x.org\" \"me@x.org\" \"S\" \"Hi\" \"\"");
    EXPECT_EQ(lastError(), "old");
    EXPECT_EQ(host.progressShown, 0);
}

} // namespace
} // namespace quarvel::commands
