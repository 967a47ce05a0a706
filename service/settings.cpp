#include "service/settings.hpp"
#include "format/words.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <system_error>

#include "service/ini.hpp"
#include "service/keyring.hpp"
#include "service/private_file.hpp"
#include "service/url.hpp"

namespace scorvane {

namespace {

namespace fs = std::filesystem;

fs::path to_path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string to_utf8(const fs::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// The settings file's bytes; nothing when there is no such file or it cannot be read.
std::optional<std::string> read_file(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(to_path(file), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

bool file_exists(const std::string& file) {
    std::error_code error;
    return !file.empty() && fs::exists(to_path(file), error);
}

namespace {

std::map<std::string, std::string> read_ini(const std::string& file) {
    std::map<std::string, std::string> values;
    auto text = read_file(file);
    if (!text) return values;
    for (const char* key : {"base_url", "token"})
        if (auto value = ini_value(*text, key)) values[key] = *value;
    return values;
}

}  // namespace

std::string token_problem(const std::string& token) {
    if (token.size() != 32) return tr("it must be 32 characters long");
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return tr("it must consist of lower-case hexadecimal digits (0-9, a-f) only");
    return {};
}

std::optional<std::string> check_base_url(const std::string& url, std::string& problem) {
    auto parsed = read_url(url, true);
    if (!parsed) {
        problem = tr("it is not an absolute URL");
        return std::nullopt;
    }
    if (parsed->scheme != "http" && parsed->scheme != "https") {
        problem = tr("it must start with https:// (or http:// for this computer only)");
        return std::nullopt;
    }
    if (parsed->host.empty()) {
        problem = tr("it names no host");
        return std::nullopt;
    }
    if (parsed->scheme == "http" && !is_loopback_host(parsed->host)) {
        problem = tr("plain http:// is allowed only for this computer (localhost, 127.0.0.1, [::1]); use https://");
        return std::nullopt;
    }
    if (parsed->has_query || parsed->has_fragment) {
        problem = tr("it must not carry a query (?) or a fragment (#)");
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
        if (from) return {*from, Source::environment, fill(tr("the environment variable %s"), {env_name})};
        auto it = file.find(key);
        if (it != file.end() && !it->second.empty())
            // TRANSLATORS: a key of the settings file, and the file.
            return {it->second, Source::file, fill(tr("the key %1$s in %2$s"), {key, ini_file})};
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

    const std::string how = fill(tr("Set the environment variable SCORVANE_BASE_URL and SCORVANE_TOKEN, or the keys "
                                    "base_url and token in %s."),
                                 {ini_file});
    if (url.source == Source::none) {
        result.problem = tr("The service's base URL is not set. ") + how +
                         tr(" The base URL is the root of the service's version 4 API, for example "
                            "https://api.example.org/v4/.");
        mendable_if(url);
        return result;
    }
    std::string why;
    auto checked = check_base_url(url.value, why);
    if (!checked) {
        // TRANSLATORS: where the address was found, and what is wrong with it.
        result.problem = fill(tr("The service's base URL, from %1$s, is not usable: %2$s."), {url.where, why});
        mendable_if(url);
        return result;
    }
    if (token.source == Source::none) {
        result.problem = tr("The access token is not set. ") + how +
                         tr(" The token is the 32-character key of your account with the service.");
        mendable_if(token);
        return result;
    }
    auto bad = token_problem(token.value);
    if (!bad.empty()) {
        // TRANSLATORS: where the token was found, and what is wrong with it.
        result.problem = fill(tr("The access token, from %1$s, is not valid: %2$s."), {token.where, bad});
        mendable_if(token);
        return result;
    }
    result.settings = Settings{*checked, token.value};
    return result;
}

std::string replace_file(const std::string& file, const std::string& text) {
    std::error_code error;
    fs::path target = to_path(file);
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        target = fs::canonical(target, error);
        if (error) return fill(tr("cannot follow the link %1$s: %2$s"), {file, error.message()});
    }
    const fs::path folder = target.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        // The folders made here are the user's alone, as the file is.
        std::vector<fs::path> missing;
        for (fs::path up = folder; !up.empty() && !fs::exists(up, error); up = up.parent_path()) {
            missing.push_back(up);
            if (up == up.parent_path()) break;
        }
        fs::create_directories(folder, error);
        if (error) return fill(tr("cannot make the folder %1$s: %2$s"), {to_utf8(folder), error.message()});
        for (const auto& made : missing) fs::permissions(made, fs::perms::owner_all, error);
    }
    // A new file beside the old one (so that the rename stays on one file
    // system), readable by the user alone from the start.
    std::random_device random;
    fs::path fresh;
    std::string why;
    NewFile made = NewFile::exists;
    for (int attempt = 0; attempt < 100 && made == NewFile::exists; ++attempt) {
        fresh = target;
        fresh += ".new" + std::to_string(random() % 1000000);
        made = write_new_private_file(fresh, text, why);
    }
    if (made != NewFile::made)
        return why.empty() ? fill(tr("cannot write in the folder %s"), {to_utf8(folder)})
                          : fill(tr("cannot write in the folder %1$s: %2$s"), {to_utf8(folder), why});
    fs::rename(fresh, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(fresh, ignored);
        return fill(tr("cannot write %1$s: %2$s"), {to_utf8(target), error.message()});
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
            if (store) result.store_problem = why.empty() ? tr("there is none in this session") : why;
            changes.push_back({"token", settings.token});
            result.token_in_file = true;
        }
    }
    if (changes.empty()) return result;
    result.problem = rewrite_file(ini_file, [&](const std::string& text) { return rewrite_ini(text, changes); });
    return result;
}

std::string rewrite_file(const std::string& file, const std::function<std::string(const std::string&)>& rewrite) {
    const auto old_text = read_file(file);
    if (!old_text && file_exists(file)) return fill(tr("cannot read %s"), {file});
    const std::string new_text = rewrite(old_text.value_or(""));
    if (old_text && *old_text == new_text) return {};
    return replace_file(file, new_text);
}

std::string chosen_language(const std::string& ini_file) {
    const auto text = read_file(ini_file);
    if (!text) return {};
    std::string language = trimmed(ini_value(*text, "language").value_or(""));
    // A name as the catalogues' folders have them: letters, and a country after "_".
    for (char c : language)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@')) return {};
    return language;
}

std::string save_language(const std::string& language, const std::string& ini_file) {
    // The system's language needs no file.
    if (language.empty() && !file_exists(ini_file)) return {};
    std::optional<std::string> value;
    if (!language.empty()) value = language;
    return rewrite_file(ini_file, [&](const std::string& text) { return rewrite_ini(text, {{"language", value}}); });
}

}  // namespace scorvane
