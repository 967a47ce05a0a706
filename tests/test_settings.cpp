// Where the two settings come from and how they are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "service/ini.hpp"
#include "service/keyring.hpp"
#include "service/settings.hpp"
#include "support.hpp"

using namespace scorvane;
using testing_support::TempDir;

namespace {
const std::string good_token = "0123456789abcdef0123456789abcdef";

// A credential store in memory, which counts how often it is asked.
class FakeStore : public CredentialStore {
public:
    bool present = true;
    bool takes = true;
    std::optional<std::string> kept;
    int reads = 0;
    std::string where() const override { return "in the test's store"; }
    bool available() override { return present; }
    std::optional<std::string> read() override {
        ++reads;
        return present ? kept : std::nullopt;
    }
    bool write(const std::string& token, std::string& why) override {
        if (!present || !takes) {
            why = "the store is locked";
            return false;
        }
        kept = token;
        return true;
    }
    bool erase() override {
        kept.reset();
        return true;
    }
};

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

EnvLookup environment(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}
}  // namespace

TEST(Settings, BaseUrlChecks) {
    struct Case {
        std::string url;
        std::optional<std::string> accepted_as;
    };
    const std::vector<Case> cases = {
        {"https://api.example.org/v4/", "https://api.example.org/v4/"},
        {"https://api.example.org/v4", "https://api.example.org/v4/"},
        {"http://127.0.0.1:8080/v4", "http://127.0.0.1:8080/v4/"},
        {"http://127.1.2.3/v4/", "http://127.1.2.3/v4/"},
        {"http://localhost:9000/v4/", "http://localhost:9000/v4/"},
        {"http://[::1]:9000/v4/", "http://[::1]:9000/v4/"},
        // The loopback rule of the URL module (test_url.cpp), the proxy rules' own.
        {"http://dev.localhost:9000/v4/", "http://dev.localhost:9000/v4/"},
        {"http://localhost.:9000/v4/", std::nullopt},
        {"http://api.example.org/v4/", std::nullopt},
        {"http://10.0.0.1/v4/", std::nullopt},
        {"http://127.0.0.1.example.org/v4/", std::nullopt},
        {"ftp://api.example.org/v4/", std::nullopt},
        {"api.example.org/v4/", std::nullopt},
        {"https://api.example.org/v4/?x=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string problem;
        auto result = check_base_url(c.url, problem);
        EXPECT_EQ(result, c.accepted_as);
        EXPECT_EQ(problem.empty(), c.accepted_as.has_value());
    }
}

TEST(Settings, TokenChecks) {
    EXPECT_EQ(token_problem(good_token), "");
    for (std::string bad : {"0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                            "0123456789abcdef0123456789abcdef0", "0123456789abcdef0123456789abcdeg", ""})
        EXPECT_NE(token_problem(bad), "") << bad;
}

TEST(Settings, EnvironmentWinsOverTheFileAndProblemsNeverShowTheToken) {
    TempDir dir;
    const std::string ini = (dir.path / "scorvane.ini").string();
    dir.write("scorvane.ini", "base_url = https://file.example.org/v4\ntoken = " + good_token + "\n");

    auto from_file = load_settings(environment({}), ini);
    ASSERT_TRUE(from_file.settings);
    EXPECT_EQ(from_file.settings->base_url, "https://file.example.org/v4/");
    EXPECT_EQ(from_file.settings->token, good_token);

    const std::string env_token = "ffffffffffffffffffffffffffffffff";
    auto from_env = load_settings(
        environment({{"SCORVANE_BASE_URL", "http://127.0.0.1:1/v4/"}, {"SCORVANE_TOKEN", env_token}}), ini);
    ASSERT_TRUE(from_env.settings);
    EXPECT_EQ(from_env.settings->base_url, "http://127.0.0.1:1/v4/");
    EXPECT_EQ(from_env.settings->token, env_token);

    // An empty variable counts as unset: the file's value is used.
    auto empty_env = load_settings(environment({{"SCORVANE_TOKEN", ""}}), ini);
    ASSERT_TRUE(empty_env.settings);
    EXPECT_EQ(empty_env.settings->token, good_token);

    const std::string bad_token = "SECRET0123456789abcdef0123456789";
    auto bad = load_settings(environment({{"SCORVANE_TOKEN", bad_token}}), ini);
    EXPECT_FALSE(bad.settings);
    EXPECT_NE(bad.problem.find("SCORVANE_TOKEN"), std::string::npos);
    EXPECT_EQ(bad.problem.find(bad_token), std::string::npos);
}

TEST(Settings, MissingSettingsNameWhatToSet) {
    TempDir dir;
    const std::string ini = (dir.path / "scorvane.ini").string();
    auto nothing = load_settings(environment({}), ini);
    EXPECT_FALSE(nothing.settings);
    EXPECT_TRUE(nothing.mendable);  // the settings dialog asks for them
    EXPECT_NE(nothing.problem.find("SCORVANE_BASE_URL"), std::string::npos);
    EXPECT_NE(nothing.problem.find(ini), std::string::npos);

    auto no_token = load_settings(environment({{"SCORVANE_BASE_URL", "https://api.example.org/v4/"}}), ini);
    EXPECT_FALSE(no_token.settings);
    EXPECT_NE(no_token.problem.find("access token"), std::string::npos);
    EXPECT_NE(no_token.problem.find("SCORVANE_TOKEN"), std::string::npos);

    // Values in the file are taken literally, not expanded.
    dir.write("scorvane.ini", "base_url=https://api.example.org/v4/\ntoken=$HOME\n");
    auto literal = load_settings(environment({}), ini);
    EXPECT_FALSE(literal.settings);
    EXPECT_NE(literal.problem.find("token"), std::string::npos);
}


// Where each setting is taken from: the environment, then scorvane.ini, then
// the credential store, which is asked only when neither has a token.
TEST(Settings, ReadingOrder) {
    const std::string env_url = "http://127.0.0.1:1/v4/", file_url = "https://file.example.org/v4/";
    const std::string env_token(32, 'e'), file_token(32, 'f'), store_token(32, 'a');
    struct Case {
        std::string name;
        bool env_url, env_token, file_url, file_token, store_token;
        std::string url;  // expected
        Source url_from;
        std::string token;
        Source token_from;
        bool store_asked;
    };
    const std::vector<Case> cases = {
        {"environment wins", true, true, true, true, true, env_url, Source::environment, env_token,
         Source::environment, false},
        {"file over store", false, false, true, true, true, file_url, Source::file, file_token, Source::file, false},
        {"store last", false, false, true, false, true, file_url, Source::file, store_token, Source::store, true},
        {"address from environment, token from store", true, false, false, false, true, env_url,
         Source::environment, store_token, Source::store, true},
        {"nothing anywhere", false, false, false, false, false, "", Source::none, "", Source::none, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string ini = (dir.path / "scorvane.ini").string();
        std::string text;
        if (c.file_url) text += "base_url = " + file_url + "\n";
        if (c.file_token) text += "token = " + file_token + "\n";
        dir.write("scorvane.ini", text);
        std::map<std::string, std::string> env;
        if (c.env_url) env["SCORVANE_BASE_URL"] = env_url;
        if (c.env_token) env["SCORVANE_TOKEN"] = " " + env_token + "\n";  // blanks around a pasted value
        FakeStore store;
        if (c.store_token) store.kept = " " + store_token + " ";
        auto found = load_settings(environment(env), ini, &store);
        EXPECT_EQ(found.base_url.value, c.url);
        EXPECT_EQ(found.base_url.source, c.url_from);
        EXPECT_EQ(found.token.value, c.token);
        EXPECT_EQ(found.token.source, c.token_from);
        EXPECT_EQ(store.reads > 0, c.store_asked);
        EXPECT_EQ(found.settings.has_value(), !c.url.empty() && !c.token.empty());
        if (found.token.source == Source::store) {
            EXPECT_EQ(found.token.where, store.where());
        }
    }
}

// A wrong value can be mended by saving new ones unless it comes from the
// environment, which wins over anything saved.
TEST(Settings, WhatTheDialogCanMend) {
    TempDir dir;
    const std::string ini = (dir.path / "scorvane.ini").string();
    const std::string url = "https://api.example.org/v4/";
    FakeStore store;
    store.kept = "not a token";
    auto from_store = load_settings(environment({{"SCORVANE_BASE_URL", url}}), ini, &store);
    EXPECT_FALSE(from_store.settings);
    EXPECT_TRUE(from_store.mendable);
    EXPECT_NE(from_store.problem.find(store.where()), std::string::npos) << from_store.problem;
    EXPECT_EQ(from_store.problem.find("not a token"), std::string::npos);

    auto from_env = load_settings(environment({{"SCORVANE_BASE_URL", url}, {"SCORVANE_TOKEN", "abc"}}), ini, &store);
    EXPECT_FALSE(from_env.settings);
    EXPECT_FALSE(from_env.mendable);
    auto bad_env_url = load_settings(environment({{"SCORVANE_BASE_URL", "http://192.0.2.1/"}}), ini, &store);
    EXPECT_FALSE(bad_env_url.mendable);
}

TEST(Settings, RewriteKeepsTheUsersLines) {
    const std::vector<IniChange> set_both = {{"base_url", "https://new.example.org/v4/"}, {"token", "T"}};
    const std::vector<IniChange> url_only_token_out = {{"base_url", "https://new.example.org/v4/"},
                                                       {"token", std::nullopt}};
    struct Case {
        std::string name;
        std::string before;
        std::vector<IniChange> changes;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"a new file", "", set_both, "base_url = https://new.example.org/v4/\ntoken = T\n"},
        {"set where they stand, comments and other keys kept",
         "# mine\nbase_url=https://old.example.org/v4/\n\ncolour = blue ; a note\ntoken = OLD\n", set_both,
         "# mine\nbase_url = https://new.example.org/v4/\n\ncolour = blue ; a note\ntoken = T\n"},
        {"the token goes, the rest stays", "; header\ntoken = OLD\nbase_url = x\nother=1\n", url_only_token_out,
         "; header\nbase_url = https://new.example.org/v4/\nother=1\n"},
        {"keys in any case, indented, a second line of the same key dropped",
         "  Base_URL = a\nBASE_URL = b\n", {{"base_url", "c"}}, "  Base_URL = c\n"},
        {"Windows line ends and a last line without one", "# mine\r\nother = 1", set_both,
         "# mine\r\nother = 1\r\nbase_url = https://new.example.org/v4/\r\ntoken = T\r\n"},
        {"new keys before the first section, a section's keys untouched",
         "other = 1\n\n# the group\n[group]\ntoken = inner\n", {{"token", "T"}},
         "other = 1\ntoken = T\n\n# the group\n[group]\ntoken = inner\n"},
        {"only a section", "[group]\nbase_url = inner\n", {{"base_url", "u"}}, "base_url = u\n[group]\nbase_url = inner\n"},
        {"removing what is not there changes nothing", "# only a comment\n", {{"token", std::nullopt}},
         "# only a comment\n"},
        {"a commented-out key stays a comment", "#token = OLD\n", {{"token", "T"}}, "#token = OLD\ntoken = T\n"},
        {"a byte-order mark stays first, before a key set", "\xEF\xBB\xBF" "base_url = a\n", {{"base_url", "b"}},
         "\xEF\xBB\xBF" "base_url = b\n"},
        {"a byte-order mark stays first, its key removed", "\xEF\xBB\xBF" "token = a\nother = 1\n",
         {{"token", std::nullopt}}, "\xEF\xBB\xBF" "other = 1\n"},
        {"a byte-order mark stays first, a key added before a section", "\xEF\xBB\xBF" "[group]\n",
         {{"token", "T"}}, "\xEF\xBB\xBF" "token = T\n[group]\n"},
        {"a quoted value is replaced whole", "token = \"OLD\"\n", {{"token", "T"}}, "token = T\n"},
        {"a line without '=' is kept and is no key", "token\n", {{"token", "T"}}, "token\ntoken = T\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewrite_ini(c.before, c.changes), c.after);
    }
}

// The same parser reads what rewrite_ini writes: the program's keys are those
// before the first section.
TEST(Settings, IniReading) {
    struct Case {
        std::string name;
        std::string text;
        std::optional<std::string> token;
    };
    const std::vector<Case> cases = {
        {"blanks around key and value", "  token   =   abc  \n", "abc"},
        {"no blanks", "token=abc", "abc"},
        {"any case of the key", "TOKEN = abc\n", "abc"},
        {"the later line wins", "token = a\ntoken = b\n", "b"},
        {"Windows line ends", "other = 1\r\ntoken = abc\r\n", "abc"},
        {"a byte-order mark before the first key", "\xEF\xBB\xBF" "token = abc\n", "abc"},
        {"quotes around the value go", "token = \"abc\"\n", "abc"},
        {"a quote inside stays", "token = a\"bc\n", "a\"bc"},
        {"the value is taken literally", "token = $HOME ; not a comment\n", "$HOME ; not a comment"},
        {"an empty value", "token =\n", ""},
        {"'=' inside the value", "token = a=b\n", "a=b"},
        {"a comment is no key", "# token = a\n; token = b\n", std::nullopt},
        {"a section's key is someone else's", "[group]\ntoken = inner\n", std::nullopt},
        {"keys before the first section only", "token = outer\n[group]\ntoken = inner\n", "outer"},
        {"a line without '='", "token\n", std::nullopt},
        {"another key only", "tokens = abc\n", std::nullopt},
        {"an empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ini_value(c.text, "token"), c.token);
        // What a rewrite sets is read back; every other key stays readable.
        std::string rewritten = rewrite_ini(c.text, {{"token", "new"}});
        EXPECT_EQ(ini_value(rewritten, "token"), "new") << rewritten;
        EXPECT_EQ(ini_value(rewrite_ini(c.text, {{"token", std::nullopt}}), "token"), std::nullopt);
        EXPECT_EQ(ini_value(rewritten, "other"), ini_value(c.text, "other"));
    }
}

// What OK in the settings dialog keeps, and where, read back as the next
// start reads it.
TEST(Settings, SavingAndReadingBack) {
    const Settings given{"https://api.example.org/v4/", good_token};
    const std::string user_lines = "# my settings\nbase_url = https://old.example.org/v4/\ntoken = " +
                                   std::string(32, 'b') + "\ncolour = blue\n";
    struct Case {
        std::string name;
        bool store_present, store_takes;
        SaveChoice what;
        bool token_in_file;
        bool store_problem_told;
    };
    const std::vector<Case> cases = {
        {"the store takes the token, its line leaves the file", true, true, {}, false, false},
        {"no store: the file holds the token", false, false, {}, true, true},
        {"a store that refuses: the file holds it, and why is told", true, false, {}, true, true},
        {"values from the environment are kept nowhere", true, true, {false, false}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.path / "config" / "scorvane.ini";
        dir.write("config/scorvane.ini", user_lines);
        FakeStore store;
        store.present = c.store_present;
        store.takes = c.store_takes;
        auto saved = save_settings(given, c.what, file.string(), &store);
        EXPECT_EQ(saved.problem, "");
        EXPECT_EQ(saved.token_in_file, c.token_in_file);
        EXPECT_EQ(!saved.store_problem.empty(), c.store_problem_told);
        std::string text = read_text(file);
        EXPECT_NE(text.find("# my settings\n"), std::string::npos) << text;
        EXPECT_NE(text.find("colour = blue\n"), std::string::npos) << text;
        if (!c.what.base_url) {
            EXPECT_EQ(text, user_lines);
            EXPECT_FALSE(store.kept);
            continue;
        }
        EXPECT_EQ(text.find(std::string(32, 'b')), std::string::npos) << "the old token stays: " << text;
        EXPECT_EQ(text.find(good_token) != std::string::npos, c.token_in_file) << text;
        EXPECT_EQ(store.kept == good_token, !c.token_in_file);
#ifndef _WIN32
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
        // Nothing left beside it but the file itself.
        size_t entries = 0;
        for (auto& e : std::filesystem::directory_iterator(file.parent_path())) ++entries, (void)e;
        EXPECT_EQ(entries, 1u);
        auto again = load_settings(environment({}), file.string(), &store);
        ASSERT_TRUE(again.settings) << again.problem;
        EXPECT_EQ(again.settings->base_url, given.base_url);
        EXPECT_EQ(again.settings->token, given.token);
        EXPECT_EQ(again.token.source, c.token_in_file ? Source::file : Source::store);
    }
}

TEST(Settings, SavingMakesTheFolderAndFollowsALinkedFile) {
    TempDir dir;
    const Settings given{"https://api.example.org/v4/", good_token};
    // No configuration folder yet.
    const auto fresh = dir.path / "new" / "folder" / "scorvane.ini";
    EXPECT_EQ(save_settings(given, {}, fresh.string(), nullptr).problem, "");
    EXPECT_EQ(read_text(fresh), "base_url = https://api.example.org/v4/\ntoken = " + good_token + "\n");
#ifndef _WIN32
    // A settings file kept elsewhere and linked in stays linked.
    dir.write("dotfiles/scorvane.ini", "# kept in my dotfiles\n");
    const auto link = dir.path / "scorvane.ini";
    std::filesystem::create_symlink(dir.path / "dotfiles" / "scorvane.ini", link);
    EXPECT_EQ(save_settings(given, {true, false}, link.string(), nullptr).problem, "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_text(dir.path / "dotfiles" / "scorvane.ini"),
              "# kept in my dotfiles\nbase_url = https://api.example.org/v4/\n");
#endif
}

// The language chosen in the settings: kept beside the user's other lines,
// read back as the next start reads it, and the system's language again
// when the choice is taken back. A value that is no language's name counts
// as none.
TEST(Settings, TheLanguageChosenIsKeptAndReadBack) {
    TempDir dir;
    const auto file = dir.path / "config" / "scorvane.ini";
    EXPECT_EQ(chosen_language(file.string()), "");
    EXPECT_EQ(save_language("", file.string()), "");
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing to keep, so no file";
    dir.write("config/scorvane.ini", "# mine\nbase_url = https://api.example.org/v4/\n[followed]\nteam = 1\n");
    EXPECT_EQ(save_language("pt_BR", file.string()), "");
    EXPECT_EQ(chosen_language(file.string()), "pt_BR");
    std::string text = read_text(file);
    EXPECT_NE(text.find("# mine\nbase_url = https://api.example.org/v4/\nlanguage = pt_BR\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[followed]\nteam = 1\n"), std::string::npos) << text;
    EXPECT_EQ(save_language("", file.string()), "");
    EXPECT_EQ(chosen_language(file.string()), "");
    EXPECT_EQ(read_text(file).find("language"), std::string::npos);
    for (const std::string odd : {"../../etc", "de DE", "de;rm", "\"\""}) {
        SCOPED_TRACE(odd);
        dir.write("config/scorvane.ini", "language = " + odd + "\n");
        EXPECT_EQ(chosen_language(file.string()), "");
    }
    dir.write("config/scorvane.ini", "language = \"ar\"\n");
    EXPECT_EQ(chosen_language(file.string()), "ar");
}
