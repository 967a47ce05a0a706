#pragma once
// A local stand-in for the football data service: serves version-4 style
// documents from a data folder on 127.0.0.1, checks the access token, and
// answers like the service does when something is wrong.
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

namespace standin {

struct Options {
    std::filesystem::path data;   // the data folder
    std::string token;            // the only token accepted
    int requests_per_minute = 0;  // 0: no limit
    std::string prefix = "/v4/";  // the API's root on this server
};

// The data file for a request path (relative to the API root) and its raw
// query, or nothing when the path would lead outside the data folder.
std::optional<std::filesystem::path> data_file(const std::filesystem::path& data, const std::string& path,
                                               const std::string& query);

class Server {
public:
    explicit Server(Options options);
    ~Server();

    // Binds 127.0.0.1 at `port` (0: any free port) and returns the port.
    int bind(int port = 0);
    // Serves until stop(); on this thread.
    void run();
    // Serves on a thread of its own.
    void start();
    void stop();

    // The base URL of the API on this server.
    std::string base_url() const;
    // How many requests arrived, and the token of the last one (for tests).
    int requests() const { return count_.load(); }
    std::string last_token() const;

    httplib::Server& http() { return http_; }

private:
    void serve(const httplib::Request& req, httplib::Response& res);
    bool over_limit();

    Options options_;
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> count_{0};
    mutable std::mutex mutex_;
    std::string last_token_;
    std::deque<std::chrono::steady_clock::time_point> recent_;
};

}  // namespace standin
