// The service client inside the window's event loop: the window's thread
// never waits for the exchange thread, and requests nobody waits for share
// the connection with the user's, behind them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "service/client.hpp"
#include "shell/waiting.hpp"
#include "support.hpp"
#include "gui_support.hpp"

using namespace scorvane;
using namespace std::chrono_literals;
using testing_support::TempDir;

namespace {

using Clock = std::chrono::steady_clock;

// The wait box, when it is shown.
wxDialog* shown_wait_box() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* box = wxDynamicCast(top, wxDialog); box && box->IsShown() && box->GetTitle() == wait_caption)
            return box;
    return nullptr;
}

// Presses the wait box's Cancel.
void press_cancel(wxDialog& box) {
    wxCommandEvent pressed(wxEVT_BUTTON, wxID_CANCEL);
    pressed.SetEventObject(box.FindWindow(wxID_CANCEL));
    box.ProcessWindowEvent(pressed);
}

// Ticks on the window's thread while it lives, and keeps the longest time
// between two ticks: how long the thread was held at most.
class StallMeter : public wxEvtHandler {
public:
    StallMeter() : timer_(this) {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
        last_ = Clock::now();
        timer_.Start(10);
    }
    ~StallMeter() override { timer_.Stop(); }
    Clock::duration longest() const { return longest_; }
    // Runs at each tick, after the measurement.
    std::function<void()> on_tick;

private:
    void tick() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        if (on_tick) on_tick();
        // What on_tick did (pressing Cancel) is not the thread being held.
        last_ = Clock::now();
    }
    wxTimer timer_;
    Clock::time_point last_;
    Clock::duration longest_{};
};

// The stand-in with a small data set, its answers' paths noted in the order
// they went out.
struct Served {
    TempDir data;
    std::string token = testing_support::random_token();
    std::unique_ptr<standin::Server> server;
    std::mutex mutex;
    std::vector<std::string> paths;
    explicit Served(std::chrono::milliseconds stall = 10'000ms) {
        data.write("competitions.json", R"({"count":0,"competitions":[]})");
        data.write("slow.json", R"({"name":"slow"})");
        data.write("later.json", R"({"name":"later"})");
        data.write("mine.json", R"({"name":"mine"})");
        standin::Options options{data.path, token};
        options.stall = stall;
        server = std::make_unique<standin::Server>(options);
        server->bind(0);
        server->http().set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            paths.push_back(req.path.substr(req.path.rfind('/') + 1));
        });
        server->start();
        client().baseurl = server->base_url();
        client().headers = {{"X-Auth-Token", token}};
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return paths;
    }
};

// Runs the event loop until `done` or `limit`.
bool pump_until(const std::function<bool()>& done, Clock::duration limit = 10s) {
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) return false;
        testing_support::pump();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

}  // namespace

// A lookup that does not end (the system's proxy script on a server that
// never answers, a name the resolver hangs on) holds the exchange thread;
// Cancel gives the window back at once all the same, and the next request
// waits for the stuck exchange in the same box, with the same Cancel.
TEST(Client, CancelGivesTheWindowBackAtOnceWhileTheNetworkHangs) {
    Client own;
    UseClient use(own);
    Served s;
    std::atomic<bool> hanging{true};
    client().network = [&hanging](CURL*, const std::string&) {
        const auto until = Clock::now() + 20s;
        while (hanging.load() && Clock::now() < until) std::this_thread::sleep_for(5ms);
    };

    // The first box of the process also loads the toolkit's dialog machinery,
    // which is no wait for the exchange thread: the window's thread is held
    // for that alone, so its longest stall counts from the second box on.
    const char* rounds[] = {"the exchange hangs", "the next request, queued behind it", "and the next"};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(rounds[round]);
        StallMeter meter;
        std::optional<Clock::time_point> box_seen, cancelled_at;
        meter.on_tick = [&] {
            if (cancelled_at) return;
            if (wxDialog* box = shown_wait_box()) {
                box_seen = Clock::now();
                cancelled_at = Clock::now();
                press_cancel(*box);
            }
        };
        const auto start = Clock::now();
        Answer answer = client().fetch("competitions");
        const auto back = Clock::now();
        EXPECT_EQ(answer.kind, AnswerKind::cancelled);
        ASSERT_TRUE(box_seen) << "no wait box";
        EXPECT_GE(*box_seen - start, 900ms);
        EXPECT_LE(*box_seen - start, 2s);
        const auto given_back = back - *cancelled_at;
        EXPECT_LE(given_back, 100ms) << std::chrono::duration_cast<std::chrono::milliseconds>(given_back).count();
        if (round > 0) {
            EXPECT_LE(meter.longest(), 100ms)
                << std::chrono::duration_cast<std::chrono::milliseconds>(meter.longest()).count() << " ms";
        }
        std::printf("Cancel gave the window back in %.1f ms; the window's thread was held %.1f ms at most\n",
                    std::chrono::duration<double, std::milli>(given_back).count(),
                    std::chrono::duration<double, std::milli>(meter.longest()).count());
    }

    // Once the lookup ends, the abandoned exchanges send nothing, and the
    // next request is answered as usual.
    hanging = false;
    Answer answer = client().fetch("competitions");
    EXPECT_EQ(answer.kind, AnswerKind::document) << answer.reason;
    EXPECT_EQ(s.server->requests(), 1);
}

// Requests nobody waits for go behind the user's: one already sent is not
// cut short, one not yet sent waits, and all go over one connection. Their
// answers come on the window's thread, with no box of any kind.
TEST(Client, BackgroundRequestsGoBehindTheUsersOnOneConnection) {
    Client own;
    UseClient use(own);
    Served s(400ms);
    s.server->add_fault(standin::Fault{standin::FaultKind::stall, "slow", 1, 0, ""});
    testing_support::Boxes boxes;
    std::vector<std::pair<std::string, Answer>> heard;
    bool on_window_thread = true;
    auto note = [&](std::string name) {
        return [&, name](Answer a) {
            on_window_thread = on_window_thread && wxThread::IsMain();
            heard.emplace_back(name, std::move(a));
        };
    };

    client().fetch_in_background("slow", note("slow"));
    ASSERT_TRUE(pump_until([&] { return s.server->requests() == 1; }));
    client().fetch_in_background("later", note("later"));
    Answer mine = client().fetch("mine");
    ASSERT_EQ(mine.kind, AnswerKind::document) << mine.reason;
    EXPECT_EQ((*mine.doc)["name"], "mine");
    ASSERT_TRUE(pump_until([&] { return heard.size() == 2; }));

    // The server logs an answer once it is out.
    EXPECT_TRUE(pump_until([&] { return s.seen().size() == 3; }));
    EXPECT_EQ(s.seen(), (std::vector<std::string>{"slow", "mine", "later"}));
    ASSERT_EQ(heard[0].first, "slow");
    ASSERT_EQ(heard[1].first, "later");
    for (const auto& [name, answer] : heard) {
        SCOPED_TRACE(name);
        ASSERT_EQ(answer.kind, AnswerKind::document) << answer.reason;
        EXPECT_EQ((*answer.doc)["name"], name);
    }
    EXPECT_TRUE(on_window_thread);
    EXPECT_EQ(s.server->connections(), 1);

    // A failure is the caller's to tell: no error box.
    heard.clear();
    client().fetch_in_background("missing", note("missing"));
    ASSERT_TRUE(pump_until([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0].second.kind, AnswerKind::refused);
    EXPECT_EQ(heard[0].second.code, 404);
    EXPECT_TRUE(boxes.shown.empty());
}

// When the last answer said no request is left in this minute, a request
// nobody waits for is not sent at all, rather than wait or run into a refusal.
TEST(Client, BackgroundRequestsAreHeldBackWhenNoneIsLeft) {
    Client own;  // its budget used up stays with it
    UseClient use(own);
    TempDir data;
    data.write("competitions.json", R"({"count":0,"competitions":[]})");
    standin::Options options{data.path, testing_support::random_token(), 1};
    options.window = 30s;
    standin::Server server(options);
    server.bind(0);
    server.start();
    client().baseurl = server.base_url();
    client().headers = {{"X-Auth-Token", options.token}};

    ASSERT_EQ(client().fetch("competitions").kind, AnswerKind::document);
    std::optional<Answer> heard;
    client().fetch_in_background("competitions", [&](Answer a) { heard = std::move(a); });
    ASSERT_TRUE(pump_until([&] { return heard.has_value(); }));
    EXPECT_EQ(heard->kind, AnswerKind::not_sent);
    EXPECT_NE(heard->reason.find("no request is left"), std::string::npos) << heard->reason;
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(server.refusals(), 0);
}
