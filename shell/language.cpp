#include "shell/language.hpp"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include "format/words.hpp"
#include "service/settings.hpp"

namespace scorvane {

namespace {

// The program's catalogue, scorvane.mo.
const char* const domain = "scorvane";

std::string one(const char* english) {
    return wxGetTranslation(wxString::FromUTF8(english), domain).utf8_string();
}

std::string in_context(const char* context, const char* english) {
    return wxGetTranslation(wxString::FromUTF8(english), domain, wxString::FromUTF8(context)).utf8_string();
}

std::string counted(const char* singular, const char* plural, unsigned long n) {
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), static_cast<unsigned>(n), domain)
        .utf8_string();
}

// Where the catalogues lie: share/locale beside the installed program's
// folder, the build's locale folder, and the folder "locale" beside the
// program on Windows. The loader also looks in the system's own places.
void add_catalogue_places() {
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    for (const char* relative : {"../share/locale", "../locale", "locale"}) {
        wxFileName place(program.GetPath() + wxFILE_SEP_PATH + relative, "");
        place.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        if (place.DirExists()) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(place.GetPath());
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> offered_languages() {
    return {{"", tr("The system's language")}, {"de", "Deutsch"},           {"es", "Español"},
            {"fr", "Français"},                {"it", "Italiano"},          {"pt_BR", "Português (Brasil)"},
            {"ar", "العربية"}};
}

void use_language(const std::string& settings_file) {
    // The system's ways of writing numbers and, on GTK, its own words.
    wxUILocale::UseDefault();
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    const std::string chosen = chosen_language(settings_file);
    if (!chosen.empty()) translations->SetLanguage(wxString::FromUTF8(chosen));
    add_catalogue_places();
    // English is the catalogue's source: no catalogue is needed for it, and
    // none found leaves the program in English.
    if (!translations->AddCatalog(domain, wxLANGUAGE_ENGLISH_US)) return;
    translations->AddStdCatalog();
    const wxString language = translations->GetBestTranslation(domain, wxLANGUAGE_ENGLISH_US);
    if (language.empty() || language.StartsWith("en")) return;
    use_catalogue({one, counted, in_context, language.utf8_string()});
    if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(language))
        if (info->LayoutDirection == wxLayout_RightToLeft) lay_out_right_to_left();
}

}  // namespace scorvane
