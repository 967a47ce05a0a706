// The one reader of URLs: origins, the loopback rule, the printable form.
// Run on Linux and, in the Windows unit tests, under wine.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "service/url.hpp"

using namespace scorvane;

TEST(Url, OriginsAreReadAsLibcurlReadsTheURL) {
    struct Case {
        std::string url;
        std::optional<std::string> key;
    };
    const std::vector<Case> cases = {
        {"https://API.Example.org/v4/competitions", "https://api.example.org:443"},
        {"HTTP://127.0.0.1:8765/v4/", "http://127.0.0.1:8765"},
        {"http://localhost/v4/", "http://localhost:80"},
        {"https://[::1]:9443/v4/", "https://[::1]:9443"},
        {"https://user:secret@api.example.org/v4/", "https://api.example.org:443"},
        // libcurl writes every form of an IPv4 address in dotted decimal.
        {"http://2130706433/", "http://127.0.0.1:80"},
        {"http://0177.0.0.1:1/", "http://127.0.0.1:1"},
        {"http://0x7f.1/", "http://127.0.0.1:80"},
        {"no URL at all", std::nullopt},
        {"", std::nullopt},
        {"https://api.example.org:0/", std::nullopt},
        {"gopher-not-known://api.example.org/", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto origin = origin_of(c.url);
        EXPECT_EQ(origin ? std::optional(origin->key()) : std::nullopt, c.key);
    }
}

TEST(Url, TheirPartsAreReadOnceForEveryCaller) {
    auto plain = read_url("https://api.example.org/v4/");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_query);
    EXPECT_FALSE(plain->has_fragment);
    EXPECT_EQ(plain->port, 443);
    auto asking = read_url("https://api.example.org/v4/?a=1#top");
    ASSERT_TRUE(asking);
    EXPECT_TRUE(asking->has_query);
    EXPECT_TRUE(asking->has_fragment);
    // A scheme libcurl does not transfer is read only when asked for.
    EXPECT_FALSE(read_url("gopher-not-known://api.example.org/v4/"));
    auto other = read_url("gopher-not-known://API.example.org/v4/", true);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->scheme, "gopher-not-known");
    EXPECT_EQ(other->host, "api.example.org");
    EXPECT_EQ(other->port, 0);
}

// The one loopback rule, which the settings (plain http only for this
// computer) and the proxy rules (this computer always direct) share.
TEST(Url, TheLoopbackRule) {
    struct Case {
        std::string url;
        bool loopback;
    };
    const std::vector<Case> cases = {
        // Names libcurl resolves to loopback itself, without DNS.
        {"http://localhost/", true},
        {"http://LocalHost:8080/", true},
        {"http://dev.localhost/", true},
        {"http://a.b.LOCALHOST/", true},
        {"http://localhost./", false},  // a final dot: libcurl asks DNS
        {"http://dev.localhost./", false},
        {"http://localhost.example.org/", false},
        {"http://mylocalhost/", false},
        {"http://localhostx/", false},
        // 127.0.0.0/8, however written.
        {"http://127.0.0.1/", true},
        {"http://127.255.255.254/", true},
        {"http://127.1/", true},
        {"http://2130706433/", true},
        {"http://0177.0.0.1/", true},
        {"http://0x7f000001/", true},
        {"http://127.0.0.1./", false},  // a name to libcurl, not an address
        {"http://127.0.0.1.example.org/", false},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://0.0.0.0/", false},
        {"http://0/", false},
        // ::1 and the IPv4 loopback mapped to IPv6.
        {"http://[::1]/", true},
        {"http://[::1%25lo]:9000/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://[0000::0001]/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://[::FFFF:7f00:1]/", true},
        {"http://[::ffff:127.9.8.7]/", true},
        {"http://[::]/", false},
        {"http://[::2]/", false},
        {"http://[1::1]/", false},
        {"http://[::ffff:128.0.0.1]/", false},
        {"http://[::ffff:0:127.0.0.1]/", false},  // not the mapped range
        {"http://[fe80::1]/", false},
        {"http://api.example.org/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto origin = origin_of(c.url);
        ASSERT_TRUE(origin);
        EXPECT_EQ(is_loopback_host(origin->host), c.loopback) << origin->host;
    }
    // Hosts not read from a URL: only the forms libcurl gives count.
    for (const char* host : {"", "[", "[]", "[::1", "::1", "[:::1]", "[1:2:3:4:5:6:7:8:9]", "[::1::]", "127.0.0",
                             "127.0.0.1.1", "127.0.0.256", ".localhost"})
        EXPECT_FALSE(is_loopback_host(host)) << host;
}

TEST(Url, PrintedUrlsNeverCarryCredentials) {
    struct Case {
        std::string url, printed;
    };
    const std::vector<Case> cases = {
        {"https://user:secret@api.example.org/v4/x", "https://api.example.org/v4/x"},
        {"https://user@api.example.org/v4/x", "https://api.example.org/v4/x"},
        {"https://:secret@api.example.org/v4/x?y=1", "https://api.example.org/v4/x?y=1"},
        {"http://127.0.0.1:8080/v4/competitions", "http://127.0.0.1:8080/v4/competitions"},
        {"not a URL", "not a URL"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable_url(c.url), c.printed) << c.url;
}
