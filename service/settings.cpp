#include "service/settings.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include "service/keyring.hpp"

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

std::filesystem::path to_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The settings file's bytes; nothing when there is no such file.
std::optional<std::string> read_file(const std::string& file) {
    if (file.empty() || !wxFileExists(wxString::FromUTF8(file))) return std::nullopt;
    wxLogNull quiet;
    wxFile in(wxString::FromUTF8(file));
    if (!in.IsOpened()) return std::nullopt;
    std::string text(static_cast<size_t>(std::max<wxFileOffset>(in.Length(), 0)), '\0');
    ssize_t got = in.Read(text.data(), text.size());
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::map<std::string, std::string> read_ini(const std::string& file) {
    std::map<std::string, std::string> values;
    auto text = read_file(file);
    if (!text) return values;
    wxLogNull quiet;  // a malformed line must not pop up a log window
    wxStringInputStream in(wxString::FromUTF8(*text));
    wxFileConfig config(in);
    config.SetExpandEnvVars(false);
    for (const char* key : {"base_url", "token"}) {
        wxString value;
        if (config.Read(key, &value)) values[key] = trimmed(value.utf8_string());
    }
    return values;
}

bool same_key(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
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

std::optional<std::string> from_process_environment(const std::string& name) {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
}

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

SettingsResult load_settings(const EnvLookup& env, const std::string& ini_file, CredentialStore* store) {
    auto from_env = [&](const char* name) -> std::optional<std::string> {
        auto value = env(name);
        if (value) *value = trimmed(*value);
        if (value && value->empty()) return std::nullopt;
        return value;
    };
    auto env_url = from_env("SCORVANE_BASE_URL");
    auto env_token = from_env("SCORVANE_TOKEN");
    std::map<std::string, std::string> file;
    if (!env_url || !env_token) file = read_ini(ini_file);
    auto pick = [&](const std::optional<std::string>& from, const char* key, const char* env_name) -> Found {
        if (from) return {*from, Source::environment, std::string("the environment variable ") + env_name};
        auto it = file.find(key);
        if (it != file.end() && !it->second.empty())
            return {it->second, Source::file, std::string("the key ") + key + " in " + ini_file};
        return {};
    };

    SettingsResult result;
    result.base_url = pick(env_url, "base_url", "SCORVANE_BASE_URL");
    result.token = pick(env_token, "token", "SCORVANE_TOKEN");
    if (result.token.source == Source::none && store) {
        if (auto kept = store->read()) result.token = {trimmed(*kept), Source::store, store->where()};
    }
    const Found& url = result.base_url;
    const Found& token = result.token;
    // What the environment gives cannot be mended by saving anything.
    auto mendable_if = [&](const Found& culprit) { result.mendable = culprit.source != Source::environment; };

    const std::string how = "Set the environment variable SCORVANE_BASE_URL and SCORVANE_TOKEN, or the keys "
                            "base_url and token in " +
                            ini_file + ".";
    if (url.source == Source::none) {
        result.problem = "The service's base URL is not set. " + how +
                         " The base URL is the root of the service's version 4 API, for example "
                         "https://api.example.org/v4/.";
        mendable_if(url);
        return result;
    }
    std::string why;
    auto checked = check_base_url(url.value, why);
    if (!checked) {
        result.problem = "The service's base URL, from " + url.where + ", is not usable: " + why + ".";
        mendable_if(url);
        return result;
    }
    if (token.source == Source::none) {
        result.problem = "The access token is not set. " + how +
                         " The token is the 32-character key of your account with the service.";
        mendable_if(token);
        return result;
    }
    auto bad = token_problem(token.value);
    if (!bad.empty()) {
        result.problem = "The access token, from " + token.where + ", is not valid: " + bad + ".";
        mendable_if(token);
        return result;
    }
    result.settings = Settings{*checked, token.value};
    return result;
}

std::string rewrite_ini(const std::string& text, const std::vector<IniChange>& changes) {
    // Lines with their own endings; a file written on Windows keeps its CRLF.
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    if (!lines.empty() && lines.back().back() != '\n') lines.back() += newline;

    std::vector<bool> done(changes.size(), false);
    std::vector<std::string> out;
    size_t first_section = std::string::npos;  // where the keys outside any section end
    for (const auto& line : lines) {
        std::string bare = trimmed(line);
        if (first_section == std::string::npos && !bare.empty() && bare.front() == '[') first_section = out.size();
        bool in_root = first_section == std::string::npos;
        auto equals = bare.find('=');
        if (in_root && !bare.empty() && bare.front() != '#' && bare.front() != ';' && equals != std::string::npos) {
            std::string key = trimmed(bare.substr(0, equals));
            auto change = std::find_if(changes.begin(), changes.end(),
                                       [&](const IniChange& c) { return same_key(c.key, key); });
            if (change != changes.end()) {
                size_t which = static_cast<size_t>(change - changes.begin());
                // Set where it stands; a second line of the same key would
                // override the first, so it goes.
                if (change->value && !done[which]) {
                    std::string indent = line.substr(0, line.find_first_not_of(" \t"));
                    out.push_back(indent + key + " = " + *change->value + newline);
                }
                done[which] = true;
                continue;
            }
        }
        out.push_back(line);
    }
    std::vector<std::string> added;
    for (size_t i = 0; i < changes.size(); ++i)
        if (!done[i] && changes[i].value) added.push_back(changes[i].key + " = " + *changes[i].value + newline);
    if (first_section == std::string::npos) first_section = out.size();
    // New keys go after the last key line before the first section, not
    // after the blank lines and comments that lead into it.
    size_t at = first_section;
    while (at > 0) {
        std::string bare = trimmed(out[at - 1]);
        if (!bare.empty() && bare.front() != '#' && bare.front() != ';') break;
        --at;
    }
    if (at == 0) at = first_section == out.size() ? out.size() : 0;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());

    std::string result;
    for (const auto& line : out) result += line;
    return result;
}

std::string replace_file(const std::string& file, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target = to_path(file);
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        target = fs::canonical(target, error);
        if (error) return "cannot follow the link " + file + ": " + error.message();
    }
    wxLogNull quiet;
    wxFileName name(wxString::FromUTF8(reinterpret_cast<const char*>(target.u8string().c_str())));
    if (!name.DirExists() && !name.Mkdir(wxS_IRUSR | wxS_IWUSR | wxS_IXUSR, wxPATH_MKDIR_FULL))
        return "cannot make the folder " + name.GetPath().utf8_string();
    // A new file beside the old one (so that the rename stays on one file
    // system), made readable by the user alone from the start.
    wxFile out;
    wxString fresh = wxFileName::CreateTempFileName(name.GetFullPath() + ".new", &out);
    if (fresh.empty() || !out.IsOpened()) return "cannot write in the folder " + name.GetPath().utf8_string();
    bool written = out.Write(text.data(), text.size()) == text.size() && out.Flush() && out.Close();
    fs::path fresh_path = to_path(fresh.utf8_string());
    if (written) {
        fs::permissions(fresh_path, fs::perms::owner_read | fs::perms::owner_write, error);
        if (!error) fs::rename(fresh_path, target, error);
    }
    if (!written || error) {
        std::error_code ignored;
        fs::remove(fresh_path, ignored);
        return "cannot write " + name.GetFullPath().utf8_string() + (error ? ": " + error.message() : "");
    }
    return {};
}

SaveResult save_settings(const Settings& settings, SaveChoice what, const std::string& ini_file,
                         CredentialStore* store) {
    SaveResult result;
    std::vector<IniChange> changes;
    if (what.base_url) changes.push_back({"base_url", settings.base_url});
    if (what.token) {
        std::string why;
        if (store && store->available() && store->write(settings.token, why)) {
            // A token left in the file would win over the one in the store.
            changes.push_back({"token", std::nullopt});
        } else {
            if (store) result.store_problem = why.empty() ? "there is none in this session" : why;
            changes.push_back({"token", settings.token});
            result.token_in_file = true;
        }
    }
    if (changes.empty()) return result;
    auto old_text = read_file(ini_file);
    if (!old_text && wxFileExists(wxString::FromUTF8(ini_file))) {
        result.problem = "cannot read " + ini_file;
        return result;
    }
    std::string new_text = rewrite_ini(old_text.value_or(""), changes);
    if (old_text && *old_text == new_text) return result;
    result.problem = replace_file(ini_file, new_text);
    return result;
}

}  // namespace scorvane
