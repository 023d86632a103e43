/*
 * Takes a server text apart into host and port and builds curl's URL from them. ParseServerAddress
 * tells three forms apart: an address in brackets, a bare IPv6 address, and a name with at most
 * one colon. The host must pass a list of allowed characters, because url() pastes it in without
 * escaping.
 */
#include "mail/server_address.h"

#include "platform/trim_blanks.h"

#include <algorithm>
#include <charconv>

namespace quarvel::mail {
namespace {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// 253 characters is the longest DNS name in text form. IPv4 addresses pass here as well, being
// digits and dots.
bool IsHostName(std::string_view host) {
    return !host.empty() && host.size() <= 253 && host.front() != '.' && host.front() != '-' &&
           std::all_of(host.begin(), host.end(), IsNameCharacter);
}

// Checks characters, length and the number of colons, not the grammar of an address. 45 characters
// is the longest form, with an IPv4 tail.
bool IsIpv6(std::string_view host) {
    const auto allowed = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
               c == ':' || c == '.';
    };
    return host.size() >= 2 && host.size() <= 45 &&
           std::count(host.begin(), host.end(), ':') >= 2 &&
           std::all_of(host.begin(), host.end(), allowed);
}

// The number must fill the whole text, so "25x" is refused. A minus sign gets through from_chars
// and fails the range check.
std::optional<int> Port(std::string_view text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || text.size() > 5 || error != std::errc() ||
        end != text.data() + text.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

} // namespace

std::string ServerAddress::url() const {
    std::string url = implicitTls ? "smtps://" : "smtp://";
    // A colon in the host means IPv6; without brackets its last group would read as the port.
    if (host.find(':') != std::string::npos) {
        url.append("[").append(host).append("]");
    } else {
        url.append(host);
    }
    return url.append(":").append(std::to_string(port));
}

std::optional<ServerAddress> ParseServerAddress(std::string_view text) {
    text = platform::TrimBlanks(text);
    ServerAddress address;
    std::string_view host = text;
    std::string_view port;
    // "[2001:db8::1]:587" gives the host "2001:db8::1" and port 587.
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            port = rest.substr(1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
        if (!IsIpv6(host)) {
            return std::nullopt;
        }
    } else if (std::count(text.begin(), text.end(), ':') >= 2) {
        // Without brackets the whole text is the address: "2001:db8::1:465" is all host, and the
        // port stays 25.
        if (!IsIpv6(host)) {
            return std::nullopt;
        }
    } else {
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
        // An empty text ends up here and is refused.
        if (!IsHostName(host)) {
            return std::nullopt;
        }
    }
    // Empty means no port was given, since a colon with nothing after it was refused above; the
    // default then stays.
    if (!port.empty()) {
        const std::optional<int> number = Port(port);
        if (!number) {
            return std::nullopt;
        }
        address.port = *number;
    }
    address.implicitTls = address.port == kImplicitTlsPort;
    address.host = std::string(host);
    return address;
}

} // namespace quarvel::mail
