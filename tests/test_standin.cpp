// The stand-in service: how request paths map to its data files, and how it
// answers a wrong token, an unknown resource and too many requests.
#include <gtest/gtest.h>

#include "support.hpp"

using testing_support::TempDir;

TEST(Standin, PathsMapToFilesInsideTheDataFolderOnly) {
    TempDir dir;
    auto root = std::filesystem::weakly_canonical(dir.path);
    struct Case {
        std::string path, query;
        std::optional<std::string> file;
    };
    const std::vector<Case> cases = {
        {"competitions", "", "competitions.json"},
        {"competitions/PEL", "", "competitions/PEL.json"},
        {"competitions/2021/standings/", "season=2022", "competitions/2021/standings/season=2022.json"},
        {"teams/57/", "season=2022", "teams/57/season=2022.json"},
        {"../secret", "", std::nullopt},
        {"competitions/../../secret", "", std::nullopt},
        {"teams/57/", "season=../../../x", std::nullopt},
        {"/etc/passwd", "", std::nullopt},
        {"", "", std::nullopt},
        {"a//b", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + "?" + c.query);
        auto file = standin::data_file(dir.path, c.path, c.query);
        if (c.file)
            EXPECT_EQ(file, root / *c.file);
        else
            EXPECT_FALSE(file);
    }
}

TEST(Standin, AnswersLikeTheServiceWhenSomethingIsWrong) {
    TempDir dir;
    dir.write("competitions.json", R"({"competitions":[]})");
    const std::string token = testing_support::random_token();
    standin::Server server(standin::Options{dir.path, token, 3});
    int port = server.bind(0);
    server.start();
    httplib::Client client("127.0.0.1", port);
    httplib::Headers good{{"X-Auth-Token", token}};

    auto ok = client.Get("/v4/competitions", good);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, R"({"competitions":[]})");

    for (auto headers : {httplib::Headers{}, httplib::Headers{{"X-Auth-Token", "nope"}}}) {
        auto refused = client.Get("/v4/competitions", headers);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 403);
        EXPECT_EQ(nlohmann::json::parse(refused->body)["errorCode"], 403);
    }
    auto missing = client.Get("/v4/competitions/NOPE", good);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(nlohmann::json::parse(missing->body)["errorCode"], 404);

    // The limit is three a minute; two requests with the token were made.
    auto third = client.Get("/v4/competitions", good);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 200);
    auto fourth = client.Get("/v4/competitions", good);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->status, 429);
    EXPECT_EQ(nlohmann::json::parse(fourth->body)["errorCode"], 429);
}
