/*
 * Builds messages from requests of five strings (recipients, sender, subject, body, attachments)
 * and compares the envelope, headers, body and attachment list with fixed values; nothing is sent.
 * Requests that must succeed go through Build, and Header then picks one line out of the result.
 * The request text is in Windows-1252 and the stamp is constant, so the outcome does not hang on
 * the clock. The attachment test needs real files and writes them to a temporary folder.
 */
#include "mail/mail_message.h"
#include "platform/codepage.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace quarvel::mail {
namespace {

const MessageStamp kStamp{"Thu, 24 Dec 2026 10:00:00 +0000", "1.2@example.org"};

// A refusal is recorded as a failure but does not end the test; the empty message keeps std::get
// from throwing.
MailMessage Build(const MailRequest& request) {
    auto built = BuildMessage(request, platform::CodePage::get(1252), kStamp);
    EXPECT_TRUE(std::holds_alternative<MailMessage>(built));
    return std::holds_alternative<MailMessage>(built) ? std::get<MailMessage>(built)
                                                      : MailMessage{};
}

// Returns the first matching header whole, with its name and folds, or an empty string when there
// is none. The colon is part of the match, so "To" cannot find a longer name that begins the same
// way.
std::string Header(const MailMessage& message, std::string_view name) {
    for (const std::string& header : message.headers) {
        if (header.starts_with(std::string(name) + ":")) {
            return header;
        }
    }
    return {};
}

TEST(MailMessage, RecipientsSenderSubjectAndBody) {
    const MailMessage message =
        Build({"a@x.org|Bob <b@x.org>", "me@x.org", "Hello", "Line 1|Line 2", ""});
    EXPECT_EQ(message.envelopeFrom, "me@x.org");
    EXPECT_EQ(message.envelopeTo, (std::vector<std::string>{"a@x.org", "b@x.org"}));
    // The header keeps the display name that the envelope drops.
    EXPECT_EQ(Header(message, "To"), "To: a@x.org,Bob <b@x.org>");
    EXPECT_EQ(Header(message, "From"), "From: me@x.org");
    EXPECT_EQ(Header(message, "Subject"), "Subject: Hello");
    EXPECT_EQ(message.body, "Line 1\r\nLine 2");
    EXPECT_FALSE(message.html);
}

TEST(MailMessage, OnlyLowerCaseHtmlMarkMakesAnHtmlBody) {
    EXPECT_TRUE(Build({"a@x", "me@x", "S", "<html><b>Hi</b></html>", ""}).html);
    EXPECT_FALSE(Build({"a@x", "me@x", "S", "<HTML><b>Hi</b></HTML>", ""}).html);
}

// A line break in a header field would start a header (or a recipient) of
// the text's own: they are removed before anything is built.
TEST(MailMessage, LineBreaksCannotAddHeadersOrRecipients) {
    const MailMessage message = Build(
        {"a@x.org\r\nBcc: evil@x.org", "me@x.org\r\nX-Evil: 1", "x\r\nBcc: y@x.org", "Hi", ""});
    for (const std::string& header : message.headers) {
        EXPECT_EQ(header.find_first_of("\r\n"), std::string::npos) << header;
    }
    // The break is taken out and nothing put in its place, so "x" and "Bcc:" close up.
    EXPECT_EQ(Header(message, "Subject"), "Subject: xBcc: y@x.org");
    EXPECT_EQ(Header(message, "Bcc"), "");
    // Still one recipient: the text after the break stays glued to the first address.
    EXPECT_EQ(message.envelopeTo, (std::vector<std::string>{"a@x.orgBcc: evil@x.org"}));
    EXPECT_EQ(message.envelopeFrom, "me@x.orgX-Evil: 1");
}

TEST(MailMessage, NonAsciiSubjectBecomesEncodedWords) {
    // "Grüße" in Windows-1252.
    const MailMessage message = Build({"a@x", "J\xfcrgen <me@x>",
                                       "Gr\xfc\xdf"
                                       "e",
                                       "", ""});
    EXPECT_EQ(Header(message, "Subject"), "Subject: =?UTF-8?B?R3LDvMOfZQ==?=");
    // Only the display name is encoded; the address in angle brackets has to stay plain.
    EXPECT_EQ(Header(message, "From"), "From: =?UTF-8?B?SsO8cmdlbg==?= <me@x>");
    // Long texts are split into words of whole characters.
    const std::string long_text(100, '\xe9');
    // The 100 characters become 200 bytes of UTF-8 and 268 of Base64, far more than one encoded
    // word may hold.
    const std::string encoded = EncodeHeaderText(platform::CodePage::get(1252).toUtf8(long_text));
    EXPECT_EQ(encoded.find("=?UTF-8?B?"), 0u);
    EXPECT_GT(std::count(encoded.begin(), encoded.end(), ' '), 1);
}

TEST(MailMessage, LongHeadersAreFoldedAtCommas) {
    std::string recipients;
    for (int i = 0; i < 10000; ++i) {
        recipients += (i ? "|" : "") + std::string("user") + std::to_string(i) + "@example.org";
    }
    const MailMessage message = Build({recipients, "me@x", "S", "", ""});
    ASSERT_EQ(message.envelopeTo.size(), 10000u);
    EXPECT_EQ(message.envelopeTo[9999], "user9999@example.org");
    const std::string to = Header(message, "To");
    std::size_t start = 0;
    int lines = 0;
    while (start < to.size()) {
        std::size_t stop = to.find("\r\n", start);
        if (stop == std::string::npos) {
            stop = to.size();
        }
        // The CR LF is not counted, since stop points at the CR.
        EXPECT_LE(stop - start, 78u);
        if (lines > 0) {
            // Without the leading blank a reader would take the line for a new header.
            EXPECT_EQ(to[start], ' ');
        }
        ++lines;
        // On the last line this lands past the end of the text, which ends the loop.
        start = stop + 2;
    }
    EXPECT_GT(lines, 1000);
}

TEST(MailMessage, AttachmentsAreCheckedBeforeSending) {
    QTemporaryDir dir;
    const std::string present = dir.filePath("report.pdf").toStdString();
    // The unnamed stream is destroyed at the end of the statement, so the file is written out
    // before its size is read.
    std::ofstream(present) << "%PDF-1.4";
    const std::string missing = dir.filePath("missing.txt").toStdString();

    const MailMessage message = Build({"a@x", "me@x", "S", "", "  " + present + "  "});
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].name, "report.pdf");
    EXPECT_EQ(message.attachments[0].contentType, "application/pdf");
    EXPECT_EQ(message.attachments[0].size, 8u);

    // Called directly, because Build would count the expected refusal as a failure.
    auto refused = BuildMessage({"a@x", "me@x", "S", "", present + "|" + missing},
                                platform::CodePage::get(1252), kStamp);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused), "\"" + missing + "\"||File not found!");

    auto folder = BuildMessage({"a@x", "me@x", "S", "", dir.path().toStdString()},
                               platform::CodePage::get(1252), kStamp);
    // The path exists, but a folder cannot be attached.
    EXPECT_TRUE(std::holds_alternative<std::string>(folder));
}

} // namespace
} // namespace quarvel::mail
