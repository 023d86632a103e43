/*
 * Checks how the text of a mail server setting is split into host and port and put together again
 * as a URL. One table holds texts that must parse, with the values expected of them, and the other
 * holds texts that must be refused by an empty optional.
 */
#include "mail/server_address.h"

#include <gtest/gtest.h>

namespace quarvel::mail {
namespace {

TEST(ServerAddress, HostsPortsAndTheirUrls) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        const char* url;
    };
    // Without a port 25 is used, and 465 alone among these changes the scheme to smtps. Brackets
    // are dropped from the host and put back in the URL; a bare "::1" is all host, its colons
    // marking no port.
    const Case cases[] = {
        {"mail.example.org", "mail.example.org", 25, "smtp://mail.example.org:25"},
        {"  mail.example.org  ", "mail.example.org", 25, "smtp://mail.example.org:25"},
        {"127.0.0.1:2525", "127.0.0.1", 2525, "smtp://127.0.0.1:2525"},
        {"smtp.example.org:465", "smtp.example.org", 465, "smtps://smtp.example.org:465"},
        {"smtp.example.org:587", "smtp.example.org", 587, "smtp://smtp.example.org:587"},
        {"[::1]:587", "::1", 587, "smtp://[::1]:587"},
        {"::1", "::1", 25, "smtp://[::1]:25"},
    };
    for (const Case& c : cases) {
        const std::optional<ServerAddress> address = ParseServerAddress(c.text);
        // Ends the test here, since the lines below dereference the optional.
        ASSERT_TRUE(address.has_value()) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->url(), c.url) << c.text;
    }
}

// Nothing but a host and a port may reach the transfer's URL: a user name
// would log in with credentials of the text's choosing, a path or scheme
// would talk to something else.
TEST(ServerAddress, RefusesWhatIsNotAHostAndPort) {
    // 0 and 65536 lie just outside the valid ports 1 to 65535. "host:25x" and "[::1]x" show that
    // the whole text must be used up, not just a good beginning.
    for (const char* text : {"",
                             "   ",
                             "host:",
                             "host:0",
                             "host:65536",
                             "host:25x",
                             "host:-1",
                             "user@host",
                             "user:pass@host:25",
                             "smtp://host",
                             "host/path",
                             "host?x",
                             "ho st",
                             "host\r\n:25",
                             "[::1",
                             "[::1]x",
                             "[::1]:",
                             "[host]:25",
                             ".host",
                             "-host",
                             "host:25:26x"}) {
        EXPECT_FALSE(ParseServerAddress(text).has_value()) << text;
    }
}

} // namespace
} // namespace quarvel::mail
