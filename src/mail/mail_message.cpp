/*
 * Builds a MailMessage from the script's arguments. BuildMessage strips line breaks from the
 * address and subject texts, converts them to UTF-8 and derives two things from each mailbox: the
 * bare address for the envelope and a readable form for the header. Header values are encoded
 * before FoldHeader breaks them into lines. Each attachment is checked on disk, and the first that
 * fails replaces the whole message with an error text.
 */
#include "mail/mail_message.h"

#include "mail/base64.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "platform/trim_blanks.h"

#include <QDateTime>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvel::mail {
namespace {

constexpr std::size_t kFoldWidth = 78;
// Bytes of UTF-8 per encoded word: 60 characters of base64 in a word of 72.
constexpr std::size_t kEncodedWordBytes = 45;

// Control characters, tab and DEL included, count as not plain, so EncodeHeaderText encodes them.
// An empty text is plain.
bool IsPlainAscii(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) {
            return false;
        }
    }
    return true;
}

// A mailbox for a header: an encoded display name when it is not ASCII.
std::string HeaderMailbox(std::string_view mailbox) {
    mailbox = platform::TrimBlanks(mailbox);
    const std::size_t open = mailbox.rfind('<');
    // Without a name in front of "<" there is nothing to encode, and the mailbox goes out as it
    // stands. The address itself stays outside the encoded words.
    if (open == std::string_view::npos || open == 0 || IsPlainAscii(mailbox)) {
        return std::string(mailbox);
    }
    std::string name(platform::TrimBlanks(mailbox.substr(0, open)));
    return EncodeHeaderText(name) + " " + std::string(mailbox.substr(open));
}

std::vector<std::string_view> SplitFields(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // After a trailing separator start equals the size; substr still accepts that and gives an
    // empty field.
    while (start <= text.size()) {
        const std::size_t stop = text.find_first_of(separators, start);
        const std::string_view field = platform::TrimBlanks(
            text.substr(start, stop == std::string_view::npos ? text.npos : stop - start));
        if (!field.empty()) {
            fields.push_back(field);
        }
        if (stop == std::string_view::npos) {
            break;
        }
        start = stop + 1;
    }
    return fields;
}

// The type follows from the file name alone; the contents are not read.
std::string ContentTypeOf(const std::filesystem::path& path) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QString::fromStdString(path.string()),
                                                    QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return "application/octet-stream";
    }
    return type.name().toStdString();
}

// The attachment when it is a file that can be read, else its error code.
std::variant<Attachment, int> OpenAttachment(std::string_view field) {
    const platform::HostPath host = platform::ToHostPath(field);
    if (!host.ok()) {
        return host.error;
    }
    struct stat info {};
    if (::stat(host.path.c_str(), &info) != 0) {
        return platform::WindowsErrorFromErrno(errno);
    }
    // Tested before the open, since opening a FIFO for reading would wait for a writer. Folders
    // and devices are refused here too.
    if (!S_ISREG(info.st_mode)) {
        return platform::err::AccessDenied;
    }
    // Opened just to learn whether reading is permitted. The descriptor is closed at once, and
    // Base64FileStream opens the path again when the message is sent.
    const int fd = ::open(host.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return platform::WindowsErrorFromErrno(errno);
    }
    ::close(fd);
    Attachment attachment;
    attachment.path = host.path;
    attachment.name = host.path.filename().string();
    attachment.contentType = ContentTypeOf(host.path);
    attachment.size = static_cast<std::uintmax_t>(info.st_size);
    return attachment;
}

} // namespace

std::string WithoutLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\r' && c != '\n' && c != '\0') {
            out += c;
        }
    }
    return out;
}

// Takes the last "<", so a display name may hold one itself. Without a ">" after it the whole
// trimmed text is returned.
std::string AddressPart(std::string_view mailbox) {
    mailbox = platform::TrimBlanks(mailbox);
    const std::size_t open = mailbox.rfind('<');
    if (open != std::string_view::npos) {
        const std::size_t close = mailbox.find('>', open);
        if (close != std::string_view::npos) {
            return std::string(platform::TrimBlanks(mailbox.substr(open + 1, close - open - 1)));
        }
    }
    return std::string(mailbox);
}

// Each piece of at most 45 bytes becomes one encoded word: 60 characters of base64 and 12 of
// framing make 72, which leaves room within a folded line.
std::string EncodeHeaderText(std::string_view utf8) {
    if (IsPlainAscii(utf8)) {
        return std::string(utf8);
    }
    std::string out;
    std::size_t start = 0;
    while (start < utf8.size()) {
        // If a two-byte character lies at bytes 44 and 45, stop moves from 45 to 44 and the
        // character opens the next word. The bound start + 1 keeps at least one byte in each word,
        // so the loop also ends on a run of stray continuation bytes.
        std::size_t stop = std::min(utf8.size(), start + kEncodedWordBytes);
        // Never split a character: back up to the start of a sequence.
        while (stop < utf8.size() && stop > start + 1 &&
               (static_cast<unsigned char>(utf8[stop]) & 0xC0) == 0x80) {
            --stop;
        }
        // Mail readers drop the blank between two adjacent encoded words when decoding, so the
        // text is unchanged, and FoldHeader gains a place to break.
        if (!out.empty()) {
            out += ' ';
        }
        out.append("=?UTF-8?B?").append(Base64(utf8.substr(start, stop - start))).append("?=");
        start = stop;
    }
    return out;
}

// Cuts the value into tokens and starts a new line before a token that would pass the width. A
// token longer than a line stays whole, and lineHasText prevents a break straight after the
// header's name.
std::string FoldHeader(std::string_view name, std::string_view value) {
    std::string out(name);
    out.append(": ");
    std::size_t lineLength = out.size();
    bool lineHasText = false;
    std::size_t start = 0;
    while (start < value.size()) {
        // A token runs to just after a comma or to just before a blank.
        std::size_t stop = start + 1;
        while (stop < value.size() && value[stop] != ' ' && value[stop - 1] != ',') {
            ++stop;
        }
        const std::string_view token = value.substr(start, stop - start);
        if (lineHasText && lineLength + token.size() > kFoldWidth) {
            out.append("\r\n");
            lineLength = 0;
            // A continuation line must begin with a blank, or it would be read as a new header. A
            // token cut before a blank brings its own; one that follows a comma gets one here.
            if (token.front() != ' ') {
                out += ' ';
                lineLength = 1;
            }
        }
        out.append(token);
        lineLength += token.size();
        lineHasText = true;
        start = stop;
    }
    return out;
}

MessageStamp CurrentStamp(std::string_view senderAddress) {
    MessageStamp stamp;
    stamp.date = QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
    // Used when the sender has no "@" or nothing after it; names under .invalid are reserved and
    // do not resolve.
    std::string domain = "quarvel.invalid";
    const std::size_t at = senderAddress.rfind('@');
    if (at != std::string_view::npos && at + 1 < senderAddress.size()) {
        domain = std::string(senderAddress.substr(at + 1));
    }
    // The random number keeps two messages stamped in the same millisecond apart.
    const quint64 random = QRandomGenerator::global()->generate64();
    stamp.messageId = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toStdString() + "." +
                      QString::number(random, 36).toStdString() + "@" + domain;
    return stamp;
}

std::variant<MailMessage, std::string> BuildMessage(const MailRequest& request,
                                                    const platform::CodePage& codePage,
                                                    const MessageStamp& stamp) {
    MailMessage message;
    // The stripped temporary lives until the end of this statement, so the trimmed text stays
    // valid for the conversion.
    const std::string sender =
        codePage.toUtf8(platform::TrimBlanks(WithoutLineBreaks(request.sender)));
    message.envelopeFrom = AddressPart(sender);

    const std::string recipients = codePage.toUtf8(WithoutLineBreaks(request.recipients));
    std::string to;
    for (const std::string_view mailbox : SplitFields(recipients, "|,")) {
        message.envelopeTo.push_back(AddressPart(mailbox));
        if (!to.empty()) {
            to += ',';
        }
        to += HeaderMailbox(mailbox);
    }

    const std::string subject = codePage.toUtf8(WithoutLineBreaks(request.subject));
    message.headers.push_back(FoldHeader("From", HeaderMailbox(sender)));
    message.headers.push_back(FoldHeader("To", to));
    message.headers.push_back(FoldHeader("Subject", EncodeHeaderText(subject)));
    message.headers.push_back(FoldHeader("Date", stamp.date));
    message.headers.push_back("Message-ID: <" + stamp.messageId + ">");

    message.html = request.message.find("<html>") != std::string::npos;
    std::string body;
    body.reserve(request.message.size());
    for (const char c : request.message) {
        if (c == '|') {
            body.append("\r\n");
        } else {
            body += c;
        }
    }
    message.body = codePage.toUtf8(body);

    for (const std::string_view field : SplitFields(request.attachments, "|")) {
        auto opened = OpenAttachment(field);
        if (const int* error = std::get_if<int>(&opened)) {
            return "\"" + std::string(field) + "\"||" + platform::ErrorCodeText(*error);
        }
        message.attachments.push_back(std::move(std::get<Attachment>(opened)));
    }
    return message;
}

} // namespace quarvel::mail
