#pragma once
// The program's own words in the user's language. English is the source and
// the default: until a catalogue is put in use, every text is the English one.
#include <initializer_list>
#include <string>

// Marks a text for the catalogues where it is kept in a table; it is
// translated where it is shown, with tr().
#ifndef N_
#define N_(text) text
#endif

namespace scorvane {

// How the catalogues are read: installed once at start, before any thread
// but the window's runs, and never changed after.
struct Catalogue {
    std::string (*one)(const char* english) = nullptr;
    std::string (*counted)(const char* singular, const char* plural, unsigned long n) = nullptr;
    std::string (*in_context)(const char* context, const char* english) = nullptr;
    // The language in use, as the catalogue's folder names it ("de", "pt_BR"), for the dates.
    std::string language;
};
void use_catalogue(Catalogue catalogue);
// The language of the catalogue in use; empty for English.
const std::string& words_language();

// A text in the user's language.
std::string tr(const char* english);
// A text whose words depend on where it stands (`context`, the catalogue's
// msgctxt): the same English may need two words in another language.
std::string tr_in(const char* context, const char* english);
// A text with a count, in the form the language uses for that count.
std::string trn(const char* singular, const char* plural, unsigned long n);
// A pattern's pieces put in its places "%1$s", "%2$s"... (a bare "%s" takes
// the next piece), so a language may order them as it writes them.
std::string fill(const std::string& pattern, std::initializer_list<std::string> pieces);

}  // namespace scorvane
