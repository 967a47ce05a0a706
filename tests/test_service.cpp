// The service client against real HTTP servers on loopback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "service/paths.hpp"
#include "service/proxy_rules.hpp"
#include "service/request.hpp"
#include "support.hpp"

using namespace scorvane;
using testing_support::RunningStandin;
using testing_support::TempDir;

namespace {

enum class Kind { document, service_error, not_sent };

Kind kind_of(const Doc& result) {
    if (result->is_string() && *result == service_error_text) return Kind::service_error;
    if (result->is_string() && *result == not_sent_text) return Kind::not_sent;
    return Kind::document;
}

// A plain HTTP server on loopback whose answers each test sets up.
struct RawServer {
    httplib::Server http;
    int port = 0;
    std::thread thread;
    RawServer() {
        // One answer a connection: stopping then waits for no connection the client keeps open.
        http.set_keep_alive_max_count(1);
        port = http.bind_to_any_port("127.0.0.1");
    }
    void start() {
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RawServer() {
        http.stop();
        if (thread.joinable()) thread.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port) + "/v4/"; }
};

struct RestoreLimits {
    Limits saved = client().limits;
    ~RestoreLimits() { client().limits = saved; }
};

}  // namespace

TEST(Service, DocumentFromTheStandinCarriesTheToken) {
    TempDir data;
    data.write("competitions.json", R"({"count":1,"competitions":[{"name":"Premier Example League","code":"PEL"}]})");
    RunningStandin standin(data.path);
    testing::internal::CaptureStdout();
    Doc doc = request("competitions");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(kind_of(doc), Kind::document);
    EXPECT_EQ((*doc)["competitions"][0]["code"], "PEL");
    EXPECT_EQ(standin.server.last_token(), standin.token);
}

TEST(Service, WrongTokenIsAServiceErrorAndTheUrlIsPrinted) {
    TempDir data;
    data.write("competitions.json", R"({"competitions":[]})");
    RunningStandin standin(data.path);
    client().headers = {{"X-Auth-Token", testing_support::random_token()}};
    testing::internal::CaptureStdout();
    Answer refused = client().fetch("competitions");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kind_of(to_doc(refused)), Kind::service_error);
    EXPECT_EQ(printed, standin.server.base_url() + "competitions\n");
    EXPECT_EQ(printed.find(client().headers["X-Auth-Token"]), std::string::npos);
    // The service's own account comes with the answer.
    EXPECT_EQ(refused.kind, AnswerKind::refused);
    EXPECT_EQ(refused.code, 403);
    EXPECT_NE(refused.message.find("restricted"), std::string::npos);
    client().headers = {{"X-Auth-Token", standin.token}};
    EXPECT_EQ(kind_of(request("competitions")), Kind::document);
}

TEST(Service, AnswersAreJudgedByTheirBodyNotTheirStatus) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        Kind expected;
    };
    const std::vector<Case> cases = {
        {"object", 200, R"({"count":0})", Kind::document},
        {"errorCode", 400, R"({"message":"bad","errorCode":400})", Kind::service_error},
        {"error", 200, R"({"error":"x"})", Kind::service_error},
        {"error member in a success", 200, R"({"count":2,"error":null})", Kind::service_error},
        {"not found without error member", 404, R"({"message":"gone"})", Kind::document},
        {"html page", 502, "<html><body>Bad gateway</body></html>", Kind::not_sent},
        {"empty body", 200, "", Kind::not_sent},
        {"bare string", 200, R"("hello")", Kind::document},
        {"string mentioning an error", 200, R"("an error occurred")", Kind::service_error},
        {"list holding errorCode", 200, R"(["errorCode",1])", Kind::service_error},
        {"plain list", 200, R"([1,"errors"])", Kind::document},
        {"number", 200, "42", Kind::not_sent},
        {"null", 200, "null", Kind::not_sent},
        {"boolean", 200, "true", Kind::not_sent},
        {"truncated", 200, R"({"count":)", Kind::not_sent},
        {"nested far too deep", 200, std::string(5000, '[') + std::string(5000, ']'), Kind::not_sent},
    };
    RawServer raw;
    size_t current = 0;
    raw.http.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        res.status = cases[current].status;
        res.set_content(cases[current].body, "application/json");
    });
    raw.start();
    client().baseurl = raw.root();
    for (current = 0; current < cases.size(); ++current) {
        SCOPED_TRACE(cases[current].name);
        testing::internal::CaptureStdout();
        Doc doc = request("competitions");
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(kind_of(doc), cases[current].expected);
        EXPECT_EQ(printed, cases[current].expected == Kind::service_error ? raw.root() + "competitions\n" : "");
    }
}

TEST(Service, FailuresOfTheExchangeAreNotSent) {
    RestoreLimits restore;
    RawServer raw;
    raw.http.Get("/v4/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("{}", "application/json");
    });
    raw.http.Get("/v4/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"pad\":\"" + std::string(100000, 'x') + "\"}", "application/json");
    });
    raw.start();
    client().baseurl = raw.root();
    client().limits.whole = std::chrono::milliseconds(300);
    EXPECT_EQ(kind_of(request("slow")), Kind::not_sent);
    client().limits = restore.saved;
    client().limits.body_bytes = 50000;
    EXPECT_EQ(kind_of(request("big")), Kind::not_sent);
    client().limits = restore.saved;
    EXPECT_EQ(kind_of(request("big")), Kind::document);

    // Nobody listens on a port that was just taken and given back.
    int closed_port = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        closed_port = ntohs(addr.sin_port);
        close(fd);
    }
    client().baseurl = "http://127.0.0.1:" + std::to_string(closed_port) + "/v4/";
    testing::internal::CaptureStdout();
    EXPECT_EQ(kind_of(request("competitions")), Kind::not_sent);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Every way a request ends, as its typed answer says and as the one line for
// standard error tells it: the kind, the service's own code and message, the
// reason, and never the token, the address of the settings or a password.
TEST(Service, TypedAnswersAndTheirReasons) {
    RestoreLimits restore;
    const std::string token = testing_support::random_token();
    RawServer raw;
    raw.http.Get("/v4/doc", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"count":1})", "application/json");
    });
    raw.http.Get("/v4/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"("hello")", "application/json");
    });
    raw.http.Get("/v4/refused", [](const httplib::Request&, httplib::Response& res) {
        res.status = 403;
        res.set_content(R"({"message":"The resource is restricted.\nAsk again.","errorCode":403})",
                        "application/json");
    });
    raw.http.Get("/v4/bare", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"error":"x"})", "application/json");
    });
    raw.http.Get("/v4/html", [](const httplib::Request&, httplib::Response& res) {
        res.status = 502;
        res.set_content("<html><body>Bad gateway</body></html>", "text/html");
    });
    raw.http.Get("/v4/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"pad\":\"" + std::string(100000, 'x') + "\"}", "application/json");
    });
    raw.http.Get("/v4/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("{}", "application/json");
    });
    raw.http.Get("/v4/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/v4/loop"); });
    raw.start();
    // A user name and password in the address, which no report may repeat.
    const std::string home = "http://someone:hidden@127.0.0.1:" + std::to_string(raw.port) + "/v4/";

    struct Case {
        const char* path;
        AnswerKind kind;
        long code;
        std::string message, reason, line;  // each found in its field; empty: the field is empty
    };
    const std::vector<Case> cases = {
        {"doc", AnswerKind::document, 0, "", "", ""},
        {"text", AnswerKind::document, 0, "", "", ""},
        {"refused", AnswerKind::refused, 403, "The resource is restricted.", "refused",
         "the service refused the request for refused with errorCode 403: The resource is restricted. Ask again."},
        {"bare", AnswerKind::refused, 0, "", "refused", "the service refused the request for bare"},
        {"html", AnswerKind::not_sent, 0, "", "no document", "the request for html failed: an answer that is no document"},
        {"big", AnswerKind::not_sent, 0, "", "larger than 50000 bytes", "larger than 50000 bytes"},
        {"slow", AnswerKind::not_sent, 0, "", "timed out", "the request for slow failed: Operation timed out"},
        {"loop", AnswerKind::not_sent, 0, "", "too many redirects", "too many redirects"},
        {"closed", AnswerKind::not_sent, 0, "", "Couldn't connect",
         "the request for closed failed: Failed to connect to the service's host port 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        client().baseurl = home;
        client().headers = {{"X-Auth-Token", token}};
        client().limits = restore.saved;
        client().limits.body_bytes = 50000;
        client().limits.whole = std::chrono::milliseconds(500);
        std::string path = c.path;
        if (path == "closed") client().baseurl = "http://127.0.0.1:9/v4/";  // the discard port: nobody listens
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Answer answer = client().fetch(path);
        testing::internal::GetCapturedStdout();
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer.kind, c.kind) << answer.reason;
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.ok(), c.kind == AnswerKind::document);
        EXPECT_EQ(static_cast<bool>(answer.doc), c.kind == AnswerKind::document);
        if (c.message.empty())
            EXPECT_EQ(answer.message, "");
        else
            EXPECT_NE(answer.message.find(c.message), std::string::npos) << answer.message;
        if (c.reason.empty())
            EXPECT_EQ(answer.reason, "");
        else
            EXPECT_NE(answer.reason.find(c.reason), std::string::npos) << answer.reason;
        // The report: one line on standard error, the line failure_line makes.
        const std::string line = failure_line(path, answer);
        if (c.line.empty()) {
            EXPECT_EQ(line, "");
            EXPECT_EQ(reported, "");
        } else {
            EXPECT_NE(line.find(c.line), std::string::npos) << line;
            EXPECT_EQ(reported, line + "\n");
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
        for (const std::string& secret : {token, std::string("hidden"), std::string("someone"),
                                          std::string("127.0.0.1"), home})
            EXPECT_EQ(reported.find(secret), std::string::npos) << secret << " in: " << reported;
    }
    Answer cancelled;
    cancelled.kind = AnswerKind::cancelled;
    cancelled.reason = "the user cancelled the wait";
    EXPECT_EQ(failure_line("competitions", cancelled), "") << "a cancel is nothing to report";
}

TEST(Service, RedirectsKeepTheTokenAtHome) {
    const std::string token = testing_support::random_token();
    RawServer other;  // another origin: same host, other port
    std::string token_seen_elsewhere = "(no request)";
    other.http.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        token_seen_elsewhere = req.get_header_value("X-Auth-Token");
        res.set_content(R"({"from":"elsewhere"})", "application/json");
    });
    other.start();

    RawServer home;
    std::string token_seen_at_home;
    home.http.Get("/v4/moved", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/v4/here");
    });
    home.http.Get("/v4/here", [&](const httplib::Request& req, httplib::Response& res) {
        token_seen_at_home = req.get_header_value("X-Auth-Token");
        res.set_content(R"({"errorCode":404})", "application/json");
    });
    home.http.Get("/v4/away", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(other.root() + "there");
    });
    home.http.Get("/v4/loop", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/v4/loop"); });
    home.http.Get("/v4/ftp", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("ftp://127.0.0.1/file");
    });
    home.start();
    client().baseurl = home.root();
    client().headers = {{"X-Auth-Token", token}};

    // Within the origin: the token goes along, and the printed URL is the final one.
    testing::internal::CaptureStdout();
    EXPECT_EQ(kind_of(request("moved")), Kind::service_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), home.root() + "here\n");
    EXPECT_EQ(token_seen_at_home, token);

    // To another origin: followed, without the token.
    Doc doc = request("away");
    ASSERT_EQ(kind_of(doc), Kind::document);
    EXPECT_EQ((*doc)["from"], "elsewhere");
    EXPECT_EQ(token_seen_elsewhere, "");

    EXPECT_EQ(kind_of(request("loop")), Kind::not_sent);
    EXPECT_EQ(kind_of(request("ftp")), Kind::not_sent);
}

// The proxy options handed to one reused libcurl handle, one transfer after
// another: each choice takes effect alone, whatever the one before set, and
// no_proxy of the environment still passes a proxy of the system.
TEST(Service, ProxyChoicesOnAReusedHandle) {
    RawServer service, proxy;
    service.http.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"from":"service"})", "application/json");
    });
    std::mutex seen_lock;
    std::vector<std::string> seen;  // what the proxy was asked for
    proxy.http.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> hold(seen_lock);
        seen.push_back(req.target);
        res.set_content(R"({"from":"proxy"})", "application/json");
    });
    service.start();
    proxy.start();
    const std::string url = service.root() + "competitions";
    const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port);

    struct Variable {
        const char* name;
        std::optional<std::string> saved;
        explicit Variable(const char* n) : name(n) {
            if (const char* value = std::getenv(n)) saved = value;
        }
        void set(const std::string& value) const { setenv(name, value.c_str(), 1); }
        ~Variable() {
            if (saved)
                setenv(name, saved->c_str(), 1);
            else
                unsetenv(name);
        }
    };
    // The machine's own proxy variables are put aside for the test.
    Variable http_proxy("http_proxy"), no_proxy("no_proxy"), upper_no_proxy("NO_PROXY"), all_proxy("all_proxy"),
        upper_all_proxy("ALL_PROXY");
    for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);

    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    ASSERT_TRUE(handle);
    auto fetch = [&](const ProxyChoice& choice) {
        std::string body;
        curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION,
                         +[](char* data, size_t size, size_t count, void* out) {
                             static_cast<std::string*>(out)->append(data, size * count);
                             return size * count;
                         });
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
        apply_proxy(handle.get(), choice, false);
        CURLcode rc = curl_easy_perform(handle.get());
        return rc == CURLE_OK ? body : std::string("failed: ") + curl_easy_strerror(rc);
    };
    const ProxyChoice system_proxy{ProxyChoice::From::system, proxy_url};
    const ProxyChoice system_direct{ProxyChoice::From::system, ""};
    const ProxyChoice environment{ProxyChoice::From::environment, ""};

    unsetenv("http_proxy");
    EXPECT_EQ(fetch(system_proxy), R"({"from":"proxy"})");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], url);  // the whole URL, as a proxy is asked
    http_proxy.set(proxy_url);
    EXPECT_EQ(fetch(system_direct), R"({"from":"service"})") << "direct means direct, whatever the environment says";
    EXPECT_EQ(fetch(environment), R"({"from":"proxy"})") << "libcurl reads the environment";
    unsetenv("http_proxy");
    EXPECT_EQ(fetch(environment), R"({"from":"service"})");
    no_proxy.set("127.0.0.1");
    EXPECT_EQ(fetch(system_proxy), R"({"from":"service"})") << "no_proxy passes the system's proxy";
    unsetenv("no_proxy");
    EXPECT_EQ(fetch(system_proxy), R"({"from":"proxy"})");
    std::lock_guard<std::mutex> hold(seen_lock);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Paths, PiecesFromDataCannotChangeTheResource) {
    struct Case {
        std::string got, expected;
    };
    const std::vector<Case> cases = {
        {competitions_path(), "competitions"},
        {competition_path(Json("PEL")), "competitions/PEL"},
        {competition_path(Json("wc")), "competitions/wc"},
        {competition_path(Json("../x")), "competitions/..%2Fx"},
        {competition_path(Json("A?b#c d")), "competitions/A%3Fb%23c%20d"},
        {competition_path(Json()), "competitions/None"},
        {standings_path(Json(2021), "2022"), "competitions/2021/standings/?season=2022"},
        {matches_path(Json(2021), "2022"), "competitions/2021/matches/?season=2022"},
        {matches_path(Json(2021), "2022&x=1"), "competitions/2021/matches/?season=2022%26x%3D1"},
        {team_path(Json(57), "2022"), "teams/57/?season=2022"},
        {team_path(Json(), "2022"), "teams/None/?season=2022"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}
