#pragma once
// The two settings of an installation: the service's base URL and the access
// token. They are read, in this order, from the environment
// (SCORVANE_BASE_URL, SCORVANE_TOKEN), from scorvane.ini (keys base_url and
// token) in the user's configuration folder, and, for the token, from the
// system's credential store; the first place that has a value wins.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/text.hpp"  // trimmed

namespace scorvane {

class CredentialStore;

struct Settings {
    std::string base_url;  // absolute http(s) URL ending with "/"
    std::string token;     // 32 lower-case hexadecimal digits
};

// Where a value was found.
enum class Source { none, environment, file, store };

struct Found {
    std::string value;  // as found, blanks around it trimmed; not yet checked
    Source source = Source::none;
    std::string where;  // the place, for messages ("the key token in /home/a/.config/scorvane.ini")
};

struct SettingsResult {
    std::optional<Settings> settings;
    std::string problem;  // what is wrong and how to mend it; never holds the token
    Found base_url, token;
    // Nothing is wrong with a value from the environment, so whatever is
    // missing or wrong can be mended by saving new values.
    bool mendable = false;
    // Whether both values were found (fit or not): then what is wrong is
    // worth naming above the fields; a value not there speaks for itself.
    bool both_there() const { return base_url.source != Source::none && token.source != Source::none; }
};

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
// The process's own environment.
std::optional<std::string> from_process_environment(const std::string& name);

// Reads and checks both settings. `ini_file` is the settings file's path;
// `store`, when given, is asked for the token when neither the environment
// nor the file has one.
SettingsResult load_settings(const EnvLookup& env, const std::string& ini_file, CredentialStore* store = nullptr);

// The checks on their own: an empty result means the value is fine.
std::string token_problem(const std::string& token);
// Returns the base URL with a final "/" added, or nothing with `problem` set.
std::optional<std::string> check_base_url(const std::string& url, std::string& problem);

// What to keep of checked settings. A value that came from the environment is
// never written anywhere.
struct SaveChoice {
    bool base_url = true;
    bool token = true;
};
struct SaveResult {
    std::string problem;       // empty when everything asked for was kept
    bool token_in_file = false;  // the store did not take the token, so the file holds it
    std::string store_problem;   // why the store did not take it, when it was asked
};
// Keeps the settings: the base URL in `ini_file`, the token in `store` when
// there is one that takes it (its line in the file then goes), else in
// `ini_file`. The file is written anew and renamed over the old one, readable
// by the user alone.
SaveResult save_settings(const Settings& settings, SaveChoice what, const std::string& ini_file,
                         CredentialStore* store);

// The language chosen in the settings file (key language: a catalogue's
// name, "de", "pt_BR"); empty for the system's language.
std::string chosen_language(const std::string& ini_file);
// Keeps the language chosen (empty: the system's); gives what went wrong, or nothing.
std::string save_language(const std::string& language, const std::string& ini_file);

// The settings file's bytes; nothing when there is no such file or it cannot be read.
std::optional<std::string> read_file(const std::string& file);
bool file_exists(const std::string& file);

// Rewrites `file` by `rewrite`, which takes the file's text (empty when there
// is no such file) and gives the new one; written (as replace_file does) only
// when it changes. Gives what went wrong, or nothing.
std::string rewrite_file(const std::string& file, const std::function<std::string(const std::string&)>& rewrite);

// Replaces `file` by `text` at once: a new file beside it (readable by the
// user alone), renamed over the old. A symbolic link is followed, so a linked
// settings file stays linked. Gives what went wrong, or nothing.
std::string replace_file(const std::string& file, const std::string& text);

}  // namespace scorvane
