#include "service/request.hpp"

#include "service/network.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace scorvane {

std::map<std::string, std::string> headers;
std::string baseurl;
Limits limits;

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

struct UrlParts {
    std::string scheme, host, port;
    explicit UrlParts(const std::string& url) {
        std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
        if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
            throw exchange_failed("bad URL");
        auto get = [&](CURLUPart part, unsigned flags) {
            char* text = nullptr;
            std::string value;
            if (curl_url_get(u.get(), part, &text, flags) == CURLUE_OK && text) value = text;
            curl_free(text);
            return value;
        };
        scheme = get(CURLUPART_SCHEME, 0);
        host = get(CURLUPART_HOST, 0);
        for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        port = get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    }
    bool same_origin(const UrlParts& other) const {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};

struct Body {
    std::string data;
    std::size_t cap;
    bool too_big = false;
};

size_t collect(char* ptr, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t n = size * count;
    if (body->data.size() + n > body->cap) {
        body->too_big = true;
        return 0;  // ends the transfer with an error
    }
    body->data.append(ptr, n);
    return n;
}

struct Response {
    long status = 0;
    std::string body;
    std::string location;  // absolute, when the answer is a redirect
    std::string url;       // the URL this response came from
};

Response fetch_once(const std::string& url, bool with_headers, std::chrono::steady_clock::time_point deadline) {
    std::unique_ptr<CURL, void (*)(CURL*)> h(curl_easy_init(), curl_easy_cleanup);
    if (!h) throw exchange_failed("no HTTP client");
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

    Body body{{}, limits.body_bytes};
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(h.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(h.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.body_bytes));
    // gzip only: cheap for the service to make and for us to undo.
    curl_easy_setopt(h.get(), CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h.get(), CURLOPT_ERRORBUFFER, error);
    use_system_network(h.get(), url);
    CURLcode rc = curl_easy_perform(h.get());
    if (rc != CURLE_OK) throw exchange_failed(curl_easy_strerror(rc));

    Response r;
    curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &r.status);
    char* effective = nullptr;
    curl_easy_getinfo(h.get(), CURLINFO_EFFECTIVE_URL, &effective);
    r.url = effective ? effective : url;
    if (r.status >= 300 && r.status < 400) {
        char* location = nullptr;
        curl_easy_getinfo(h.get(), CURLINFO_REDIRECT_URL, &location);
        if (location) r.location = location;
    }
    r.body = std::move(body.data);
    return r;
}

// Busy cursor while the window waits for the service, when there is a window.
struct BusyWhileWaiting {
    bool on = wxTheApp != nullptr && wxTheApp->IsGUI();
    BusyWhileWaiting() {
        if (on) wxBeginBusyCursor();
    }
    ~BusyWhileWaiting() {
        if (on) wxEndBusyCursor();
    }
};

}  // namespace

std::string printable_url(const std::string& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return url;
    char* user = nullptr;
    bool has_user = curl_url_get(u.get(), CURLUPART_USER, &user, 0) == CURLUE_OK;
    curl_free(user);
    char* password = nullptr;
    bool has_password = curl_url_get(u.get(), CURLUPART_PASSWORD, &password, 0) == CURLUE_OK;
    curl_free(password);
    if (!has_user && !has_password) return url;
    curl_url_set(u.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_PASSWORD, nullptr, 0);
    char* text = nullptr;
    std::string result;
    if (curl_url_get(u.get(), CURLUPART_URL, &text, 0) == CURLUE_OK && text) result = text;
    curl_free(text);
    return result;
}

Doc decode_answer(std::string_view body, const std::string& final_url) {
    check_depth(body);
    auto doc = std::make_shared<Json>(Json::parse(body.begin(), body.end()));
    if (holds(*doc, "errorCode") || holds(*doc, "error")) {
        Refusal said;
        if (doc->is_object()) {
            auto code = doc->find("errorCode");
            if (code != doc->end() && code->is_number_integer()) said.code = code->get<long>();
            auto message = doc->find("message");
            if (message != doc->end() && message->is_string()) said.message = message->get<std::string>();
        }
        refusal = said;
        std::string line = printable_url(final_url) + "\n";
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
        return std::make_shared<Json>(service_error_text);
    }
    return doc;
}

std::optional<Refusal> last_refusal() { return refusal; }

Doc request(const std::string& path) {
    BusyWhileWaiting busy;
    refusal.reset();
    try {
        const auto deadline = std::chrono::steady_clock::now() + limits.whole;
        const UrlParts origin(baseurl);
        std::string url = baseurl + path;
        for (int hop = 0;; ++hop) {
            UrlParts here(url);
            Response r = fetch_once(url, here.same_origin(origin), deadline);
            if (r.location.empty()) return decode_answer(r.body, r.url);
            if (hop >= limits.redirects) throw exchange_failed("too many redirects");
            UrlParts next(r.location);
            if (next.scheme != "http" && next.scheme != "https") throw exchange_failed("redirect to another scheme");
            if (here.scheme == "https" && next.scheme == "http") throw exchange_failed("redirect to plain http");
            url = r.location;
        }
    } catch (...) {
        return std::make_shared<Json>(not_sent_text);
    }
}

bool is_error(const Doc& e) {
    if (!e || !e->is_string()) return false;
    wxMessageBox(wxString::FromUTF8(e->get_ref<const std::string&>()), "Oh, no!", wxOK | wxICON_INFORMATION);
    return true;
}

}  // namespace scorvane
