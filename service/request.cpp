#include "service/request.hpp"

#include "service/limit.hpp"
#include "service/network.hpp"
#include "service/proxy_rules.hpp"
#include "service/url.hpp"
#include "service/waiting.hpp"

#include <curl/curl.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <wx/msgdlg.h>

namespace scorvane {

std::map<std::string, std::string> headers;
std::string baseurl;
Limits limits;
std::string trusted_certificates;

const char* const service_error_text =
    "An error has occurred and your request could not be processed at the current time. Either something went "
    "wrong, or this data is not available. Sorry.";
const char* const not_sent_text = "An error occurred and the request was not sent. Are you connected to the internet?";

namespace {

std::optional<Refusal> refusal;

struct exchange_failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
    if (!found) throw exchange_failed("bad URL");
    return *found;
}

// A body as it arrives, in the pieces the transfer hands over. The transfer
// runs on the worker thread, whose allocations stay with that thread's own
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

struct exchange_cancelled {};

// The one HTTP client state of the run: its connections (kept open between
// requests), TLS sessions and DNS answers. One transfer at a time, on
// whichever thread makes it; the multi handle lets another thread cut a
// transfer short at once (wake_up).
class Client {
public:
    Client() : multi_(curl_multi_init()), easy_(curl_easy_init()) {}
    ~Client() {
        if (multi_ && easy_) curl_multi_remove_handle(multi_, easy_);
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    std::mutex busy;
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
            if (curl_multi_perform(multi_, &running) != CURLM_OK) throw exchange_failed("transfer failed");
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) return message->data.result;
            if (running == 0) throw exchange_failed("transfer ended without a result");
            if (curl_multi_poll(multi_, nullptr, 0, 1000, nullptr) != CURLM_OK) throw exchange_failed("poll failed");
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

Client& client() {
    static Client kept;
    return kept;
}

std::optional<long> limit_header(CURL* h, const char* name) {
    curl_header* found = nullptr;
    if (curl_easy_header(h, name, 0, CURLH_HEADER, -1, &found) != CURLHE_OK || !found || !found->value)
        return std::nullopt;
    return header_number(found->value);
}

Response fetch_once(Client& c, const std::string& url, bool with_headers,
                    std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cancelled) {
    CURL* h = c.fresh();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw exchange_failed("out of time");

    std::unique_ptr<curl_slist, void (*)(curl_slist*)> list(nullptr, curl_slist_free_all);
    if (with_headers)
        for (const auto& [name, value] : headers) {
            std::string line = name + ": " + value;
            curl_slist* grown = curl_slist_append(list.get(), line.c_str());
            if (!grown) throw exchange_failed("no memory");
            list.release();
            list.reset(grown);
        }

    Body body;
    body.cap = limits.body_bytes;
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.body_bytes));
    // gzip only: cheap for the service to make and for us to undo.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    if (!trusted_certificates.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, trusted_certificates.c_str());
    use_system_network(h, url);
    CURLcode rc = c.perform(cancelled);
    // The handle keeps pointers to these until its next use; none of them may outlive this call.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) throw exchange_failed(curl_easy_strerror(rc));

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

// Decodes a body and makes the service's error test; an error answer gives
// the service-error text, and the service's account of it in `said`.
Doc judge(std::string_view body, std::optional<Refusal>& said) {
    check_depth(body);
    auto doc = std::make_shared<Json>(Json::parse(body.begin(), body.end()));
    if (holds(*doc, "errorCode") || holds(*doc, "error")) {
        Refusal r;
        if (doc->is_object()) {
            auto code = doc->find("errorCode");
            if (code != doc->end() && code->is_number_integer()) r.code = code->get<long>();
            auto message = doc->find("message");
            if (message != doc->end() && message->is_string()) r.message = message->get<std::string>();
        }
        said = r;
        return std::make_shared<Json>(service_error_text);
    }
    return doc;
}

// Keeps the service's account of an error answer for last_refusal() and
// writes the URL the answer came from to standard output.
void tell_refusal(const Refusal& said, const std::string& url) {
    refusal = said;
    std::string line = printable_url(url) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// One exchange with the service, as the thread that makes it sees it.
struct Outcome {
    bool answered = false;      // an answer came (whatever it says); else the not-sent text
    Body body;                  // the answer's body
    std::string url;            // the URL it came from
    LimitHeaders limit;         // what it said of the limit
    WaitClock::time_point at;   // when it arrived
};

Outcome one_exchange(const std::string& path, const std::atomic<bool>& cancelled) {
    Outcome o;
    Client& c = client();
    std::lock_guard<std::mutex> lock(c.busy);
    try {
        const auto deadline = std::chrono::steady_clock::now() + limits.whole;
        const Origin home = origin(baseurl);
        std::string url = baseurl + path;
        for (int hop = 0;; ++hop) {
            const Origin here = origin(url);
            Response r = fetch_once(c, url, here == home, deadline, cancelled);
            if (r.location.empty()) {
                o.answered = true;
                o.at = WaitClock::now();
                o.limit = r.limit;
                o.url = std::move(r.url);
                o.body = std::move(r.body);
                return o;
            }
            if (hop >= limits.redirects) throw exchange_failed("too many redirects");
            const Origin next = origin(r.location);
            if (next.scheme != "http" && next.scheme != "https") throw exchange_failed("redirect to another scheme");
            if (here.scheme == "https" && next.scheme == "http") throw exchange_failed("redirect to plain http");
            url = r.location;
        }
    } catch (...) {
        o = Outcome{};
    }
    return o;
}

// What the limit's last word was, for pacing the next request.
Budget budget;

const Doc cancelled_doc = std::make_shared<Json>(not_sent_text);

// The thread every exchange runs on: one for the whole run, so that the
// memory the answers are decoded in stays with one thread. It is left
// running (idle) when the program ends.
class Worker {
public:
    Worker() {
#ifdef __GLIBC__
        // glibc gives a thread that allocates a memory pool of its own, and
        // each pool keeps what its frees fragmented. The worker joins the
        // pools there are, rather than keep one more for the transfers.
        mallopt(M_ARENA_MAX, 1);
#endif
    }
    // Runs `job` on the worker thread; returns at once.
    void post(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
        job_ = std::move(job);
        posted_.notify_one();
    }
    // Waits until the job posted last has run.
    void wait_idle() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !job_ && !busy_; });
    }

private:
    void serve() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                posted_.wait(lock, [this] { return static_cast<bool>(job_); });
                job = std::move(job_);
                job_ = nullptr;
                busy_ = true;
            }
            job();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                busy_ = false;
            }
            idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable posted_, idle_;
    std::function<void()> job_;
    bool busy_ = false;
    std::thread thread_;
};

Worker& worker() {
    static Worker* kept = new Worker;  // never ended: see Worker
    return *kept;
}

// Runs the exchange on the worker thread while the caller waits (the window
// stays alive meanwhile); nothing when the user cancelled.
std::optional<Outcome> exchange_while_waiting(const std::string& path) {
    Outcome outcome;
    std::atomic<bool> cancelled{false};
    Wait wait;
    wait.box_at = WaitClock::now() + box_delay;
    wait.text = [](WaitClock::time_point) { return std::string(waiting_text); };
    worker().post([&] {
        outcome = one_exchange(path, cancelled);
        wait.finish();
    });
    bool finished = wait_for(wait);
    if (!finished) {
        cancelled = true;
        client().wake_up();
    }
    worker().wait_idle();
    if (!finished) return std::nullopt;
    return outcome;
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

}  // namespace

Doc decode_answer(std::string_view body, const std::string& final_url) {
    std::optional<Refusal> said;
    Doc doc = judge(body, said);
    if (said) tell_refusal(*said, final_url);
    return doc;
}

std::optional<Refusal> last_refusal() { return refusal; }

bool was_cancelled(const Doc& result) { return result == cancelled_doc; }

Doc request(const std::string& path) {
    refusal.reset();
    int waits = 0;
    // The last answer said no request is left: wait for the counter first
    // rather than run into a refusal.
    if (auto seconds = pacing_wait(budget, WaitClock::now())) {
        if (!wait_for_limit(*seconds)) return cancelled_doc;
        ++waits;
    }
    for (;;) {
        std::optional<Outcome> o = exchange_while_waiting(path);
        if (!o) return cancelled_doc;
        if (!o->answered) return std::make_shared<Json>(not_sent_text);
        budget = budget_after(o->limit, o->at);
        // Decoded here, on the thread that keeps the documents.
        std::optional<Refusal> said;
        Doc doc;
        try {
            doc = judge(o->body.whole(), said);
        } catch (...) {
            return std::make_shared<Json>(not_sent_text);
        }
        if (said && said->code == too_many_requests && waits < max_waits_in_a_row) {
            if (!wait_for_limit(refusal_wait(o->limit, said->message))) return cancelled_doc;
            ++waits;
            continue;
        }
        if (said) tell_refusal(*said, o->url);
        return doc;
    }
}

bool is_error(const Doc& e) {
    if (!e || !e->is_string()) return false;
    // The user chose to stop waiting: nothing to tell.
    if (was_cancelled(e)) return true;
    wxMessageBox(wxString::FromUTF8(e->get_ref<const std::string&>()), "Oh, no!", wxOK | wxICON_INFORMATION);
    return true;
}

}  // namespace scorvane
