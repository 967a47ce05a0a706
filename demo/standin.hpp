#pragma once
// A local stand-in for the football data service: serves version-4 style
// documents from a data folder on 127.0.0.1, checks the access token, and
// answers like the service does when something is wrong. On request it also
// misbehaves the way networks, proxies and servers do (see Fault), over plain
// HTTP or over HTTPS with a certificate of the caller's.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "demo/matchdata.hpp"

namespace standin {

struct Options {
    std::filesystem::path data;   // the data folder
    std::string token;            // the only token accepted
    int requests_per_minute = 0;  // 0: no limit
    std::string prefix = "/v4/";  // the API's root on this server
    // HTTPS when both are set: the certificate and its private key (PEM files).
    std::filesystem::path cert{}, key{};
    // How long a stalled answer is held back at most.
    std::chrono::milliseconds stall{10'000};
    // The size of the oversized bodies.
    std::size_t oversize_bytes = std::size_t{2} << 20;
    // The length of the request limit's window: requests_per_minute are
    // allowed from the first request of a window until it ends.
    std::chrono::seconds window{60};
    // How long a connection is kept open for the client's next request.
    std::chrono::seconds keep_alive{60};
    // With a moment: one matchday moved onto that moment's local day, with
    // matches finished, in play, at half time, postponed and to come.
    std::optional<std::chrono::system_clock::time_point> today{};
    // With today too: the first match to come of that matchday is played
    // out from the start, a step every this many seconds (see LivePlay).
    std::optional<std::chrono::seconds> live{};
};

// What a fault does to the answer of a request it applies to.
enum class FaultKind {
    stall,             // holds the answer back until the faults are cleared, the server stops, or Options::stall passed
    reset,             // announces a body, sends half of it, then resets the connection
    oversize,          // a valid document of Options::oversize_bytes, its length announced
    oversize_unsized,  // the same document streamed in chunks, its length not announced
    html,              // a proxy's HTML error page with status 502
    empty,             // status 200 and an empty body
    bad_chunked,       // chunked transfer encoding whose chunk size is no number
    redirect_loop,     // a redirect into two addresses that redirect to each other
    redirect_away,     // a redirect to the same path and query under Fault::target
    status_document,   // status Fault::status with the service's error document (with "errorCode")
    status_text,       // status Fault::status with a plain-text body, no JSON
};

struct Fault {
    FaultKind kind = FaultKind::status_document;
    // An ECMAScript expression searched in the request's path below the API
    // root, followed by "?" and the query when there is one (for example
    // "competitions/2021/standings/?season=2022"). Empty: every request.
    std::string path;
    int times = -1;      // how many more requests it applies to; -1: every one
    int status = 503;    // for status_document and status_text
    std::string target;  // for redirect_away: the base URL the request is sent on to
    // For status_document with 429: the seconds the refusal asks the client
    // to wait (in its headers and its message).
    long wait_seconds = 0;
};

// The command line's form of a fault, "KIND[:PATH]": KIND is one of stall,
// reset, oversize, oversize-unsized, html, empty, bad-chunked, redirect-loop,
// redirect-away, status-NNN (with the error document) or text-NNN (plain
// text); PATH is Fault::path. Nothing when the text is no such fault.
std::optional<Fault> parse_fault(const std::string& form);

// The data file for a request path (relative to the API root) and its raw
// query, or nothing when the path would lead outside the data folder.
std::optional<std::filesystem::path> data_file(const std::filesystem::path& data, const std::string& path,
                                               const std::string& query);

class Server {
public:
    explicit Server(Options options);
    ~Server();

    // Binds 127.0.0.1 at `port` (0: any free port) and returns the port, or
    // -1 (also when the certificate or key cannot be used).
    int bind(int port = 0);
    // Serves until stop(); on this thread.
    void run();
    // Serves on a thread of its own.
    void start();
    void stop();
    // Ends run() and lets held-back answers go; safe in a signal handler.
    void interrupt();

    // The base URL of the API on this server.
    std::string base_url() const;
    // How many requests arrived, and the token of the last one (for tests).
    int requests() const { return count_.load(); }
    // How many connections clients opened (for tests).
    int connections() const { return connections_.load(); }
    // How many answers were refusals for asking too often (for tests).
    int refusals() const { return refusals_.load(); }
    std::string last_token() const;

    // Faults apply in the order they were added; the first that matches a
    // request decides its answer. Clearing them also lets stalled answers go.
    void add_fault(const Fault& fault);
    void clear_faults();
    // How many answers a fault has decided so far.
    int faults_applied() const { return applied_.load(); }

    httplib::Server& http() { return *http_; }

private:
    struct ActiveFault {
        Fault fault;
        std::regex path;
    };
    void serve(const httplib::Request& req, httplib::Response& res);
    // Counts a request against the limit: the two headers the answer carries
    // and whether the request is over the limit. Nothing without a limit.
    struct LimitState {
        long available, reset;
        bool over;
    };
    std::optional<LimitState> take_request();
    // Ends the connections clients keep open, so that stopping need not wait for them.
    void hang_up();
    std::optional<Fault> take_fault(const std::string& path);
    // Answers with the fault; false when the request is to be served as usual afterwards.
    bool misbehave(const Fault& fault, const httplib::Request& req, const std::string& relative,
                   httplib::Response& res);

    Options options_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> count_{0};
    std::atomic<int> applied_{0};
    std::atomic<int> connections_{0};
    std::atomic<int> refusals_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<unsigned> released_{0};  // grows each time stalled answers are let go
    mutable std::mutex mutex_;
    std::string last_token_;
    std::optional<std::chrono::steady_clock::time_point> window_start_;
    int window_used_ = 0;
    std::vector<ActiveFault> faults_;
    // Read at construction; serves the match files and the matches by date and by team.
    std::unique_ptr<MatchData> matches_;
};

}  // namespace standin
