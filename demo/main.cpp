// scorvane-standin --data DIR [--port N] [--rate-limit N]
// The token comes from the environment variable SCORVANE_STANDIN_TOKEN, so
// that it shows neither in the process list nor in any output.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/standin.hpp"

namespace {
standin::Server* running = nullptr;
void on_signal(int) {
    if (running) running->http().stop();
}
}  // namespace

int main(int argc, char** argv) {
    standin::Options options;
    options.data = SCORVANE_DEMO_DATA;
    int port = 0;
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
        else {
            std::fprintf(stderr, "usage: scorvane-standin [--data DIR] [--port N] [--rate-limit N]\n");
            return 2;
        }
    }
    const char* token = std::getenv("SCORVANE_STANDIN_TOKEN");
    if (!token || !*token) {
        std::fprintf(stderr, "scorvane-standin: set SCORVANE_STANDIN_TOKEN to the token to accept\n");
        return 2;
    }
    options.token = token;
    standin::Server server(options);
    int bound = server.bind(port);
    if (bound <= 0) {
        std::fprintf(stderr, "scorvane-standin: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    running = &server;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    server.run();
    return 0;
}
