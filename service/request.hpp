#pragma once
// The one way to the web service: `request` fetches a resource and never
// fails towards its caller; `is_error` tells an error text from a document
// and shows the error box.
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "service/json.hpp"

namespace scorvane {

// Request headers sent to the service: the one "X-Auth-Token" entry.
extern std::map<std::string, std::string> headers;
// The root of the service's API, ending with "/".
extern std::string baseurl;

extern const char* const service_error_text;
extern const char* const not_sent_text;

// Limits of one exchange; a request that passes one of them is not sent.
struct Limits {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds whole{60'000};
    std::size_t body_bytes = 64u << 20;
    int redirects = 5;
};
extern Limits limits;

// A PEM file of certificates to trust instead of the system's; empty: the
// system's. Only code inside the process sets it (benchmarks over a test
// certificate); no setting and no environment variable reaches it.
extern std::string trusted_certificates;

// Fetches baseurl + path. The result is the decoded document, or one of the
// two error texts as a JSON string. The exchange runs on a thread of its
// own while the caller waits as the installed hook says (service/waiting.hpp),
// over one connection kept for the whole run. A refusal for asking too often
// is waited out (at most three waits in a row), and when the last answer
// said no request is left, the request waits for the counter first.
Doc request(const std::string& path);

// Whether a result of request is the user's cancellation of the wait: a
// failure like the not-sent text, but one that nobody needs to be told of.
bool was_cancelled(const Doc& result);

// Shows the error box and returns true when `e` is a text; else false. A
// cancelled request gives true without a box.
bool is_error(const Doc& e);

// The service's own account of an error answer: its errorCode (0 when it
// gave none that is a number) and its message (empty when it gave none).
struct Refusal {
    long code = 0;
    std::string message;
};
// The refusal behind the latest result of request, when that result was the
// service-error text; nothing after any other result.
std::optional<Refusal> last_refusal();

// Decodes a response body and makes the service's error test on it. Throws
// when the body is not JSON (or not one the test can judge). On an error
// answer it writes `final_url` to standard output and returns the service-error text.
Doc decode_answer(std::string_view body, const std::string& final_url);

}  // namespace scorvane
