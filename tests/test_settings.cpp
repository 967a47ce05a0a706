// Where the two settings come from and how they are checked.
#include <gtest/gtest.h>

#include <map>

#include "service/settings.hpp"
#include "support.hpp"

using namespace scorvane;
using testing_support::TempDir;

namespace {
const std::string good_token = "0123456789abcdef0123456789abcdef";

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
