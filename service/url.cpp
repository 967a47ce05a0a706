#include "service/url.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <new>

#include <curl/curl.h>

#include "service/text.hpp"

namespace scorvane {

namespace {

// A URL as libcurl reads it: the one place that holds libcurl's URL handle.
class CurlUrl {
public:
    CurlUrl() : handle_(curl_url(), curl_url_cleanup) {
        if (!handle_) throw std::bad_alloc();
    }
    // Reads `url`; false when libcurl cannot.
    bool read(const std::string& url, unsigned flags) {
        return curl_url_set(handle_.get(), CURLUPART_URL, url.c_str(), flags) == CURLUE_OK;
    }
    std::optional<std::string> part(CURLUPart which, unsigned flags = 0) const {
        char* text = nullptr;
        std::optional<std::string> value;
        if (curl_url_get(handle_.get(), which, &text, flags) == CURLUE_OK && text) value = text;
        curl_free(text);
        return value;
    }
    void clear(CURLUPart which) { curl_url_set(handle_.get(), which, nullptr, 0); }

private:
    std::unique_ptr<CURLU, void (*)(CURLU*)> handle_;
};

std::optional<long> port_number(const std::string& text) {
    long port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return std::nullopt;
    return port;
}

bool digits_only(std::string_view text, int base) {
    if (text.empty()) return false;
    for (char c : text) {
        bool digit = c >= '0' && c <= '9';
        bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!(digit || (base == 16 && hex))) return false;
    }
    return true;
}

// An IPv4 address in dotted decimal ("127.0.0.1"), the form libcurl writes.
std::optional<std::array<std::uint8_t, 4>> dotted_ipv4(std::string_view text) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        auto dot = text.find('.');
        std::string_view piece = i < 3 ? text.substr(0, dot) : text;
        if ((i < 3 && dot == std::string_view::npos) || !digits_only(piece, 10) || piece.size() > 3) return std::nullopt;
        unsigned value = 0;
        std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (value > 255) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(value);
        if (i < 3) text.remove_prefix(dot + 1);
    }
    return bytes;
}

// An IPv6 address (without brackets) in any of RFC 4291's spellings: eight
// groups, "::" for a run of zero groups, a final IPv4 part.
std::optional<std::array<std::uint8_t, 16>> ipv6(std::string_view text) {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;            // bytes written so far
    std::optional<std::size_t> gap;    // where "::" stands, in bytes
    if (text.starts_with("::")) {
        gap = 0;
        text.remove_prefix(2);
    }
    while (!text.empty()) {
        auto colon = text.find(':');
        std::string_view group = text.substr(0, colon);
        if (colon == std::string_view::npos && group.find('.') != std::string_view::npos) {
            auto v4 = dotted_ipv4(group);
            if (!v4 || filled + 4 > 16) return std::nullopt;
            for (auto b : *v4) bytes[filled++] = b;
            text = {};
            break;
        }
        if (!digits_only(group, 16) || group.size() > 4 || filled + 2 > 16) return std::nullopt;
        unsigned value = 0;
        std::from_chars(group.data(), group.data() + group.size(), value, 16);
        bytes[filled++] = static_cast<std::uint8_t>(value >> 8);
        bytes[filled++] = static_cast<std::uint8_t>(value & 0xff);
        if (colon == std::string_view::npos) {
            text = {};
        } else if (text.substr(colon).starts_with("::")) {
            if (gap) return std::nullopt;  // one "::" at most
            gap = filled;
            text.remove_prefix(colon + 2);
        } else {
            text.remove_prefix(colon + 1);
            if (text.empty()) return std::nullopt;  // a final single ':'
        }
    }
    if (gap) {
        if (filled == 16) return std::nullopt;  // "::" stands for at least one group
        std::size_t tail = filled - *gap;
        std::array<std::uint8_t, 16> spread{};
        for (std::size_t i = 0; i < *gap; ++i) spread[i] = bytes[i];
        for (std::size_t i = 0; i < tail; ++i) spread[16 - tail + i] = bytes[*gap + i];
        return spread;
    }
    if (filled != 16) return std::nullopt;
    return bytes;
}

}  // namespace

std::string Origin::key() const { return scheme + "://" + host + ":" + std::to_string(port); }

std::optional<UrlParts> read_url(const std::string& url, bool any_scheme) {
    CurlUrl u;
    if (!u.read(url, any_scheme ? CURLU_NON_SUPPORT_SCHEME : 0)) return std::nullopt;
    UrlParts parts;
    parts.scheme = lower(u.part(CURLUPART_SCHEME).value_or(""));
    parts.host = lower(u.part(CURLUPART_HOST).value_or(""));
    if (auto port = u.part(CURLUPART_PORT, CURLU_DEFAULT_PORT)) parts.port = port_number(*port).value_or(0);
    parts.has_query = u.part(CURLUPART_QUERY).has_value();
    parts.has_fragment = u.part(CURLUPART_FRAGMENT).has_value();
    return parts;
}

std::optional<Origin> origin_of(const std::string& url) {
    auto parts = read_url(url);
    if (!parts || parts->scheme.empty() || parts->host.empty() || parts->port == 0) return std::nullopt;
    return Origin{parts->scheme, parts->host, parts->port};
}

bool is_loopback_host(std::string_view host) {
    const std::string name = lower(host);
    if (name == "localhost" || (name.size() > 10 && name.ends_with(".localhost"))) return true;
    if (auto v4 = dotted_ipv4(name)) return (*v4)[0] == 127;
    if (name.size() < 2 || name.front() != '[' || name.back() != ']') return false;
    auto v6 = ipv6(std::string_view(name).substr(1, name.size() - 2));
    if (!v6) return false;
    const auto& b = *v6;
    auto zeros = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (b[i] != 0) return false;
        return true;
    };
    if (zeros(0, 15) && b[15] == 1) return true;                             // ::1
    return zeros(0, 10) && b[10] == 0xff && b[11] == 0xff && b[12] == 127;  // ::ffff:127.x.y.z
}

std::string printable_url(const std::string& url) {
    CurlUrl u;
    if (!u.read(url, CURLU_NON_SUPPORT_SCHEME)) return url;
    if (!u.part(CURLUPART_USER) && !u.part(CURLUPART_PASSWORD)) return url;
    u.clear(CURLUPART_USER);
    u.clear(CURLUPART_PASSWORD);
    return u.part(CURLUPART_URL).value_or(std::string());
}

}  // namespace scorvane
