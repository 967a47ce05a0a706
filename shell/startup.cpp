#include "shell/startup.hpp"
#include "format/words.hpp"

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
#include "service/client.hpp"
#include "service/keyring.hpp"
#include "service/memory.hpp"
#include "service/request.hpp"
#include "service/settings.hpp"
#include "service/paths.hpp"
#include "shell/atk_bridge.hpp"
#include "shell/language.hpp"
#include "shell/mywin.hpp"
#include "shell/notify.hpp"
#include "shell/program_icon.hpp"
#include "shell/waiting.hpp"
#include "shell/settings_dialog.hpp"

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
            std::fprintf(stderr, "%s\n", fill(tr("Scorvane: an action failed: %s"), {e.what()}).c_str());
        } catch (...) {
            std::fprintf(stderr, "%s\n", tr("Scorvane: an action failed").c_str());
        }
        return true;
    }
};

// The toolkit, started for one of our programs (the competitions or the
// settings) and cleaned up with this object.
class Toolkit {
public:
    Toolkit(const char* name, const char* who) : argv_{name_, nullptr} {
        std::snprintf(name_, sizeof name_, "%s", name);
        int argc = 1;
        wxApp::SetInstance(new App);
        started_ = wxEntryStart(argc, argv_);
        if (!started_) {
            std::fprintf(stderr, "%s: cannot start the window system (is a display available?)\n", who);
            return;
        }
        // The user's language before the first window or box.
        use_language(settings_file());
        wxTheApp->CallOnInit();
        name_boxes_by_caption();
        announce_windows_shown_early();
    }
    ~Toolkit() {
        if (!started_) return;
        // Nothing of the service reaches the toolkit once it is cleaned up:
        // every client stops first, and nothing rings its thread any more.
        end_waiting();
        wxEntryCleanup();
    }
    bool started() const { return started_; }

private:
    char name_[32];
    char* argv_[2];
    bool started_ = false;
};

}  // namespace

std::string settings_file() {
    auto& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);  // Linux: ~/.config; Windows has one layout
    wxFileName file(paths.GetUserConfigDir(), "scorvane.ini");
    return file.GetFullPath().utf8_string();
}

int main() {
    Toolkit toolkit("Scorvane", "Scorvane");
    if (!toolkit.started()) return 1;
    // Before any window: Windows takes the program's identity for its
    // notifications only then.
    start_notifications();

    // The wait box, also for the desktop's keyring, read before anything else.
    install_waiting();
    // The settings, checked before anything is sent; what is missing, and a
    // token the service refuses, is asked for in the settings dialog.
    StartSettings asked(settings_file(), &system_credential_store());
    auto settings = asked.initial();
    if (!settings) return 2;
    // The one service client of the run.
    Client service;
    UseClient in_use(service);
    service.use(*settings);

    Answer first = service.fetch(competitions_path());
    while (auto mended = asked.after_refusal(first)) {
        service.use(*mended);
        first = service.fetch(competitions_path());
    }
    if (asked.cancelled()) return 0;
    Doc result = to_doc(first);
    if (is_error(result)) return 0;
    competitions = result;

    auto* window = new Mywin(nullptr, wxString::FromUTF8(tr("Scorvane. By Tellurim")));
    give_program_icon(*window);
    wxTheApp->OnRun();
    return 0;
}

int settings_program() {
    Toolkit toolkit("Scorvane settings", "scorvane-settings");
    if (!toolkit.started()) return 1;
    start_notifications();
    install_waiting();  // the desktop's keyring may take its time

    change_settings(nullptr);
    return 0;
}

void use_settings(const Settings& settings) { client().use(settings); }

std::optional<Settings> change_settings(wxWindow* parent) {
    // The values kept now; a wrong one is named above the fields.
    const std::string file = settings_file();
    SettingsQuestion question;
    question.current = load_settings(from_process_environment, file, &system_credential_store());
    if (!question.current.settings && question.current.both_there()) question.reason = question.current.problem;
    return ask_settings(parent, question, file, &system_credential_store());
}

}  // namespace scorvane


extern "C" void scorvane_program_init() {
    scorvane::share_memory_pools();  // first, before any thread
    curl_global_init(CURL_GLOBAL_DEFAULT);
    scorvane::competitions = nullptr;
    scorvane::find_local_zone();
    int status = scorvane::main();
    std::fflush(nullptr);
    if (status != 0) std::exit(status);
}
