#pragma once
// The one reader of URLs: every URL this program looks into (the base URL of
// the settings, where a request or a redirect goes, the proxy rules, what is
// printed) is read here, by libcurl's own URL parser, so that the program
// sees a URL exactly as the transfer that uses it will.
#include <optional>
#include <string>
#include <string_view>

namespace scorvane {

// Where a request goes. Scheme and host in lower case, an IPv4 address in
// dotted decimal and an IPv6 address in brackets, as libcurl gives them; the
// port always given (the scheme's own when the URL names none).
struct Origin {
    std::string scheme, host;
    long port = 0;
    // "scheme://host:port": one key for everything sent to this origin.
    std::string key() const;
    bool operator==(const Origin&) const = default;
};

// What the program reads of an absolute URL.
struct UrlParts {
    std::string scheme, host;  // as in Origin
    long port = 0;             // 0 for a scheme whose port libcurl does not know
    bool has_query = false, has_fragment = false;
};

// Reads an absolute URL; nothing when libcurl cannot. A scheme libcurl does
// not transfer is read too with `any_scheme` (so that the user can be told
// which scheme to use), otherwise refused.
std::optional<UrlParts> read_url(const std::string& url, bool any_scheme = false);

// Where `url` leads; nothing when it cannot be read or has no host and port.
std::optional<Origin> origin_of(const std::string& url);

// Whether a host, as read_url or origin_of give it, is this computer:
//   - "localhost" and every name ending in ".localhost", in any case:
//     libcurl (since 7.85) resolves them to the loopback addresses itself,
//     without asking DNS, on every platform, so they never leave the machine;
//   - an IPv4 address in 127.0.0.0/8, in any form libcurl reads
//     (127.0.0.1, 127.1, 2130706433, 0177.0.0.1, 0x7f.0.0.1): libcurl
//     writes each in dotted decimal before this is asked;
//   - the IPv6 address ::1, and ::ffff:127.x.y.z (the IPv4 loopback mapped
//     to IPv6), however written.
// Not this computer: a name with a final dot ("localhost."), which libcurl
// hands to DNS like any other name; 0.0.0.0 and [::]; names that only
// begin like one of the above ("127.0.0.1.example.org", "localhost.example.org").
bool is_loopback_host(std::string_view host);

// The same URL without any user name or password in it, for output; a URL
// that cannot be read comes back as it is.
std::string printable_url(const std::string& url);

}  // namespace scorvane
