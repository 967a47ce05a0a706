/*
 * Looks texts up through the function pointers of one shared catalogue, giving back the English
 * passed in where a pointer is null. Values go in afterwards, when fill() is run on the translated
 * pattern.
 */
#include "format/words.hpp"

namespace scorvane {

namespace {
// Built on the first call, so it is ready even during static initialisation.
Catalogue& in_use() {
    static Catalogue catalogue;
    return catalogue;
}
}  // namespace

void use_catalogue(Catalogue catalogue) { in_use() = std::move(catalogue); }

const std::string& words_language() { return in_use().language; }

std::string tr(const char* english) { return in_use().one ? in_use().one(english) : english; }

std::string tr_in(const char* context, const char* english) {
    return in_use().in_context ? in_use().in_context(context, english) : english;
}

std::string trn(const char* singular, const char* plural, unsigned long n) {
    if (in_use().counted) return in_use().counted(singular, plural, n);
    // Zero takes the plural here.
    return n == 1 ? singular : plural;
}

std::string fill(const std::string& pattern, std::initializer_list<std::string> pieces) {
    const std::string* piece = pieces.begin();
    std::string text;
    text.reserve(pattern.size() + 32);
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text += pattern[i];
            continue;
        }
        const char c = pattern[i + 1];
        if (c == '%') {
            text += '%';
            ++i;
        } else if (c == 's') {
            // A missing piece leaves nothing; inserted text is not scanned again, so its own "%"
            // stays.
            if (next < pieces.size()) text += piece[next];
            ++next;
            ++i;
        } else if (c >= '1' && c <= '9' && i + 3 < pattern.size() && pattern[i + 2] == '$' && pattern[i + 3] == 's') {
            // "%2$s" gives k = 1, the second piece, and leaves `next` alone.
            const size_t k = static_cast<size_t>(c - '1');
            if (k < pieces.size()) text += piece[k];
            i += 3;
        } else {
            // Only the "%" is copied; the next round handles what follows, so "%d" stays "%d".
            text += '%';
        }
    }
    return text;
}

}  // namespace scorvane
