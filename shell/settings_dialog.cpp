#include "shell/settings_dialog.hpp"
#include "format/words.hpp"

#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "service/keyring.hpp"
#include "shell/language.hpp"
#include "shell/screenlist.hpp"

namespace scorvane {

namespace {

wxString caption() { return wxString::FromUTF8(tr("Scorvane settings")); }
wxString problem_caption() { return wxString::FromUTF8(tr("Setting not usable")); }
wxString from(const std::string& text) { return wxString::FromUTF8(text); }
constexpr int text_width = 420;  // wrap width of the dialog's sentences, in pixels

class SettingsDialog : public wxDialog {
public:
    // `store_works`: whether the store answered, asked before the dialog is
    // built, since the keyring may take its time (the wait box shows meanwhile).
    SettingsDialog(wxWindow* parent, const SettingsQuestion& question, std::string ini_file, CredentialStore* store,
                   bool store_works)
        : wxDialog(parent, wxID_ANY, caption(), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          ini_file_(std::move(ini_file)),
          store_(store),
          store_works_(store_works) {
        SetName(caption());
        mark_as_dialog(*this);
        const SettingsResult& current = question.current;
        url_fixed_ = current.base_url.source == Source::environment;
        token_fixed_ = current.token.source == Source::environment;

        auto* column = new wxBoxSizer(wxVERTICAL);
        auto sentence = [&](const std::string& text) {
            // The reason may quote the service: "&" shows as it is.
            auto* said = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(wxString::FromUTF8(text)));
            said->Wrap(FromDIP(text_width));
            column->Add(said, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
        };
        if (!question.reason.empty()) sentence(question.reason);

        // Each label is created right before its field, so it comes first in
        // tab order too, where Windows finds the name of an edit control.
        auto* fields = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
        fields->AddGrowableCol(1, 1);
        auto* url_label = new wxStaticText(this, wxID_ANY, from(tr("&Service address:")));
        url_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(current.base_url.value), wxDefaultPosition,
                              wxSize(FromDIP(320), -1), url_fixed_ ? wxTE_READONLY : 0);
        auto* token_label = new wxStaticText(this, wxID_ANY, from(tr("Access &token:")));
        std::string token_shown = question.token_refused && !token_fixed_ ? "" : current.token.value;
        token_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(token_shown), wxDefaultPosition,
                                wxSize(FromDIP(320), -1), wxTE_PASSWORD | (token_fixed_ ? wxTE_READONLY : 0));
        // Why the dialog opened is also the description of the field that
        // first has the focus, so that a screen reader says it with the field.
        wxString reason = wxString::FromUTF8(question.reason);
        label_field(*url_label, *url_, first_focus() == url_ ? reason : wxString());
        label_field(*token_label, *token_, first_focus() == token_ ? reason : wxString());
        fields->Add(url_label, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(url_, 1, wxEXPAND);
        fields->Add(token_label, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(token_, 1, wxEXPAND);
        // The language, which the program takes when it starts.
        auto* language_label = new wxStaticText(this, wxID_ANY, from(tr("&Language (from the next start):")));
        language_ = new wxChoice(this, wxID_ANY);
        kept_language_ = chosen_language(ini_file_);
        for (const auto& [code, name] : offered_languages()) {
            if (code == kept_language_) language_->SetSelection(static_cast<int>(languages_.size()));
            languages_.push_back(code);
            language_->Append(from(name));
        }
        if (language_->GetSelection() == wxNOT_FOUND) language_->SetSelection(0);
        label_field(*language_label, *language_, from(tr("A change of language applies when Scorvane starts again.")));
        fields->Add(language_label, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(language_, 1, wxEXPAND);
        column->Add(fields, 0, wxEXPAND | wxALL, FromDIP(10));

        sentence(tr("The service address is the root of the football data service's version 4 API, for example "
                    "https://api.example.org/v4/. The access token is the personal key from your account with "
                    "that service: 32 characters, the digits 0 to 9 and the letters a to f."));
        if (url_fixed_)
            sentence(tr("The service address is set by the environment variable SCORVANE_BASE_URL, which wins over "
                        "what is saved here."));
        if (token_fixed_)
            sentence(tr("The access token is set by the environment variable SCORVANE_TOKEN, which wins over what "
                        "is saved here."));
        else if (store_works_)
            // TRANSLATORS: where the token is kept ("in your desktop's keyring").
            sentence(fill(tr("The token is kept %s."), {store_->where()}));
        else
            sentence(fill(tr("This session has no keyring, so the token is kept in the file %s, which only you can read."),
                          {ini_file_}));

        column->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(10));
        SetSizerAndFit(column);
        CentreOnScreen();

        Bind(wxEVT_BUTTON, &SettingsDialog::OnOk, this, wxID_OK);
        Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) {
            // Each field's text selected from the start, with the insertion
            // point at its end, as the focus leaves it anyway: so the focus
            // coming in moves neither, and a screen reader reads the field's
            // label rather than a moved selection.
            for (wxTextCtrl* field : {url_, token_}) field->SetSelection(field->GetLastPosition(), 0);
            first_focus()->SetFocus();
        });
    }

    const Settings& settings() const { return settings_; }

private:
    // The first empty field that can be changed; else the first that can.
    wxTextCtrl* first_focus() {
        bool url_open = !url_fixed_, token_open = !token_fixed_;
        if (url_open && url_->IsEmpty()) return url_;
        if (token_open && token_->IsEmpty()) return token_;
        if (url_open) return url_;
        if (token_open) return token_;
        return url_;
    }

    // Tells what is wrong in a box over the dialog and puts the focus back
    // into the field concerned.
    void refuse(wxTextCtrl* field, const std::string& problem) {
        wxMessageBox(wxString::FromUTF8(problem), problem_caption(), wxOK | wxICON_WARNING, this);
        field->SetFocus();
        field->SelectAll();
    }

    void OnOk(wxCommandEvent&) {
        std::string url = trimmed(url_->GetValue().utf8_string());
        std::string token = trimmed(token_->GetValue().utf8_string());
        // Values from the environment are used as they are and not kept, so
        // only the others are checked here.
        if (!url_fixed_) {
            if (url.empty())
                return refuse(url_, tr("Please enter the service address, for example https://api.example.org/v4/."));
            std::string why;
            auto checked = check_base_url(url, why);
            if (!checked) return refuse(url_, fill(tr("The service address is not usable: %s."), {why}));
            url = *checked;
        }
        if (!token_fixed_) {
            if (token.empty())
                return refuse(token_, tr("Please enter your access token: the 32-character key from your account "
                                         "with the service."));
            auto bad = token_problem(token);
            if (!bad.empty()) return refuse(token_, fill(tr("The access token is not valid: %s."), {bad}));
        }
        settings_ = {url, token};
        SaveChoice what{!url_fixed_, !token_fixed_};
        auto saved = save_settings(settings_, what, ini_file_, store_);
        if (!saved.problem.empty()) {
            wxMessageBox(from(fill(tr("The settings could not be saved: %s."), {saved.problem})), caption(),
                         wxOK | wxICON_ERROR, this);
            return;
        }
        const int picked = language_->GetSelection();
        if (picked != wxNOT_FOUND && languages_[static_cast<size_t>(picked)] != kept_language_) {
            const std::string problem = save_language(languages_[static_cast<size_t>(picked)], ini_file_);
            if (!problem.empty()) {
                wxMessageBox(from(fill(tr("The settings could not be saved: %s."), {problem})), caption(),
                             wxOK | wxICON_ERROR, this);
                return;
            }
        }
        if (store_works_ && saved.token_in_file)
            // TRANSLATORS: why the keyring did not take the token, and the settings file.
            wxMessageBox(from(fill(tr("The keyring did not take the token (%1$s), so it is kept in the file %2$s, "
                                      "which only you can read."),
                                   {saved.store_problem, ini_file_})),
                         caption(), wxOK | wxICON_INFORMATION, this);
        EndModal(wxID_OK);
    }

    std::string ini_file_;
    CredentialStore* store_;
    bool url_fixed_ = false, token_fixed_ = false, store_works_ = false;
    wxTextCtrl* url_ = nullptr;
    wxTextCtrl* token_ = nullptr;
    wxChoice* language_ = nullptr;
    std::vector<std::string> languages_;  // the catalogue's name of each choice; empty: the system's
    std::string kept_language_;           // the choice in the settings file as the dialog opened
    Settings settings_;
};

bool refused_token(long code) { return code == 400 || code == 401 || code == 403; }

}  // namespace

wxDialog* make_settings_dialog(wxWindow* parent, const SettingsQuestion& question, const std::string& ini_file,
                               CredentialStore* store) {
    return new SettingsDialog(parent, question, ini_file, store, store && store->available());
}

std::optional<Settings> ask_settings(wxWindow* parent, const SettingsQuestion& question, const std::string& ini_file,
                                     CredentialStore* store) {
    SettingsDialog dialog(parent, question, ini_file, store, store && store->available());
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.settings();
}

StartSettings::StartSettings(std::string ini_file, CredentialStore* store)
    : ini_file_(std::move(ini_file)), store_(store) {}

std::optional<Settings> StartSettings::initial() {
    current_ = load_settings(from_process_environment, ini_file_, store_);
    if (current_.settings) return current_.settings;
    if (!current_.mendable) {
        wxMessageBox(wxString::FromUTF8(current_.problem), caption(), wxOK | wxICON_ERROR);
        return std::nullopt;
    }
    // A value that is there but wrong is named; a missing one needs no words.
    SettingsQuestion question{current_, current_.both_there() ? current_.problem : std::string(), false};
    auto given = ask_settings(nullptr, question, ini_file_, store_);
    if (!given) cancelled_ = true;
    return given;
}

std::optional<Settings> StartSettings::after_refusal(const Answer& answer) {
    if (answer.kind != AnswerKind::refused || !refused_token(answer.code) ||
        current_.token.source == Source::environment)
        return {};
    std::string reason = tr("The service refused the access token");
    reason += answer.message.empty() ? fill(tr(" (error %s)."), {std::to_string(answer.code)}) : ": " + answer.message;
    if (!reason.empty() && reason.back() != '.') reason += '.';
    reason += tr(" Please enter your access token again.");
    // What is kept now, so the address and its source show as they are.
    current_ = load_settings(from_process_environment, ini_file_, store_);
    auto given = ask_settings(nullptr, SettingsQuestion{current_, reason, true}, ini_file_, store_);
    if (!given) {
        cancelled_ = true;
        return {};
    }
    return given;
}

}  // namespace scorvane
