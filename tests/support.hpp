#pragma once
// Small helpers shared by the tests: temporary folders, a running stand-in
// service, and a random token.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "demo/standin.hpp"
#include "service/request.hpp"

namespace testing_support {

inline std::string random_token() {
    std::random_device rd;
    std::string token;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) token += hex[rd() % 16];
    return token;
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scorvane-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void write(const std::string& relative, const std::string& content) const {
        auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
};

// A stand-in service on a free loopback port, with the program's settings
// pointing at it for as long as it lives.
struct RunningStandin {
    std::string token = random_token();
    standin::Server server;
    explicit RunningStandin(const std::filesystem::path& data, int per_minute = 0)
        : server(standin::Options{data, token, per_minute}) {
        server.bind(0);
        server.start();
        scorvane::baseurl = server.base_url();
        scorvane::headers = {{"X-Auth-Token", token}};
    }
};

}  // namespace testing_support
