#include "shell/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "format/dates.hpp"
#include "service/request.hpp"
#include "service/settings.hpp"
#include "service/paths.hpp"
#include "shell/mywin.hpp"
#include "shell/program_icon.hpp"

namespace scorvane {

namespace {

class App : public wxApp {
public:
    bool OnInit() override { return true; }
    bool OnExceptionInMainLoop() override {
        // A failure inside a handler ends that handler only.
        try {
            throw;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Scorvane: an action failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Scorvane: an action failed\n");
        }
        return true;
    }
};

std::optional<std::string> from_environment(const std::string& name) {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
}

}  // namespace

std::string settings_file() {
    auto& paths = wxStandardPaths::Get();
#ifdef __WXGTK__
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
#endif
    wxFileName file(paths.GetUserConfigDir(), "scorvane.ini");
    return file.GetFullPath().utf8_string();
}

int main() {
    static char name[] = "Scorvane";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new App);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("Scorvane: cannot start the window system (is a display available?)\n", stderr);
        return 1;
    }
    struct Cleanup {
        ~Cleanup() { wxEntryCleanup(); }
    } cleanup;
    wxTheApp->CallOnInit();
    name_boxes_by_caption();
    announce_windows_shown_early();

    // The settings, checked before anything is sent.
    auto loaded = load_settings(from_environment, settings_file());
    if (!loaded.settings) {
        wxMessageBox(wxString::FromUTF8(loaded.problem), "Scorvane settings", wxOK | wxICON_ERROR);
        return 2;
    }
    headers = {{"X-Auth-Token", loaded.settings->token}};
    baseurl = loaded.settings->base_url;

    Doc result = request(competitions_path());
    if (is_error(result)) return 0;
    competitions = result;

    auto* window = new Mywin(nullptr, "Scorvane. By Tellurim");
    give_program_icon(*window);
    wxTheApp->OnRun();
    return 0;
}

}  // namespace scorvane


extern "C" void scorvane_program_init() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    scorvane::competitions = nullptr;
    scorvane::find_local_zone();
    int status = scorvane::main();
    std::fflush(nullptr);
    if (status != 0) std::exit(status);
}
