#pragma once
// The message SendMail hands to the transfer, built from the script's texts.
//
// Recipients are separated by "|" (and, as in an address list, by ","); the
// To header lists them with "," between them. CR, LF and NUL are removed
// from the sender, the recipients and the subject before anything is built,
// so no text can start a header or a recipient of its own. Headers are
// UTF-8: a subject or a display name outside ASCII becomes encoded words,
// and long headers are folded. In the body "|" is a line break; a body that
// holds "<html>" (exactly so, in lower case) is sent as HTML.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarvel::platform {
class CodePage;
}

namespace quarvel::mail {

// The SendMail arguments as the script gives them: code-page bytes; the
// attachments are Windows-view paths.
struct MailRequest {
    std::string recipients;
    std::string sender;
    std::string subject;
    std::string message;
    std::string attachments;
};

struct Attachment {
    std::filesystem::path path; // host path, checked to be a readable file
    std::string name;           // the file-name part, UTF-8
    std::string contentType;
    std::uintmax_t size = 0;
};

struct MailMessage {
    std::string envelopeFrom;            // the sender's address alone
    std::vector<std::string> envelopeTo; // one address per recipient
    std::vector<std::string> headers;    // "Name: value" lines, folded with CR LF + blank
    std::string body;                    // UTF-8, CR LF line breaks
    bool html = false;
    std::vector<Attachment> attachments;
};

// What the Date and Message-ID headers are made of (fixed in tests).
struct MessageStamp {
    std::string date;      // an RFC 5322 date
    std::string messageId; // without the angle brackets
};
MessageStamp CurrentStamp(std::string_view senderAddress);

// Nullopt-free: a missing or unreadable attachment gives its [LastError]
// text instead of a message ("\"PATH\"||" and the file error's text).
std::variant<MailMessage, std::string> BuildMessage(const MailRequest& request,
                                                    const platform::CodePage& codePage,
                                                    const MessageStamp& stamp);

// --- the pieces, for tests and the fuzzer -----------------------------------
// The text without CR, LF and NUL.
std::string WithoutLineBreaks(std::string_view text);
// "Ann <ann@x.org>" gives "ann@x.org"; a bare address is returned trimmed.
std::string AddressPart(std::string_view mailbox);
// An unstructured header value as encoded words when it is not plain ASCII.
std::string EncodeHeaderText(std::string_view utf8);
// "Name: value" folded at blanks or after commas so that no line is longer
// than 78 characters where a break is possible.
std::string FoldHeader(std::string_view name, std::string_view value);

} // namespace quarvel::mail
