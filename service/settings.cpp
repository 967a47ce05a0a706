#include "service/settings.hpp"

#include <curl/curl.h>

#include <map>
#include <memory>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/wfstream.h>

namespace scorvane {

namespace {

struct UrlHandle {
    CURLU* handle = curl_url();
    ~UrlHandle() { curl_url_cleanup(handle); }
    std::optional<std::string> part(CURLUPart which) const {
        char* text = nullptr;
        if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || !text) return std::nullopt;
        std::string result(text);
        curl_free(text);
        return result;
    }
};

bool loopback_host(std::string host) {
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal numbers.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

std::map<std::string, std::string> read_ini(const std::string& file) {
    std::map<std::string, std::string> values;
    if (file.empty() || !wxFileExists(wxString::FromUTF8(file))) return values;
    wxLogNull quiet;  // a malformed line must not pop up a log window
    wxFileInputStream in(wxString::FromUTF8(file));
    if (!in.IsOk()) return values;
    wxFileConfig config(in);
    config.SetExpandEnvVars(false);
    for (const char* key : {"base_url", "token"}) {
        wxString value;
        if (config.Read(key, &value)) values[key] = value.Trim(true).Trim(false).utf8_string();
    }
    return values;
}

}  // namespace

std::string token_problem(const std::string& token) {
    if (token.size() != 32) return "it must be 32 characters long";
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return "it must consist of lower-case hexadecimal digits (0-9, a-f) only";
    return {};
}

std::optional<std::string> check_base_url(const std::string& url, std::string& problem) {
    UrlHandle parsed;
    if (!parsed.handle) throw std::bad_alloc();
    if (curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        problem = "it is not an absolute URL";
        return std::nullopt;
    }
    auto scheme = parsed.part(CURLUPART_SCHEME).value_or("");
    auto host = parsed.part(CURLUPART_HOST).value_or("");
    if (scheme != "http" && scheme != "https") {
        problem = "it must start with https:// (or http:// for this computer only)";
        return std::nullopt;
    }
    if (host.empty()) {
        problem = "it names no host";
        return std::nullopt;
    }
    if (scheme == "http" && !loopback_host(host)) {
        problem = "plain http:// is allowed only for this computer (localhost, 127.0.0.1, [::1]); use https://";
        return std::nullopt;
    }
    if (parsed.part(CURLUPART_QUERY) || parsed.part(CURLUPART_FRAGMENT)) {
        problem = "it must not carry a query (?) or a fragment (#)";
        return std::nullopt;
    }
    std::string result = url;
    if (result.back() != '/') result += '/';
    return result;
}

SettingsResult load_settings(const EnvLookup& env, const std::string& ini_file) {
    auto from_env = [&](const char* name) -> std::optional<std::string> {
        auto value = env(name);
        if (value && value->empty()) return std::nullopt;
        return value;
    };
    auto env_url = from_env("SCORVANE_BASE_URL");
    auto env_token = from_env("SCORVANE_TOKEN");
    std::map<std::string, std::string> file;
    if (!env_url || !env_token) file = read_ini(ini_file);
    auto pick = [&](const std::optional<std::string>& from, const char* key, std::string& where,
                    const char* env_name) -> std::optional<std::string> {
        if (from) {
            where = std::string("the environment variable ") + env_name;
            return from;
        }
        auto it = file.find(key);
        if (it != file.end() && !it->second.empty()) {
            where = std::string("the key ") + key + " in " + ini_file;
            return it->second;
        }
        return std::nullopt;
    };

    SettingsResult result;
    std::string url_source, token_source;
    auto url = pick(env_url, "base_url", url_source, "SCORVANE_BASE_URL");
    auto token = pick(env_token, "token", token_source, "SCORVANE_TOKEN");
    const std::string how = "Set the environment variable SCORVANE_BASE_URL and SCORVANE_TOKEN, or the keys "
                            "base_url and token in " +
                            ini_file + ".";
    if (!url) {
        result.problem = "The service's base URL is not set. " + how +
                         " The base URL is the root of the service's version 4 API, for example "
                         "https://api.example.org/v4/.";
        return result;
    }
    std::string why;
    auto checked = check_base_url(*url, why);
    if (!checked) {
        result.problem = "The service's base URL, from " + url_source + ", is not usable: " + why + ".";
        return result;
    }
    if (!token) {
        result.problem = "The access token is not set. " + how +
                         " The token is the 32-character key of your account with the service.";
        return result;
    }
    auto bad = token_problem(*token);
    if (!bad.empty()) {
        result.problem = "The access token, from " + token_source + ", is not valid: " + bad + ".";
        return result;
    }
    result.settings = Settings{*checked, *token};
    return result;
}

}  // namespace scorvane
