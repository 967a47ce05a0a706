#pragma once
// Small helpers shared by the tests: temporary folders, a running stand-in
// service, and a random token.
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "service/request.hpp"
#ifndef _WIN32
// The stand-in service is a Linux program; Windows tests reach it from outside.
#include "demo/standin.hpp"
#endif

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
        // A new folder of a random name (creating it fails when the name is taken).
        const auto base = std::filesystem::temp_directory_path();
        do path = base / ("scorvane-test-" + random_token().substr(0, 12));
        while (!std::filesystem::create_directory(path));
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);  // for the owner alone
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

#ifndef _WIN32
// A stand-in service on a free loopback port, with the program's settings
// pointing at it for as long as it lives.
struct RunningStandin {
    std::string token = random_token();
    standin::Server server;
    explicit RunningStandin(const std::filesystem::path& data, int per_minute = 0)
        : server(standin::Options{data, token, per_minute}) {
        server.bind(0);
        server.start();
        scorvane::client().baseurl = server.base_url();
        scorvane::client().headers = {{"X-Auth-Token", token}};
    }
};

// Makes a self-signed certificate for 127.0.0.1 and its key in `dir`
// (key.pem, cert.pem) with the openssl command.
inline bool make_certificate(const std::filesystem::path& dir) {
    std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                          " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                          "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The stand-in over HTTPS with a fresh self-signed certificate made in
// `keys`, or nothing when it cannot be made. The private key is removed as
// soon as the server has read it.
inline std::unique_ptr<standin::Server> https_standin(const std::filesystem::path& data, const std::string& token,
                                                      const TempDir& keys) {
    const auto key = keys.path / "key.pem", cert = keys.path / "cert.pem";
    if (!make_certificate(keys.path)) return nullptr;
    standin::Options options{data, token};
    options.cert = cert;
    options.key = key;
    auto secure = std::make_unique<standin::Server>(options);
    if (secure->bind(0) > 0)
        secure->start();
    else
        secure.reset();
    std::filesystem::remove(key);
    return secure;
}
#endif

}  // namespace testing_support
