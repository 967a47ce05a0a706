// The service's request limit: the rules of waiting (pure), and the client
// waiting a refusal out, pacing itself and keeping its connection, against
// the stand-in. Without a window the requests simply block while they wait.
#include <gtest/gtest.h>

#include "service/limit.hpp"
#include "service/request.hpp"
#include "service/waiting.hpp"

#include <thread>
#include "support.hpp"

using namespace scorvane;
using namespace std::chrono_literals;
using testing_support::TempDir;

TEST(Limit, HowLongARefusalIsWaitedOut) {
    struct Case {
        const char* name;
        LimitHeaders said;
        std::string message;
        int seconds;
    };
    const std::vector<Case> cases = {
        {"the reset header", {0, 53}, "You reached your request limit. Wait 20 seconds.", 54},
        {"the message without the header", {0, std::nullopt}, "You reached your request limit. Wait 53 seconds.", 54},
        {"neither", {std::nullopt, std::nullopt}, "Too many.", 61},
        {"no message at all", {}, "", 61},
        {"a counter that starts again now", {0, 0}, "", 1},
        {"never more than 65 by the header", {0, 3600}, "", 66},
        {"never more than 65 by the message", {}, "Wait 9999999999999999 seconds.", 66},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal_wait(c.said, c.message), c.seconds);
    }
}

TEST(Limit, HeaderValuesAreWholeNumbersOrNothing) {
    EXPECT_EQ(header_number("7"), 7);
    EXPECT_EQ(header_number(" 42\r\n"), 42);
    EXPECT_EQ(header_number("0"), 0);
    EXPECT_EQ(header_number(""), std::nullopt);
    EXPECT_EQ(header_number("-3"), std::nullopt);
    EXPECT_EQ(header_number("1.5"), std::nullopt);
    EXPECT_EQ(header_number("soon"), std::nullopt);
    EXPECT_EQ(number_in("Wait 53 seconds, not 60."), 53);
    EXPECT_EQ(number_in("no figure"), std::nullopt);
}

TEST(Limit, PacingWaitsOnlyWhenNothingIsLeftAndTheCounterRunsStill) {
    const auto now = WaitClock::now();
    struct Case {
        const char* name;
        LimitHeaders said;
        WaitClock::duration since;  // how long ago the answer came
        std::optional<int> seconds;
    };
    const std::vector<Case> cases = {
        {"nothing left, 5 s to go", {0, 5}, 0s, 6},
        {"nothing left, 4.5 s to go", {0, 5}, 500ms, 6},
        {"nothing left, the counter started again", {0, 5}, 6s, std::nullopt},
        {"one left", {1, 5}, 0s, std::nullopt},
        {"no headers", {}, 0s, std::nullopt},
        {"nothing left, no reset told", {0, std::nullopt}, 0s, std::nullopt},
        {"nothing left for long", {0, 600}, 0s, 66},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pacing_wait(budget_after(c.said, now - c.since), now), c.seconds);
    }
}

TEST(Limit, TheCountdownChangesAtMostEveryTenSeconds) {
    EXPECT_EQ(limit_text(54),
              "The service allows only a few requests a minute. Scorvane asks again in 54 seconds.");
    EXPECT_EQ(limit_text(1), "The service allows only a few requests a minute. Scorvane asks again in 1 second.");

    const auto start = WaitClock::now();
    Countdown countdown(start, start + 61s);
    // (moment, seconds shown): the first count stays ten seconds, then each
    // new one ten seconds more, counted from when it was shown.
    const std::vector<std::pair<WaitClock::duration, long>> seen = {
        {0s, 61}, {1s, 61}, {9900ms, 61}, {10s, 51}, {15s, 51}, {19s, 51}, {23s, 38}, {30s, 38}, {33s, 28}, {60500ms, 1},
    };
    for (const auto& [at, seconds] : seen) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(at).count());
        EXPECT_EQ(countdown.seconds(start + at), seconds);
    }
}

namespace {

struct Served {
    TempDir data;
    std::string token = testing_support::random_token();
    std::unique_ptr<standin::Server> server;
    explicit Served(int per_window = 0, std::chrono::seconds window = 60s) {
        data.write("competitions.json", R"({"competitions":[{"name":"Premier Example League","code":"PEL"}]})");
        standin::Options options{data.path, token, per_window};
        options.window = window;
        server = std::make_unique<standin::Server>(options);
        server->bind(0);
        server->start();
        client().baseurl = server->base_url();
        client().headers = {{"X-Auth-Token", token}};
    }
    void refuse(int times, long wait_seconds = 0) {
        standin::Fault fault{standin::FaultKind::status_document, "", times, 429, ""};
        fault.wait_seconds = wait_seconds;
        server->add_fault(fault);
    }
};

bool is_document(const Doc& d) { return d && d->is_object(); }

}  // namespace

TEST(Limit, TheStandinTellsItsLimitOnEveryAnswer) {
    Served s(2, 30s);
    httplib::Client client("127.0.0.1", std::stoi(s.server->base_url().substr(s.server->base_url().rfind(':') + 1)));
    httplib::Headers good{{"X-Auth-Token", s.token}};
    auto first = client.Get("/v4/competitions", good);
    auto missing = client.Get("/v4/competitions/NOPE", good);
    auto over = client.Get("/v4/competitions", good);
    ASSERT_TRUE(first && missing && over);
    EXPECT_EQ(first->get_header_value("X-Requests-Available-Minute"), "1");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->get_header_value("X-Requests-Available-Minute"), "0");
    EXPECT_EQ(over->status, 429);
    EXPECT_EQ(over->get_header_value("X-Requests-Available-Minute"), "0");
    for (const auto* answer : {&first, &missing, &over}) {
        auto reset = header_number((*answer)->get_header_value("X-RequestCounter-Reset"));
        ASSERT_TRUE(reset);
        EXPECT_GE(*reset, 29);
        EXPECT_LE(*reset, 30);
    }
    Json refusal = Json::parse(over->body);
    EXPECT_EQ(refusal["errorCode"], 429);
    EXPECT_EQ(refusal["message"], "You reached your request limit. Wait " +
                                      over->get_header_value("X-RequestCounter-Reset") + " seconds.");
    EXPECT_EQ(s.server->refusals(), 1);
}

TEST(Limit, ARefusalIsWaitedOutAndTheAnswerAfterItGoesOn) {
    Served s;
    s.refuse(1);
    testing::internal::CaptureStdout();
    const auto start = WaitClock::now();
    Doc doc = request("competitions");
    const auto took = WaitClock::now() - start;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(is_document(doc)) << doc->dump();
    EXPECT_EQ((*doc)["competitions"][0]["code"], "PEL");
    EXPECT_EQ(s.server->requests(), 2);
    EXPECT_GE(took, 1s) << "asked again before the second of margin";
}

TEST(Limit, AfterThreeWaitsInARowTheRefusalIsAnError) {
    Served s;
    s.refuse(3);  // three refusals and waits, then the answer
    EXPECT_TRUE(is_document(request("competitions")));
    EXPECT_EQ(s.server->requests(), 4);

    s.refuse(4);  // three waits, and a refusal after the third
    testing::internal::CaptureStdout();
    Answer refused = client().fetch("competitions");
    std::string printed = testing::internal::GetCapturedStdout();
    Doc doc = to_doc(refused);
    ASSERT_TRUE(doc->is_string());
    EXPECT_EQ(*doc, service_error_text);
    EXPECT_EQ(printed, s.server->base_url() + "competitions\n");
    EXPECT_EQ(refused.kind, AnswerKind::refused);
    EXPECT_EQ(refused.code, 429);
    EXPECT_EQ(s.server->requests(), 4 + 4);
    EXPECT_EQ(s.server->refusals(), 3 + 4);
}

TEST(Limit, PacedRequestsMeetNoRefusalOverOneConnection) {
    Served s(3, 2s);
    const auto start = WaitClock::now();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(is_document(request("competitions")));
    }
    EXPECT_EQ(s.server->refusals(), 0);
    EXPECT_EQ(s.server->requests(), 7);
    // Two windows were waited for.
    EXPECT_GE(WaitClock::now() - start, 4s);
    EXPECT_EQ(s.server->connections(), 1);
}

namespace {
// Installs a waiting hook for the life of the object; without one requests block.
struct Hooked {
    explicit Hooked(WaitHook hook) { set_wait_hook(std::move(hook)); }
    ~Hooked() { set_wait_hook(nullptr); }
};
}  // namespace

TEST(Waiting, ACancelledWaitEndsTheRequestAtOnceAndNeedsNoBox) {
    Served s;
    s.server->add_fault(standin::Fault{standin::FaultKind::stall, "", 1, 0, ""});
    std::string text;
    WaitClock::duration box_in{};
    const auto start = WaitClock::now();
    Doc doc;
    {
        Hooked hook([&](Wait& wait) {
            const auto now = WaitClock::now();
            text = wait.text(now);
            box_in = wait.box_at - now;
            // The user cancels once the request has reached the service.
            while (s.server->requests() == 0 && WaitClock::now() - now < 10s) std::this_thread::sleep_for(5ms);
            return false;
        });
        doc = request("competitions");
    }
    EXPECT_LT(WaitClock::now() - start, 3s) << "the stalled transfer was not cut short";
    EXPECT_TRUE(was_cancelled(doc));
    EXPECT_TRUE(is_error(doc));  // and no box: there is no display here to show one on
    EXPECT_EQ(text, "Waiting for the service.");
    EXPECT_GT(box_in, 900ms);
    EXPECT_LE(box_in, 1000ms);
    // An answer that fails on its own is no cancellation.
    EXPECT_FALSE(was_cancelled(std::make_shared<Json>(not_sent_text)));

    // Nothing of the cut transfer is left over: the next request is answered.
    s.server->clear_faults();
    EXPECT_TRUE(is_document(request("competitions")));
}

TEST(Waiting, TheLimitWaitTellsTheSecondsTheServiceAskedFor) {
    Served s;
    s.refuse(1, 5);
    std::vector<std::string> told;
    std::vector<WaitClock::duration> lengths;
    {
        Hooked hook([&](Wait& wait) {
            const auto now = WaitClock::now();
            if (wait.until()) {
                told.push_back(wait.text(now));
                lengths.push_back(*wait.until() - now);
                EXPECT_LE(wait.box_at, now) << "the limit's box waits for nothing";
                return true;  // as if the time had passed
            }
            // An answer: wait for it.
            while (!wait.over(WaitClock::now())) std::this_thread::sleep_for(1ms);
            return true;
        });
        EXPECT_TRUE(is_document(request("competitions")));
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], limit_text(6));
    EXPECT_GT(lengths[0], 5900ms);
    EXPECT_LE(lengths[0], 6s);
}
