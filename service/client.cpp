#include "service/client.hpp"
#include "format/words.hpp"

#include "service/network.hpp"
#include "service/proxy_rules.hpp"
#include "service/request.hpp"
#include "service/settings.hpp"
#include "service/url.hpp"
#include "service/waiting.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace scorvane {

namespace {

struct exchange_failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct exchange_cancelled {};

// Deeper nesting than this is no answer of the service; refusing it keeps
// every later walk over the document shallow.
constexpr int max_depth = 200;

void check_depth(std::string_view body) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : body) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) throw exchange_failed("nested too deeply");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

bool holds(const Json& doc, const char* name) {
    switch (doc.type()) {
        case Json::value_t::object:
            return doc.contains(name);
        case Json::value_t::array:
            for (const auto& element : doc)
                if (element.is_string() && element.get_ref<const std::string&>() == name) return true;
            return false;
        case Json::value_t::string:
            return doc.get_ref<const std::string&>().find(name) != std::string::npos;
        default:
            throw exchange_failed("an answer that is neither object, list nor text");
    }
}

// Where a URL leads; a URL that cannot be read ends the exchange.
Origin origin(const std::string& url) {
    auto found = origin_of(url);
    if (!found) throw exchange_failed("a URL that cannot be read");
    return *found;
}

// `text` with every mention of `host` replaced, so that a report names no
// address of the user's settings.
std::string without_host(std::string text, const std::string& host) {
    if (host.empty()) return text;
    const std::string said = "the service's host";
    for (auto at = text.find(host); at != std::string::npos; at = text.find(host, at + said.size()))
        text.replace(at, host.size(), said);
    return text;
}

// A body as it arrives, in the pieces the transfer hands over. The transfer
// runs on the exchange thread, whose allocations stay with that thread's own
// memory pool: small pieces are used again from one answer to the next,
// where one growing buffer would leave that pool holding the largest body
// ever seen. The whole text is put together on the thread that decodes it.
struct Body {
    std::vector<std::string> pieces;
    std::size_t size = 0;
    std::size_t cap = 0;
    bool too_big = false;
    std::string whole() const {
        std::string text;
        text.reserve(size);
        for (const auto& piece : pieces) text += piece;
        return text;
    }
};

size_t collect(char* ptr, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t n = size * count;
    if (body->size + n > body->cap) {
        body->too_big = true;
        return 0;  // ends the transfer with an error
    }
    body->pieces.emplace_back(ptr, n);
    body->size += n;
    return n;
}

struct Response {
    long status = 0;
    Body body;
    std::string location;  // absolute, when the answer is a redirect
    std::string url;       // the URL this response came from
    LimitHeaders limit;    // what it said of the request limit
};

// The one HTTP client state of the run: its connections (kept open between
// requests), TLS sessions and DNS answers. Only the exchange thread makes
// transfers; the multi handle lets another thread cut one short at once
// (wake_up).
class Connection {
public:
    Connection() : multi_(curl_multi_init()), easy_(curl_easy_init()) {}
    ~Connection() {
        if (multi_ && easy_) curl_multi_remove_handle(multi_, easy_);
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The handle for the next transfer, with every option of the last one
    // gone; its connections stay.
    CURL* fresh() {
        if (!multi_ || !easy_) throw exchange_failed("no HTTP client");
        curl_easy_reset(easy_);
        return easy_;
    }
    // Runs the transfer set up on the handle until it ends or `cancelled` turns true.
    CURLcode perform(const std::atomic<bool>& cancelled) {
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) throw exchange_failed("no transfer");
        struct Detach {
            CURLM* multi;
            CURL* easy;
            ~Detach() { curl_multi_remove_handle(multi, easy); }
        } detach{multi_, easy_};
        for (;;) {
            if (cancelled.load()) throw exchange_cancelled{};
            int running = 0;
            if (curl_multi_perform(multi_, &running) != CURLM_OK) throw exchange_failed("the transfer failed");
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) return message->data.result;
            if (running == 0) throw exchange_failed("the transfer ended without a result");
            if (curl_multi_poll(multi_, nullptr, 0, 1000, nullptr) != CURLM_OK)
                throw exchange_failed("waiting for the network failed");
        }
    }
    // Wakes the transfer's thread, so that it sees a cancellation at once. Any thread.
    void wake_up() {
        if (multi_) curl_multi_wakeup(multi_);
    }

private:
    CURLM* multi_;
    CURL* easy_;
};

std::optional<long> limit_header(CURL* h, const char* name) {
    curl_header* found = nullptr;
    if (curl_easy_header(h, name, 0, CURLH_HEADER, -1, &found) != CURLHE_OK || !found || !found->value)
        return std::nullopt;
    return header_number(found->value);
}

}  // namespace

// One request's exchange: plain data only (no callback, nothing of the
// window's), so that it may end on either thread. The caller and the exchange
// thread hold it together, so that a caller who stops waiting leaves it to
// the thread.
struct Client::Exchange {
    std::uint64_t id = 0;  // the request's number, by which the window's thread knows it
    bool user = false;     // the user's own request, rather than one in the background

    // What to ask, fixed when the request is made.
    std::string baseurl, path;
    std::vector<std::string> header_lines;
    Limits limits;
    std::string certificates;
    Network network = nullptr;
    std::atomic<bool> cancelled{false};

    // What came back, written on the exchange thread before `over` is set.
    bool answered = false;      // an answer came (whatever it says)
    Body body;                  // its body
    std::string url;            // the URL it came from
    LimitHeaders limit;         // what it said of the limit
    WaitClock::time_point at;   // when it arrived
    std::string reason;         // why no answer came

    bool over = false;  // under Core::mutex: the exchange thread is done with it
};

struct Client::Core {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::shared_ptr<Exchange>> users, background;  // not yet begun
    std::shared_ptr<Exchange> running;
    // The numbers of background exchanges over, in the order they ended, for
    // the window's thread to take.
    std::deque<std::uint64_t> finished;
    bool stopping = false;
    bool abandoned = false;  // stop() did not wait for the exchange thread to end
    bool ended = false;      // the exchange thread has left its loop
    std::condition_variable thread_ended;
    std::thread thread;
    Budget budget;  // what the limit's last word was, for pacing the next request
    Connection connection;

    void post(const std::shared_ptr<Core>& self, std::shared_ptr<Exchange> exchange) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) return;
            (exchange->user ? users : background).push_back(std::move(exchange));
            if (!thread.joinable()) thread = std::thread(serve, self);
        }
        posted.notify_one();
    }

    // The exchange thread: the user's requests first, one exchange at a time.
    // What it hands back is the exchange's data and number; the window's
    // thread is rung under the lock, so that once `stopping` is set no ring
    // comes from here any more.
    static void serve(std::shared_ptr<Core> core) {
        for (;;) {
            std::shared_ptr<Exchange> next;
            {
                std::unique_lock<std::mutex> lock(core->mutex);
                core->posted.wait(lock, [&] {
                    return core->stopping || !core->users.empty() || !core->background.empty();
                });
                if (core->stopping) break;
                auto& queue = core->users.empty() ? core->background : core->users;
                next = std::move(queue.front());
                queue.pop_front();
                core->running = next;
            }
            if (next->cancelled.load())
                next->reason = "cancelled";
            else
                run(core->connection, *next);
            std::lock_guard<std::mutex> lock(core->mutex);
            core->running.reset();
            if (core->stopping) break;
            next->over = true;
            if (!next->user) core->finished.push_back(next->id);
            ring_window();
        }
        std::lock_guard<std::mutex> lock(core->mutex);
        core->ended = true;
        core->thread_ended.notify_all();
        // Left to end by itself, perhaps while the process ends: the
        // connection (and the TLS library's state it holds) is not taken
        // down from here, but kept to the process's end.
        if (core->abandoned) keep_to_the_end(core);
    }

    // Cores whose thread was left to end by itself.
    static void keep_to_the_end(const std::shared_ptr<Core>& core) {
        struct Kept {
            std::mutex mutex;
            std::vector<std::shared_ptr<Core>> cores;
        };
        static Kept* const kept = new Kept;  // never ended
        std::lock_guard<std::mutex> lock(kept->mutex);
        kept->cores.push_back(core);
    }

    static Response fetch_once(Connection& c, Exchange& e, const std::string& url, bool with_headers,
                               std::chrono::steady_clock::time_point deadline) {
        CURL* h = c.fresh();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw exchange_failed("out of time");

        std::unique_ptr<curl_slist, void (*)(curl_slist*)> list(nullptr, curl_slist_free_all);
        if (with_headers)
            for (const auto& line : e.header_lines) {
                curl_slist* grown = curl_slist_append(list.get(), line.c_str());
                if (!grown) throw exchange_failed("no memory");
                list.release();
                list.reset(grown);
            }

        Body body;
        body.cap = e.limits.body_bytes;
        char error[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(e.limits.connect.count()));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(e.limits.body_bytes));
        // gzip only: cheap for the service to make and for us to undo.
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
        if (!e.certificates.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, e.certificates.c_str());
        if (e.network) e.network(h, url);
        if (e.cancelled.load()) throw exchange_cancelled{};
        CURLcode rc = c.perform(e.cancelled);
        // The handle keeps pointers to these until its next use; none of them may outlive this call.
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
        if (rc != CURLE_OK) {
            if (body.too_big)
                throw exchange_failed("the answer is larger than " + std::to_string(e.limits.body_bytes) + " bytes");
            // libcurl's own account of the failure says more than its code's text.
            std::string why = error[0] ? error : curl_easy_strerror(rc);
            auto here = origin_of(url);
            throw exchange_failed(without_host(why, here ? here->host : std::string()));
        }

        Response r;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
        char* effective = nullptr;
        curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
        r.url = effective ? effective : url;
        if (r.status >= 300 && r.status < 400) {
            char* location = nullptr;
            curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
            if (location) r.location = location;
        }
        r.limit.available = limit_header(h, "X-Requests-Available-Minute");
        r.limit.reset = limit_header(h, "X-RequestCounter-Reset");
        r.body = std::move(body);
        return r;
    }

    // One exchange, redirects followed by hand: the token goes only to the
    // service's own origin, and never from https down to plain http.
    static void run(Connection& c, Exchange& e) {
        try {
            const auto deadline = std::chrono::steady_clock::now() + e.limits.whole;
            const Origin home = origin(e.baseurl);
            std::string url = e.baseurl + e.path;
            for (int hop = 0;; ++hop) {
                const Origin here = origin(url);
                Response r = fetch_once(c, e, url, here == home, deadline);
                if (r.location.empty()) {
                    e.answered = true;
                    e.at = WaitClock::now();
                    e.limit = r.limit;
                    e.url = std::move(r.url);
                    e.body = std::move(r.body);
                    return;
                }
                if (hop >= e.limits.redirects) throw exchange_failed("too many redirects");
                const Origin next = origin(r.location);
                if (next.scheme != "http" && next.scheme != "https")
                    throw exchange_failed("a redirect to another scheme");
                if (here.scheme == "https" && next.scheme == "http")
                    throw exchange_failed("a redirect to plain http");
                url = r.location;
            }
        } catch (const exchange_failed& failed) {
            e.reason = failed.what();
        } catch (const exchange_cancelled&) {
            e.reason = "cancelled";
        } catch (const std::exception& failed) {
            e.reason = failed.what();
        } catch (...) {
            e.reason = "an unknown failure";
        }
        e.answered = false;
        e.body = Body{};
    }

    // The answer an exchange gave, decoded; on the thread that keeps the
    // documents. Keeps what it said of the limit.
    Answer judged(Exchange& e) {
        Answer a;
        if (!e.answered) {
            a.reason = e.reason;
            return a;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            budget = budget_after(e.limit, e.at);
        }
        try {
            a = judge_body(e.body.whole());
        } catch (const std::exception& failed) {
            a = Answer{};
            a.reason = std::string("an answer that is no document: ") + failed.what();
        }
        e.body = Body{};
        if (a.kind == AnswerKind::refused) a.url = printable_url(e.url);
        return a;
    }
};

namespace {

// How long stop() waits for an exchange it cut short to end, so that the
// thread is joined rather than left running into the process's end.
constexpr std::chrono::milliseconds stop_grace{200};

Answer cancelled_answer() {
    Answer a;
    a.kind = AnswerKind::cancelled;
    a.reason = "the user cancelled the wait";
    return a;
}

// Waits `seconds` for the request limit, the box telling so; false when the user cancelled.
bool wait_for_limit(int seconds) {
    const auto start = WaitClock::now();
    const auto until = start + std::chrono::seconds(seconds);
    Wait wait(until);
    wait.box_at = start;
    auto countdown = std::make_shared<Countdown>(start, until);
    wait.text = [countdown](WaitClock::time_point now) { return countdown->text(now); };
    return wait_for(wait);
}

Client* installed = nullptr;

// Every client there is, for deliver_answers and stop_clients. Only the
// window's thread makes and ends clients, and reads this.
std::vector<Client*>& every_client() {
    static std::vector<Client*>* const made = new std::vector<Client*>;  // never ended, as client()'s
    return *made;
}

}  // namespace

// What only the window's thread touches: the callbacks of background requests
// by their numbers, and whether a request of the user's is in progress.
struct Client::Handover {
    struct Awaited {
        std::shared_ptr<Exchange> exchange;  // none when the request was held back
        Done done;
        std::optional<Answer> held;  // the answer of a request that was not sent
    };
    std::uint64_t last_id = 0;
    std::map<std::uint64_t, Awaited> awaited;  // background requests not yet handed back
    std::deque<std::uint64_t> ready;           // over, in order, taken from the exchange thread
    int users = 0;                             // the user's requests in progress
    bool stopped = false;
};

Answer judge_body(std::string_view body) {
    check_depth(body);
    Answer a;
    a.doc = std::make_shared<Json>(Json::parse(body.begin(), body.end()));
    const Json& doc = *a.doc;
    if (!holds(doc, "errorCode") && !holds(doc, "error")) {
        a.kind = AnswerKind::document;
        return a;
    }
    a.kind = AnswerKind::refused;
    if (doc.is_object()) {
        auto code = doc.find("errorCode");
        if (code != doc.end() && code->is_number_integer()) a.code = code->get<long>();
        auto message = doc.find("message");
        if (message != doc.end() && message->is_string()) a.message = message->get<std::string>();
    }
    a.reason = "the service refused the request";
    if (a.code) a.reason += " (errorCode " + std::to_string(a.code) + ")";
    a.doc = nullptr;
    return a;
}

std::string failure_line(const std::string& path, const Answer& answer) {
    std::string line;
    switch (answer.kind) {
        case AnswerKind::document:
        case AnswerKind::cancelled:
            return line;
        case AnswerKind::not_sent:
            // TRANSLATORS: the request's path, and why it failed.
            line = fill(tr("Scorvane: the request for %1$s failed: %2$s"), {path, answer.reason});
            break;
        case AnswerKind::refused:
            line = fill(tr("Scorvane: the service refused the request for %s"), {path});
            if (answer.code) line += fill(tr(" with errorCode %s"), {std::to_string(answer.code)});
            if (!answer.message.empty()) line += ": " + answer.message;
            break;
    }
    // One line, whatever the service or the network said.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

Client::Client()
    : network(use_system_network), core_(std::make_shared<Core>()), handover_(std::make_unique<Handover>()) {
    every_client().push_back(this);
}

Client::~Client() {
    stop();
    auto& all = every_client();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Client::stop() {
    if (handover_->stopped) return;
    handover_->stopped = true;
    std::unique_lock<std::mutex> lock(core_->mutex);
    core_->stopping = true;
    for (auto* queue : {&core_->users, &core_->background}) {
        for (auto& e : *queue) e->cancelled = true;
        queue->clear();
    }
    if (core_->running) core_->running->cancelled = true;
    core_->finished.clear();
    core_->posted.notify_all();
    core_->connection.wake_up();
    if (core_->thread.joinable()) {
        // A transfer cut short ends at once; an exchange that cannot be (a
        // proxy lookup of the system, say) is not waited for: the thread ends
        // by itself once it is over, and hands nothing back.
        if (core_->thread_ended.wait_for(lock, stop_grace, [&] { return core_->ended; })) {
            lock.unlock();
            core_->thread.join();
        } else {
            core_->abandoned = true;
            core_->thread.detach();
            lock.unlock();
        }
    }
    // The callbacks end here, on the window's thread, uncalled.
    handover_->awaited.clear();
    handover_->ready.clear();
}

void Client::use(const Settings& settings) {
    headers = {{"X-Auth-Token", settings.token}};
    baseurl = settings.base_url;
}

Budget Client::budget() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->budget;
}

std::shared_ptr<Client::Exchange> Client::exchange_for(const std::string& path, bool user) {
    auto e = std::make_shared<Exchange>();
    e->id = ++handover_->last_id;
    e->user = user;
    e->baseurl = baseurl;
    e->path = path;
    for (const auto& [name, value] : headers) e->header_lines.push_back(name + ": " + value);
    e->limits = limits;
    e->certificates = trusted_certificates;
    e->network = network;
    return e;
}

Answer Client::fetch(const std::string& path) {
    // While this request is in progress, the answers of background requests
    // are not handed over, even though they come while it waits (inside the
    // wait's own event loop): what their callbacks do (the watch rebuilds the
    // Followed screen) must not change the screen under this request's
    // caller. Once it has returned, the window's thread is rung for them.
    struct InProgress {
        Handover& handover;
        explicit InProgress(Handover& h) : handover(h) { ++handover.users; }
        ~InProgress() {
            if (--handover.users == 0 && !handover.awaited.empty()) ring_window();
        }
    } in_progress(*handover_);
    if (handover_->stopped) return cancelled_answer();
    int waits = 0;
    // The last answer said no request is left: wait for the counter first
    // rather than run into a refusal.
    if (auto seconds = pacing_wait(budget(), WaitClock::now())) {
        if (!wait_for_limit(*seconds)) return cancelled_answer();
        ++waits;
    }
    for (;;) {
        auto exchange = exchange_for(path, true);
        Wait wait;
        wait.box_at = WaitClock::now() + box_delay;
        wait.text = [](WaitClock::time_point) { return tr(waiting_text); };
        // Over when the exchange thread is done with it (it rings the window
        // then), or when the client stops meanwhile.
        wait.answered = [core = core_.get(), e = exchange.get()] {
            std::lock_guard<std::mutex> lock(core->mutex);
            return e->over || core->stopping;
        };
        core_->post(core_, exchange);
        if (!wait_for(wait) || handover_->stopped) {
            // Given back at once: the exchange ends on its thread by itself.
            exchange->cancelled = true;
            core_->connection.wake_up();
            return cancelled_answer();
        }
        Answer answer = core_->judged(*exchange);
        if (answer.kind == AnswerKind::refused && answer.code == too_many_requests && waits < max_waits_in_a_row) {
            if (!wait_for_limit(refusal_wait(exchange->limit, answer.message))) return cancelled_answer();
            ++waits;
            continue;
        }
        if (answer.kind == AnswerKind::refused) {
            std::string line = answer.url + "\n";
            std::fputs(line.c_str(), stdout);
            std::fflush(stdout);
        }
        std::string report = failure_line(path, answer);
        if (!report.empty()) {
            report += "\n";
            std::fputs(report.c_str(), stderr);
        }
        return answer;
    }
}

void Client::fetch_in_background(const std::string& path, Done done) {
    Handover& h = *handover_;
    if (h.stopped) return;
    if (pacing_wait(budget(), WaitClock::now())) {
        // Not sent: the answer is handed over as any other, later.
        Answer held;
        held.reason = "no request is left in this minute";
        const auto id = ++h.last_id;
        h.awaited.emplace(id, Handover::Awaited{nullptr, std::move(done), std::move(held)});
        h.ready.push_back(id);
        ring_window();
        return;
    }
    auto exchange = exchange_for(path, false);
    h.awaited.emplace(exchange->id, Handover::Awaited{exchange, std::move(done), std::nullopt});
    core_->post(core_, std::move(exchange));
}

void Client::deliver() {
    Handover& h = *handover_;
    // A request of the user's in progress holds every answer back (see fetch).
    if (h.users > 0 || h.stopped) return;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        h.ready.insert(h.ready.end(), core_->finished.begin(), core_->finished.end());
        core_->finished.clear();
    }
    // A callback that fails (its handler's failure ends that handler only)
    // leaves the rest to the next ring.
    struct RingForTheRest {
        Handover& h;
        ~RingForTheRest() {
            if (!h.ready.empty() && h.users == 0 && !h.stopped) ring_window();
        }
    } rest{h};
    while (!h.ready.empty() && h.users == 0 && !h.stopped) {
        const auto id = h.ready.front();
        h.ready.pop_front();
        auto found = h.awaited.find(id);
        if (found == h.awaited.end()) continue;
        Handover::Awaited awaited = std::move(found->second);
        h.awaited.erase(found);
        Answer answer = awaited.held ? std::move(*awaited.held) : core_->judged(*awaited.exchange);
        awaited.exchange.reset();
        // The callback may start a request of the user's, or an event loop of
        // its own that delivers again: every piece of state is settled first.
        awaited.done(std::move(answer));
    }
}

Client& client() {
    if (installed) return *installed;
    static Client* made = new Client;  // never ended: its thread may outlive any order of destruction
    return *made;
}

void deliver_answers() {
    // A callback may make or end clients (a test's): the ones there are now.
    const std::vector<Client*> now = every_client();
    for (Client* c : now)
        if (std::find(every_client().begin(), every_client().end(), c) != every_client().end()) c->deliver();
}

void stop_clients() {
    const std::vector<Client*> now = every_client();
    for (Client* c : now) c->stop();
}

UseClient::UseClient(Client& c) : before_(installed) { installed = &c; }
UseClient::~UseClient() { installed = before_; }

}  // namespace scorvane
