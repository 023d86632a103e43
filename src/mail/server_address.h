#pragma once
// The mail server as scripts and the user name it: "host" or "host:port"
// (an IPv6 address in brackets when a port follows). Port 25 by default;
// 465 speaks TLS from the first byte, every other port starts in the clear
// and upgrades with STARTTLS.

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::mail {

inline constexpr int kDefaultSmtpPort = 25;
inline constexpr int kImplicitTlsPort = 465;

struct ServerAddress {
    std::string host; // a name or an IP address, without brackets
    int port = kDefaultSmtpPort;
    // TLS from the first byte (port 465); otherwise STARTTLS.
    bool implicitTls = false;

    // "smtp://host:port" or "smtps://host:465" (IPv6 hosts in brackets).
    std::string url() const;
};

// Blanks around the text are ignored. Nullopt for anything that is not a
// plain host name or address with an optional port 1..65535: user names,
// paths, schemes and control characters never reach the transfer's URL.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

} // namespace quarvel::mail
