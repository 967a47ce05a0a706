#include "shell/mywin.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <wx/clipbrd.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "shell/colours.hpp"
#include "shell/keys.hpp"
#include "shell/notify.hpp"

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

Rgb rgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }
wxColour colour(Rgb c) { return wxColour(c.r, c.g, c.b); }

// A screen's panel and caption in the theme's colours: white where the
// desktop is light, the theme's own background where it is dark or in high
// contrast, and a caption that stays readable on either. The list keeps the
// theme's colours, as the toolkit gives them.
void paint(wxPanel* panel) {
    const ScreenColours look = screen_colours(rgb(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)),
                                              rgb(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)),
                                              high_contrast_on());
    panel->SetBackgroundColour(colour(look.background));
    for (wxWindow* child : panel->GetChildren())
        if (auto* caption = dynamic_cast<wxStaticText*>(child)) caption->SetForegroundColour(colour(look.text));
    panel->Refresh();
}
}  // namespace

Mywin::Mywin(wxWindow* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(350, 250), wxDEFAULT_FRAME_STYLE),
      quit(end_process),
      notify(tell_desktop),
      watch_timer(this) {
    SetName("Scorvane.");
    Bind(wxEVT_SYS_COLOUR_CHANGED, &Mywin::recolour, this);
    readable_lists();
    make_menu_bar();
    setup_main();
    start_watching();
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
    screen_in_front(p);
    Update();
    Refresh();
    Center();
}

void Mywin::endit(int) { quit(0); }

void Mywin::build_screen(ScreenSpec spec) {
    wxPanel* previous = spec.panel.get();
    auto* p = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    spec.panel = p;
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    auto* hbox1 = new wxBoxSizer(wxHORIZONTAL);
    // The caption shows the service's texts as they are: "&" is no mnemonic marker here.
    auto* labelM = new wxStaticText(p, -1, wxControl::EscapeMnemonics(wxString::FromUTF8(spec.caption)));
    hbox1->Add(labelM, 0, wxEXPAND | wxALIGN_LEFT | wxALL, 5);
    paint(p);
    auto* list = new ScreenList(p, -1, wxLC_REPORT, "Screen Selection.");
    spec.list = list;
    hbox1->Add(list, 1, wxEXPAND | wxALIGN_LEFT | wxALL, 5);
    list->InsertColumn(0, wxString::FromUTF8(spec.heading));

    const bool has_back = spec.trailing == "Back.";
    spec.rows.push_back(spec.trailing);
    list->SetRows(std::move(spec.rows));
    // A screen rebuilt by F5 takes the place of the one it replaces, with the
    // row at the same position selected (the last row, when it has fewer).
    long first = std::clamp(spec.selected, 0L, list->GetRowCount() - 1);
    if (reloading && previous && reloading->old == previous) {
        first = std::clamp(reloading->row, 0L, list->GetRowCount() - 1);
        reloading.reset();
        drop(previous);
    }
    list->Focus(first);
    list->Select(first);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, spec.handler, this);
    list->Bind(wxEVT_CHAR_HOOK, [this, list, &panel = spec.panel, &listref = spec.list, has_back,
                                 refresh = spec.refresh, remove = spec.remove](wxKeyEvent& event) {
        list_key(event, *list, listref, panel, has_back, refresh, remove);
    });
    list->SetName(wxString::FromUTF8(spec.name));
    vbox->Add(hbox1);
    p->SetSizer(vbox);
    showpanel(p);
    list->SetFocus();
}

void Mywin::list_key(wxKeyEvent& event, ScreenList& shown, ListRef& listref, PanelRef& panel, bool has_back,
                     Refetch refresh, Refetch remove) {
    ScreenList* list = &shown;
    const ListKey key = scorvane::list_key(event.GetKeyCode(), event.GetModifiers());
    // The keys act on the list of a screen still in place only; Escape and
    // Backspace belong to a type-ahead search while one is open.
    if (key == ListKey::none || list != listref.get() || (key == ListKey::back && list->TypingAhead())) {
        event.Skip();
        return;
    }
    switch (key) {
        case ListKey::back:
            if (has_back) list->ActivateRow(list->GetRowCount() - 1);
            break;
        case ListKey::refresh:
            if (refresh) reload(panel, listref, refresh);
            break;
        case ListKey::remove:
            if (remove)
                (this->*remove)();
            else
                event.Skip();
            break;
        case ListKey::copy: {
            const long row = list->GetSelectedRow();
            if (row >= 0 && wxTheClipboard->Open()) {
                wxTheClipboard->SetData(new wxTextDataObject(list->GetRowText(row)));
                wxTheClipboard->Close();
            }
            break;
        }
        case ListKey::none:
            break;
    }
}

void Mywin::reload(PanelRef& panel, ListRef& list, Refetch refresh) {
    wxPanel* old = panel.get();
    ScreenList* shown = list.get();
    if (!old || !shown) return;
    long row = shown->GetSelectedRow();
    if (row < 0) row = std::max(0L, shown->GetFocusedRow());
    reloading = Reload{old, row};
    (this->*refresh)();
    // Nothing was built (the fetch failed): the screen stays as it was.
    reloading.reset();
}

void Mywin::recolour(wxSysColourChangedEvent& event) {
    readable_lists();
    for (wxWindow* child : GetChildren())
        if (auto* p = dynamic_cast<wxPanel*>(child)) paint(p);
    event.Skip();
}

void Mywin::drop(PanelRef& ref) {
    wxPanel* p = ref.get();
    ref = nullptr;
    drop(p);
}

void Mywin::drop(wxPanel* p) {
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
        screen_in_front(l->GetParent());
        l->SetFocus();
    }
}

}  // namespace scorvane
