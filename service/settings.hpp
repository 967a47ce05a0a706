#pragma once
// The two settings of an installation: the service's base URL and the access
// token. They come from the environment (SCORVANE_BASE_URL, SCORVANE_TOKEN)
// or from scorvane.ini (keys base_url and token) in the user's configuration
// folder; the environment wins.
#include <functional>
#include <optional>
#include <string>

namespace scorvane {

struct Settings {
    std::string base_url;  // absolute http(s) URL ending with "/"
    std::string token;     // 32 lower-case hexadecimal digits
};

struct SettingsResult {
    std::optional<Settings> settings;
    std::string problem;  // what is wrong and how to mend it; never holds the token
};

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// Reads and checks both settings. `ini_file` is the settings file's path.
SettingsResult load_settings(const EnvLookup& env, const std::string& ini_file);

// The checks on their own: an empty result means the value is fine.
std::string token_problem(const std::string& token);
// Returns the base URL with a final "/" added, or nothing with `problem` set.
std::optional<std::string> check_base_url(const std::string& url, std::string& problem);

}  // namespace scorvane
