// Windows: the user's proxy configuration and Schannel's certificate checks.
//
// libcurl reads the proxy variables of the environment on Windows too, but
// not the proxy settings that Windows keeps for the user. Those are asked of
// WinHTTP: the fixed proxy with its bypass list, and the automatic
// configuration (a script found on the network or named by the user), which
// WinHTTP runs for us. The environment still wins, as on Linux.
#include "service/network.hpp"

#include "service/proxy_rules.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <winhttp.h>

#include "format/wide_windows.hpp"

namespace scorvane {

namespace {

// WinHTTP hands its texts over in memory of GlobalAlloc, to be freed by us.
std::string take_global(LPWSTR& text) {
    std::string out = narrow(text);
    if (text) GlobalFree(text);
    text = nullptr;
    return out;
}

// A variable of the environment as libcurl reads it on Windows: from the
// process's own block (not the C runtime's copy, which can lag behind).
std::optional<std::string> environment_variable(const char* name) {
    std::vector<char> buffer(256);
    for (;;) {
        DWORD length = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

std::string registry_text(HKEY key, const wchar_t* name) {
    DWORD bytes = 0;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
        return {};
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS) return {};
    return narrow(text.c_str());
}

DWORD registry_number(HKEY key, const wchar_t* name) {
    DWORD value = 0, bytes = sizeof value;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS) return 0;
    return value;
}

// The user's proxy configuration: what WinHTTP reads from the user's
// connection settings and, where that names neither a proxy nor a script,
// the values the settings pages and group policies write beside them
// (ProxyEnable, ProxyServer, ProxyOverride, AutoConfigURL).
SystemProxyConfig user_config() {
    SystemProxyConfig config;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
    if (WinHttpGetIEProxyConfigForCurrentUser(&ie)) {
        config.auto_detect = ie.fAutoDetect != FALSE;
        config.script_url = take_global(ie.lpszAutoConfigUrl);
        config.proxies = take_global(ie.lpszProxy);
        config.bypass = take_global(ie.lpszProxyBypass);
    }
    if (config.proxies.empty() && config.script_url.empty()) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                          KEY_READ, &key) == ERROR_SUCCESS) {
            if (registry_number(key, L"ProxyEnable") != 0) {
                config.proxies = registry_text(key, L"ProxyServer");
                config.bypass = registry_text(key, L"ProxyOverride");
            }
            config.script_url = registry_text(key, L"AutoConfigURL");
            RegCloseKey(key);
        }
    }
    return config;
}

// A WinHTTP session of its own for asking a script, which fetches the
// script direct.
struct Session {
    HINTERNET handle = WinHttpOpen(L"Scorvane", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0);
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (handle) WinHttpCloseHandle(handle);
    }
};

// The answers of the user's configuration, one an origin, for the run.
struct Answers {
    std::mutex lock;
    std::map<std::string, std::string> by_origin;
    // Once no script could be found on the network, or fetched from the
    // address the user gave, that way is not tried again in this run.
    bool detection_failed = false, script_url_failed = false;
};

Answers& answers() {
    static Answers kept;
    return kept;
}

// What a configuration script says for requests to `origin`, found one way
// (`how`: detected on the network, or from the address the user gave);
// nothing when no script can be found, fetched or run.
std::optional<ScriptAnswer> ask_script(const Origin& origin, DWORD how, const std::wstring& script_url) {
    Session session;
    if (!session.handle) return std::nullopt;
    // Bounds for fetching the script (name, connection, sending, answer):
    // a missing script must not hold the first request for long.
    WinHttpSetTimeouts(session.handle, 5000, 5000, 10000, 10000);

    WINHTTP_AUTOPROXY_OPTIONS options{};
    options.dwFlags = how;
    if (how == WINHTTP_AUTOPROXY_AUTO_DETECT)
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    else
        options.lpszAutoConfigUrl = script_url.c_str();
    // The script decides by the origin: the same answer serves every path.
    std::wstring url = widen(origin.key() + "/");
    WINHTTP_PROXY_INFO info{};
    BOOL found = WinHttpGetProxyForUrl(session.handle, url.c_str(), &options, &info);
    if (!found && GetLastError() == ERROR_WINHTTP_LOGIN_FAILURE) {
        // The server of the script wants to know who asks: the user's login.
        options.fAutoLogonIfChallenged = TRUE;
        found = WinHttpGetProxyForUrl(session.handle, url.c_str(), &options, &info);
    }
    if (!found) return std::nullopt;
    ScriptAnswer answer;
    std::string proxies = take_global(info.lpszProxy);
    answer.bypass = take_global(info.lpszProxyBypass);
    if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) answer.proxies = proxies;
    return answer;
}

// The script's answer: one found on the network first, then the one at the
// address the user gave, as Windows tries them. (Asked one way at a time:
// not every WinHTTP takes both in one call.)
std::optional<ScriptAnswer> script_answer(const Origin& origin, const SystemProxyConfig& config, Answers& kept) {
    if (config.auto_detect && !kept.detection_failed) {
        if (auto answer = ask_script(origin, WINHTTP_AUTOPROXY_AUTO_DETECT, {})) return answer;
        kept.detection_failed = true;
    }
    if (!config.script_url.empty() && !kept.script_url_failed) {
        if (auto answer = ask_script(origin, WINHTTP_AUTOPROXY_CONFIG_URL, widen(config.script_url))) return answer;
        kept.script_url_failed = true;
    }
    return std::nullopt;
}

std::string proxy_of_the_system(const Origin& origin) {
    auto& kept = answers();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (auto known = kept.by_origin.find(origin.key()); known != kept.by_origin.end()) return known->second;
    SystemProxyConfig config = user_config();
    std::optional<ScriptAnswer> script;
    if (config.uses_script() && !loopback_direct(config.bypass, origin)) script = script_answer(origin, config, kept);
    std::string proxy = system_proxy(origin, config, script);
    kept.by_origin.emplace(origin.key(), proxy);
    return proxy;
}

bool windows_login_available() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_SSPI) != 0;
}

}  // namespace

void use_system_network(CURL* handle, const std::string& url) {
    // Revocation as best effort: a certificate that its authority lists as
    // revoked is refused, but a revocation server that cannot be reached (a
    // captive portal, a firewall, an offline list) does not refuse every request.
    curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
    curl_easy_setopt(handle, CURLOPT_PROXY_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));

    ProxyChoice choice;  // from the environment, by libcurl, unless the URL can be read
    if (auto origin = origin_of(url)) choice = choose_proxy(*origin, environment_variable, proxy_of_the_system);
    static const bool login = windows_login_available();
    apply_proxy(handle, choice, login);
}

}  // namespace scorvane
