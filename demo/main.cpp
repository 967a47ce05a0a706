// scorvane-standin --data DIR [--port N] [--rate-limit N [--rate-window SECONDS]] [--fault KIND[:PATH]]...
//                  [--redirect-to URL] [--stall-ms N] [--oversize-bytes N]
//                  [--tls-cert FILE --tls-key FILE] [--today [--live [--live-step SECONDS]]]
// With --rate-limit, N requests are allowed in a window of 60 seconds (or
// --rate-window SECONDS) that begins with the first request after the last
// window ended; every answer then carries X-Requests-Available-Minute and
// X-RequestCounter-Reset, and a request over the limit gets 429.
// The token comes from the environment variable SCORVANE_STANDIN_TOKEN, so
// that it shows neither in the process list nor in any output.
//
// --fault makes every request whose path (below the API root, with "?query")
// matches PATH misbehave as KIND says: stall, reset, oversize,
// oversize-unsized, html, empty, bad-chunked, redirect-loop, redirect-away
// (to the same path under --redirect-to), status-NNN (the service's error
// document with status NNN) or text-NNN (status NNN, a plain-text body).
// Without PATH it applies to every request; the first matching --fault wins.
// With --tls-cert and --tls-key the stand-in speaks HTTPS only.
// With --today one matchday of the data moves onto the current day, with
// matches finished, in play, at half time, postponed and to come.
// With --live too, its first match to come is played out, a step every 60
// seconds (or --live-step SECONDS): kick-off a step after the start, a goal
// for each side, half time, the second half, a goal and that goal taken
// back, full time.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/standin.hpp"

namespace {
standin::Server* running = nullptr;
void on_signal(int) {
    if (running) running->interrupt();
}

const char* const usage =
    "usage: scorvane-standin [--data DIR] [--port N] [--rate-limit N [--rate-window SECONDS]]\n"
    "                        [--fault KIND[:PATH]]...\n"
    "                        [--redirect-to URL] [--stall-ms N] [--oversize-bytes N]\n"
    "                        [--tls-cert FILE --tls-key FILE] [--today [--live [--live-step SECONDS]]]\n";

// The data set by default: the one installed with the stand-in (its place
// relative to the executable), else the one of the source tree it was built from.
std::string default_data() {
#ifdef SCORVANE_INSTALLED_DATA
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto installed = exe.parent_path() / SCORVANE_INSTALLED_DATA;
        if (std::filesystem::is_directory(installed, error)) return installed.lexically_normal().string();
    }
#endif
    return SCORVANE_DEMO_DATA;
}
}  // namespace

int main(int argc, char** argv) {
    standin::Options options;
    options.data = default_data();
    int port = 0;
    std::vector<standin::Fault> faults;
    std::string redirect_to;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "scorvane-standin: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port")
            port = std::atoi(next().c_str());
        else if (arg == "--data")
            options.data = next();
        else if (arg == "--rate-limit")
            options.requests_per_minute = std::atoi(next().c_str());
        else if (arg == "--rate-window") {
            long seconds = std::atol(next().c_str());
            if (seconds <= 0) {
                std::fprintf(stderr, "scorvane-standin: --rate-window needs a number of seconds above 0\n");
                return 2;
            }
            options.window = std::chrono::seconds(seconds);
        } else if (arg == "--fault") {
            std::string form = next();
            auto fault = standin::parse_fault(form);
            if (!fault) {
                std::fprintf(stderr, "scorvane-standin: no such fault: %s\n%s", form.c_str(), usage);
                return 2;
            }
            faults.push_back(*fault);
        } else if (arg == "--redirect-to")
            redirect_to = next();
        else if (arg == "--stall-ms")
            options.stall = std::chrono::milliseconds(std::atol(next().c_str()));
        else if (arg == "--oversize-bytes")
            options.oversize_bytes = static_cast<std::size_t>(std::atoll(next().c_str()));
        else if (arg == "--tls-cert")
            options.cert = next();
        else if (arg == "--tls-key")
            options.key = next();
        else if (arg == "--today")
            options.today = std::chrono::system_clock::now();
        else if (arg == "--live") {
            if (!options.live) options.live = std::chrono::seconds(60);
        } else if (arg == "--live-step") {
            const long seconds = std::atol(next().c_str());
            if (seconds <= 0) {
                std::fprintf(stderr, "scorvane-standin: --live-step needs a number of seconds above 0\n");
                return 2;
            }
            options.live = std::chrono::seconds(seconds);
        }
        else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (options.live && !options.today) {
        std::fprintf(stderr, "scorvane-standin: --live plays a match of --today's matchday; give both\n");
        return 2;
    }
    if (options.cert.empty() != options.key.empty()) {
        std::fprintf(stderr, "scorvane-standin: --tls-cert and --tls-key go together\n");
        return 2;
    }
    for (const auto& fault : faults)
        if (fault.kind == standin::FaultKind::redirect_away && redirect_to.empty()) {
            std::fprintf(stderr, "scorvane-standin: redirect-away needs --redirect-to URL\n");
            return 2;
        }
    const char* token = std::getenv("SCORVANE_STANDIN_TOKEN");
    if (!token || !*token) {
        std::fprintf(stderr, "scorvane-standin: set SCORVANE_STANDIN_TOKEN to the token to accept\n");
        return 2;
    }
    options.token = token;
    standin::Server server(options);
    for (auto fault : faults) {
        fault.target = redirect_to;
        server.add_fault(fault);
    }
    int bound = server.bind(port);
    if (bound <= 0) {
        std::fprintf(stderr, "scorvane-standin: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    running = &server;
    // A client that goes away while it is answered ends that answer only.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    server.run();
    return 0;
}
