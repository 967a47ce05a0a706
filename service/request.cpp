#include "service/request.hpp"
#include "format/words.hpp"

#include <cstdio>
#include <memory>

#include <curl/curl.h>

#include "service/url.hpp"
#include "service/waiting.hpp"

namespace scorvane {

const char* const service_error_text =
    N_("An error has occurred and your request could not be processed at the current time. Either something went "
    "wrong, or this data is not available. Sorry.");
const char* const not_sent_text = N_("An error occurred and the request was not sent. Are you connected to the internet?");

namespace {

// The result of a cancelled request: the not-sent text, in a document of its
// own that is_error knows by its identity and tells nobody of.
const Doc& cancelled_doc() {
    static const Doc doc = std::make_shared<Json>(tr(not_sent_text));
    return doc;
}

}  // namespace

Doc to_doc(const Answer& answer) {
    switch (answer.kind) {
        case AnswerKind::document:
            return answer.doc;
        case AnswerKind::refused:
            return std::make_shared<Json>(tr(service_error_text));
        case AnswerKind::cancelled:
            return cancelled_doc();
        case AnswerKind::not_sent:
            break;
    }
    return std::make_shared<Json>(tr(not_sent_text));
}

Doc request(const std::string& path) { return to_doc(client().fetch(path)); }

bool was_cancelled(const Doc& result) { return result == cancelled_doc(); }

bool is_error(const Doc& e) {
    if (!e || !e->is_string()) return false;
    // The user chose to stop waiting: nothing to tell.
    if (was_cancelled(e)) return true;
    tell_error(e->get_ref<const std::string&>());
    return true;
}

Doc decode_answer(std::string_view body, const std::string& final_url) {
    Answer answer = judge_body(body);
    if (answer.kind == AnswerKind::refused) {
        std::string line = printable_url(final_url) + "\n";
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    return to_doc(answer);
}

bool fetch_into(Doc& doc, const std::string& path) {
    Doc fresh = request(path);
    if (is_error(fresh)) return false;
    doc = std::move(fresh);
    return true;
}

}  // namespace scorvane
