#include "service/proxy_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "service/text.hpp"

namespace scorvane {

namespace {

// The pieces of `text` between any of the separators, without empty ones.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<long> port_number(std::string_view text) {
    long port = 0;
    if (!all_digits(text) || text.size() > 5) return std::nullopt;
    std::from_chars(text.data(), text.data() + text.size(), port);
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// '*' stands for any run of characters, itself included; everything else for itself.
bool glob_matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A host with an optional port, as proxy and bypass entries write it:
// "name", "name:port", "[v6]", "[v6]:port", or a bare IPv6 address.
struct HostPort {
    std::string host;  // an IPv6 address in brackets
    std::string_view port;
    bool readable = true;
};

HostPort split_host_port(std::string_view text) {
    HostPort out;
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string_view::npos) return {{}, {}, false};
        out.host = std::string(text.substr(0, close + 1));
        auto after = text.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return {{}, {}, false};
            out.port = after.substr(1);
        }
    } else if (std::count(text.begin(), text.end(), ':') > 1) {
        out.host = "[" + std::string(text) + "]";
    } else if (auto colon = text.find(':'); colon != std::string_view::npos) {
        out.host = std::string(text.substr(0, colon));
        out.port = text.substr(colon + 1);
    } else {
        out.host = std::string(text);
    }
    out.readable = !out.host.empty() && out.host != "[]";
    return out;
}

// One proxy of a list as a URL for libcurl; "" when it cannot be read.
std::string proxy_url(std::string_view value, std::string_view kind) {
    std::string scheme(kind);
    if (auto sep = value.find("://"); sep != std::string_view::npos) {
        scheme = lower(value.substr(0, sep));
        value.remove_prefix(sep + 3);
        static constexpr std::array<std::string_view, 6> known = {"http",   "https",   "socks4",
                                                                  "socks4a", "socks5", "socks5h"};
        if (std::find(known.begin(), known.end(), scheme) == known.end()) return "";
    }
    while (!value.empty() && value.back() == '/') value.remove_suffix(1);
    HostPort where = split_host_port(value);
    if (!where.readable || where.host.find_first_of("/@?#") != std::string::npos) return "";
    long port = scheme == "http" ? 80 : scheme == "https" ? 443 : 1080;
    if (!where.port.empty()) {
        auto given = port_number(where.port);
        if (!given) return "";
        port = *given;
    }
    return scheme + "://" + where.host + ":" + std::to_string(port);
}

bool bypass_entry_matches(std::string_view entry, const Origin& origin) {
    if (entry == "<local>")
        return origin.host.find_first_of(".:[") == std::string::npos;
    if (entry.front() == '<') return false;  // "<-loopback>" and marks this program does not know
    if (auto sep = entry.find("://"); sep != std::string_view::npos) {
        if (entry.substr(0, sep) != origin.scheme) return false;
        entry.remove_prefix(sep + 3);
    }
    while (!entry.empty() && entry.back() == '/') entry.remove_suffix(1);
    HostPort where = split_host_port(entry);
    if (!where.readable) return false;
    if (!where.port.empty() && where.port != "*") {
        auto port = port_number(where.port);
        if (!port || *port != origin.port) return false;
    }
    std::string pattern = where.host;
    if (pattern.front() == '.') pattern.insert(pattern.begin(), '*');
    return glob_matches(pattern, origin.host);
}

}  // namespace

std::string proxy_from_list(std::string_view list, std::string_view scheme) {
    std::optional<std::string> own, every, socks;
    for (std::string_view entry : split(list, "; \t\r\n")) {
        if (same_text(entry, "DIRECT")) {
            if (!every) every = "";
            continue;
        }
        if (auto eq = entry.find('='); eq != std::string_view::npos) {
            std::string key = lower(entry.substr(0, eq));
            std::string_view value = entry.substr(eq + 1);
            if (key == scheme && !own) {
                if (auto url = proxy_url(value, "http"); !url.empty()) own = url;
            } else if (key == "socks" && !socks) {
                if (auto url = proxy_url(value, "socks4"); !url.empty()) socks = url;
            }
        } else if (!every) {
            if (auto url = proxy_url(entry, "http"); !url.empty()) every = url;
        }
    }
    if (own) return *own;
    if (every) return *every;
    return socks.value_or("");
}

bool loopback_direct(std::string_view bypass, const Origin& origin) {
    if (!is_loopback_host(origin.host)) return false;
    for (std::string_view entry : split(bypass, ";, \t\r\n"))
        if (same_text(entry, "<-loopback>")) return false;
    return true;
}

bool bypasses(std::string_view bypass, const Origin& origin) {
    if (loopback_direct(bypass, origin)) return true;
    std::string list = lower(bypass);
    for (std::string_view entry : split(list, ";, \t\r\n"))
        if (bypass_entry_matches(entry, origin)) return true;
    return false;
}

std::string system_proxy(const Origin& origin, const SystemProxyConfig& config,
                         const std::optional<ScriptAnswer>& script) {
    if (loopback_direct(config.bypass, origin)) return "";
    if (script) return bypasses(script->bypass, origin) ? "" : proxy_from_list(script->proxies, origin.scheme);
    if (config.proxies.empty() || bypasses(config.bypass, origin)) return "";
    return proxy_from_list(config.proxies, origin.scheme);
}

bool environment_names_proxy(std::string_view scheme, const Environment& environment) {
    std::string own = lower(scheme) + "_proxy";
    std::vector<std::string> names = {own};
    if (own != "http_proxy") {
        std::string upper = own;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        names.push_back(upper);
    }
    names.push_back("all_proxy");
    names.push_back("ALL_PROXY");
    for (const auto& name : names) {
        auto value = environment(name.c_str());
        if (value && !value->empty()) return true;
    }
    return false;
}

ProxyChoice choose_proxy(const Origin& origin, const Environment& environment,
                         const std::function<std::string(const Origin&)>& system) {
    if (environment_names_proxy(origin.scheme, environment)) return {ProxyChoice::From::environment, {}};
    return {ProxyChoice::From::system, system(origin)};
}

void apply_proxy(CURL* handle, const ProxyChoice& choice, bool windows_login) {
    // Null lets libcurl read the environment; "" is a direct connection
    // whatever the environment says.
    curl_easy_setopt(handle, CURLOPT_PROXY,
                     choice.from == ProxyChoice::From::environment ? nullptr : choice.proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, nullptr);
    if (windows_login && choice.from == ProxyChoice::From::system && !choice.proxy.empty()) {
        // More than one method: libcurl waits for the proxy to ask, then
        // answers with the login of the user who runs the program.
        curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_NEGOTIATE | CURLAUTH_NTLM));
        curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, ":");
    } else {
        curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, nullptr);
    }
}

}  // namespace scorvane
