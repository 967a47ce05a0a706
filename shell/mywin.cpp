#include "shell/mywin.hpp"

#include <cstdio>
#include <cstdlib>

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace scorvane {

Doc competitions;

namespace {
[[noreturn]] void end_process(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

// Only the screen in front takes input: the screens left shown beneath it
// are covered, and Tab must not carry the focus (and the screen reader) there.
void only_active(wxWindow* top) {
    if (!top || !top->GetParent()) return;
    for (wxWindow* child : top->GetParent()->GetChildren())
        if (auto* p = dynamic_cast<wxPanel*>(child)) {
            p->Enable(p == top);
            mark_in_front(p, p == top);
        }
}
}  // namespace

Mywin::Mywin(wxWindow* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(350, 250), wxDEFAULT_FRAME_STYLE), quit(end_process) {
    SetName("Scorvane.");
    setup_main();
}

void Mywin::showpanel(wxPanel* p) {
    if (p) {
        p->Show();
        p->Fit();
        p->Layout();
        p->Update();
    }
    Show();
    // The window's best size follows the screens shown now, not those of before.
    InvalidateBestSize();
    Fit();
    // Screens lie one over another at the window's corner; the one shown
    // last covers the whole window, so no smaller screen beneath shows through.
    if (p) p->SetSize(GetClientSize());
    only_active(p);
    Update();
    Refresh();
    Center();
}

void Mywin::endit(int) { quit(0); }

void Mywin::build_screen(ScreenSpec spec) {
    auto* p = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    spec.panel = p;
    p->SetBackgroundColour(wxColour("white"));
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    auto* hbox1 = new wxBoxSizer(wxHORIZONTAL);
    auto* labelM = new wxStaticText(p, -1, wxString::FromUTF8(spec.caption));
    hbox1->Add(labelM, 0, wxEXPAND | wxALIGN_LEFT | wxALL, 5);
    auto* list = new ScreenList(p, -1, wxLC_REPORT, "Screen Selection.");
    spec.list = list;
    hbox1->Add(list, 1, wxEXPAND | wxALIGN_LEFT | wxALL, 5);
    list->InsertColumn(0, wxString::FromUTF8(spec.heading));

    spec.rows.push_back(spec.trailing);
    list->SetRows(std::move(spec.rows));
    list->Focus(0);
    list->Select(0);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, spec.handler, this);
    list->SetName(wxString::FromUTF8(spec.name));
    vbox->Add(hbox1);
    p->SetSizer(vbox);
    showpanel(p);
    list->SetFocus();
}

void Mywin::drop(PanelRef& ref) {
    wxPanel* p = ref.get();
    ref = nullptr;
    if (!p) return;
    p->Hide();
    p->Disable();
    mark_in_front(p, false);
    // The screen dropped before this one is surely out of the screen
    // reader's hands by now.
    if (wxPanel* gone = dropped.get()) gone->Destroy();
    dropped = p;
}

void Mywin::focus(ListRef& list) {
    if (ScreenList* l = list.get()) {
        only_active(l->GetParent());
        l->SetFocus();
    }
}

}  // namespace scorvane
