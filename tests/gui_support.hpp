#pragma once
// Helpers of the in-process GUI tests: message boxes answered at once, and
// the event loop run until what was queued has happened.
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace testing_support {

// Answers every message box at once with OK and remembers what it said.
struct Boxes : wxModalDialogHook {
    struct Box {
        std::string caption, message;
        long style;
    };
    std::vector<Box> shown;
    Boxes() { Register(); }
    ~Boxes() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            shown.push_back({box->GetCaption().utf8_string(), box->GetMessage().utf8_string(),
                             box->GetMessageDialogStyle()});
            return wxID_OK;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

inline void pump() {
    for (int i = 0; i < 4; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// The index of the first row with this text, or -1.
template <class List>
long find_row(List* list, const std::string& text) {
    for (long i = 0; i < list->GetRowCount(); ++i)
        if (list->GetRowText(i).utf8_string() == text) return i;
    return -1;
}

}  // namespace testing_support
