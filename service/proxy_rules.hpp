#pragma once
// Choosing the proxy for one request, in the parts that hold on every
// platform: reading the proxy and bypass lists in the form Windows keeps the
// user's settings in, asking the environment first as libcurl does, and
// handing the choice to a libcurl handle. Nothing here reads the system; the
// callers (network_windows.cpp) bring the settings and the environment.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "service/url.hpp"  // Origin, origin_of

namespace scorvane {

// The proxy that a proxy list in Windows' form names for a URL of `scheme`,
// as a URL for libcurl ("http://proxy.example:8080"), or "" when the list
// sends that scheme direct. Entries are separated by ';' or blanks:
//   "host:port"                 every scheme through one proxy;
//   "http=h:p;https=h:p"        one proxy a scheme (an entry for the scheme wins);
//   "socks=h:p"                 a SOCKS proxy for the schemes without an entry;
//   "https://h:p", "DIRECT"     an explicit kind of proxy; no proxy.
// A proxy without a port gets the port Windows gives it (80, 443 for https,
// 1080 for SOCKS). The first entry that applies wins; entries that cannot
// be read are passed over.
std::string proxy_from_list(std::string_view list, std::string_view scheme);

// Whether the system's proxy settings send requests to `origin` direct
// whatever else they say: this computer's own names and addresses (the
// program's one rule, is_loopback_host), unless the bypass list holds "<-loopback>".
bool loopback_direct(std::string_view bypass, const Origin& origin);

// Whether a bypass list in Windows' form sends `origin` direct: entries
// separated by ';', ',' or blanks, each "[scheme://]host[:port]" with '*'
// for any run of characters (".example.org" is "*.example.org"), matched
// without regard to case; "<local>" for every name without a dot. This
// computer is always direct (see loopback_direct).
bool bypasses(std::string_view bypass, const Origin& origin);

// The user's proxy configuration, as Windows keeps it.
struct SystemProxyConfig {
    bool auto_detect = false;  // find a configuration script on the network
    std::string script_url;    // the configuration script the user named
    std::string proxies;       // the fixed proxy list ("" when none is in use)
    std::string bypass;        // and the names it does not serve
    bool uses_script() const { return auto_detect || !script_url.empty(); }
};

// What a configuration script answered for one URL: a proxy list in
// Windows' form ("" for a direct connection) and a bypass list.
struct ScriptAnswer {
    std::string proxies, bypass;
};

// The proxy that the user's configuration gives for `origin`: this
// computer direct; else the script's answer when there is one; else the
// fixed proxy unless the bypass list names the origin. "" means direct.
// `script` is nothing when no script is configured or none could be had.
std::string system_proxy(const Origin& origin, const SystemProxyConfig& config,
                         const std::optional<ScriptAnswer>& script);

// A variable of the environment: its value, or nothing when it is unset or empty.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// Whether the environment names a proxy for a URL of `scheme`, as libcurl
// reads it: `<scheme>_proxy`, its upper-case form (except HTTP_PROXY, which
// libcurl leaves alone), then `all_proxy`, `ALL_PROXY`.
bool environment_names_proxy(std::string_view scheme, const Environment& environment);

// One request's proxy.
struct ProxyChoice {
    // The environment's variables, read by libcurl itself, as on Linux; or
    // the system's settings, with `proxy` the proxy URL or "" for direct.
    enum class From { environment, system } from = From::environment;
    std::string proxy;
    bool operator==(const ProxyChoice&) const = default;
};

// The environment wins: when it names a proxy for the scheme, libcurl takes
// that; otherwise `system` is asked (and only then: a configuration script
// is slow to run).
ProxyChoice choose_proxy(const Origin& origin, const Environment& environment,
                         const std::function<std::string(const Origin&)>& system);

// Sets every proxy option of the (reused) handle for `choice`. `no_proxy` of
// the environment is left to libcurl in both cases, so it sends its hosts
// direct even past a proxy of the system. With `windows_login`, a system
// proxy that asks who the user is gets the user's Windows login (Negotiate
// or NTLM, without a password in the program).
void apply_proxy(CURL* handle, const ProxyChoice& choice, bool windows_login);

}  // namespace scorvane
