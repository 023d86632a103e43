// The mail server's name and a message built from hostile script texts:
// the input is "server NUL recipients NUL sender NUL subject NUL body".
// Nothing may crash, a server address is only ever a host and a port, and
// no header line may break except where it is folded (CR LF and a blank).
#include "mail/mail_message.h"
#include "mail/server_address.h"
#include "platform/codepage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Fields(std::string_view data) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 4) {
        const std::size_t stop = data.find('\0', start);
        if (stop == std::string_view::npos) {
            break;
        }
        fields.emplace_back(data.substr(start, stop - start));
        start = stop + 1;
    }
    fields.emplace_back(data.substr(std::min(start, data.size())));
    fields.resize(5);
    return fields;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool OnlyFoldedBreaks(const std::string& header) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == '\n' ||
            (header[i] == '\r' &&
             (i + 2 >= header.size() || header[i + 1] != '\n' || header[i + 2] != ' '))) {
            if (!(header[i] == '\n' && i > 0 && header[i - 1] == '\r')) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields({reinterpret_cast<const char*>(data), size});
    using namespace quarvel;
    if (const auto address = mail::ParseServerAddress(fields[0])) {
        const std::string url = address->url();
        Check(url.find('@') == std::string::npos &&
              url.find_first_of("\r\n ") == std::string::npos);
        Check(address->port >= 1 && address->port <= 65535);
    }
    const mail::MessageStamp stamp{"Thu, 24 Dec 2026 10:00:00 +0000", "1@example.org"};
    auto built = mail::BuildMessage({fields[1], fields[2], fields[3], fields[4], ""},
                                    platform::CodePage::get(1252), stamp);
    const auto& message = std::get<mail::MailMessage>(built);
    for (const std::string& header : message.headers) {
        Check(OnlyFoldedBreaks(header));
    }
    for (const std::string& address : message.envelopeTo) {
        Check(address.find_first_of("\r\n") == std::string::npos);
    }
    Check(message.envelopeFrom.find_first_of("\r\n") == std::string::npos);
    return 0;
}
