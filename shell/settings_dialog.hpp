#pragma once
// The dialog "Scorvane settings", which asks for the service address and the
// access token: at a first start, when the service refuses the token kept,
// and in the program scorvane-settings. OK keeps the values (the address in
// scorvane.ini, the token in the system's credential store).
#include <optional>
#include <string>

#include <wx/dialog.h>

#include "service/client.hpp"
#include "service/settings.hpp"

namespace scorvane {

class CredentialStore;

struct SettingsQuestion {
    SettingsResult current;   // what is set now, and where it came from
    std::string reason;       // why the dialog opened, shown above the fields; may be empty
    bool token_refused = false;  // the token kept was refused: its field starts empty
};

// Shows the dialog until the user gives values that pass the checks and are
// kept, or cancels. A value from the environment is shown but can be neither
// changed nor kept. Gives the settings to use, or nothing on Cancel.
std::optional<Settings> ask_settings(wxWindow* parent, const SettingsQuestion& question, const std::string& ini_file,
                                     CredentialStore* store);

// The dialog itself, not yet shown (ask_settings shows it modally), for the
// tests that look at what it offers assistive technology.
wxDialog* make_settings_dialog(wxWindow* parent, const SettingsQuestion& question, const std::string& ini_file,
                               CredentialStore* store);

// The settings at start, and the dialog where they must be asked for.
class StartSettings {
public:
    StartSettings(std::string ini_file, CredentialStore* store);
    // The settings to start with: those kept, or those given in the dialog
    // when some are missing or wrong. When only the environment can mend them,
    // a box says what to set. Nothing: no settings, nothing is sent.
    std::optional<Settings> initial();
    // To call with each answer at start. When the service refused a token
    // the user can change (its error answer has errorCode 400, 401 or 403),
    // the dialog opens with the service's reason: gives the new settings to
    // try, or nothing (no refusal, or cancelled(): the user gave none).
    std::optional<Settings> after_refusal(const Answer& answer);
    bool cancelled() const { return cancelled_; }

private:
    std::string ini_file_;
    CredentialStore* store_;
    SettingsResult current_;
    bool cancelled_ = false;
};

}  // namespace scorvane
