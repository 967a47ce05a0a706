#include "shell/mywin.hpp"
#include "format/words.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <wx/clipbrd.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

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
      nav(*this),
      quit(end_process),
      notify(tell_desktop) {
    SetName(wxString::FromUTF8(tr("Scorvane.")));
    Bind(wxEVT_SYS_COLOUR_CHANGED, &Mywin::recolour, this);
    readable_lists();
    make_menu_bar();
    setup_main();
    for (CompanionMaker make : companion_makers()) companions.push_back(make(*this));
}

Mywin::~Mywin() {
    // The companions go first: they may still hold timers of the window's.
    companions.clear();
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

void Mywin::build_screen(ScreenPlan plan) {
    wxPanel* previous = plan.panel.get();
    auto* p = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    plan.panel = p;
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    auto* hbox1 = new wxBoxSizer(wxHORIZONTAL);
    // The caption shows the service's texts as they are: "&" is no mnemonic marker here.
    auto* labelM = new wxStaticText(p, -1, wxControl::EscapeMnemonics(wxString::FromUTF8(plan.caption)));
    hbox1->Add(labelM, 0, wxEXPAND | wxALIGN_LEFT | wxALL, 5);
    paint(p);
    auto* list = new ScreenList(p, -1, wxLC_REPORT, wxString::FromUTF8(tr("Screen Selection.")));
    plan.list = list;
    hbox1->Add(list, 1, wxEXPAND | wxALIGN_LEFT | wxALL, 5);
    list->InsertColumn(0, wxString::FromUTF8(plan.heading));

    const bool has_back = plan.trailing == tr("Back.");
    plan.rows.push_back(plan.trailing);
    list->SetRows(std::move(plan.rows));
    // A screen rebuilt by F5 takes the place of the one it replaces, with the
    // row at the same position selected (the last row, when it has fewer).
    long first = std::clamp(plan.selected, 0L, list->GetRowCount() - 1);
    if (reloading && previous && reloading->old == previous) {
        first = std::clamp(reloading->row, 0L, list->GetRowCount() - 1);
        reloading.reset();
        drop(previous);
    }
    list->Focus(first);
    list->Select(first);
    if (plan.activate)
        list->Bind(wxEVT_LIST_ITEM_ACTIVATED, plan.activate);
    else
        list->Bind(wxEVT_LIST_ITEM_ACTIVATED, plan.handler, this);
    std::function<void()> refresh = plan.on_refresh;
    if (!refresh && plan.refresh) refresh = [this, f = plan.refresh] { (this->*f)(); };
    list->Bind(wxEVT_CHAR_HOOK, [this, list, &panel = plan.panel, &listref = plan.list, has_back, refresh,
                                 remove = plan.on_remove, holder = plan.holder](wxKeyEvent& event) {
        list_key(event, *list, listref, panel, has_back, refresh, remove);
    });
    // The commands that act on the selected row (Ctrl+F, Ctrl+R, ...) follow it.
    list->OnSelectionChanged([this, list] {
        if (front.get() && list->GetParent() == front.get()) screen_in_front(front.get());
    });
    list->SetName(wxString::FromUTF8(plan.name));
    vbox->Add(hbox1);
    p->SetSizer(vbox);
    showpanel(p);
    list->SetFocus();
}

void Mywin::list_key(wxKeyEvent& event, ScreenList& shown, ListRef& listref, PanelRef& panel, bool has_back,
                     const std::function<void()>& refresh, const std::function<void()>& remove) {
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
                remove();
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

void Mywin::reload(PanelRef& panel, ListRef& list, const std::function<void()>& refresh) {
    ScreenList* shown = list.get();
    if (!panel.get() || !shown) return;
    long row = shown->GetSelectedRow();
    if (row < 0) row = std::max(0L, shown->GetFocusedRow());
    in_place(panel, row, refresh);
}

void Mywin::in_place(PanelRef& panel, long row, const std::function<void()>& build) {
    reloading = Reload{panel.get(), row};
    build();
    // Nothing was built (a fetch failed): the screen stays as it was.
    reloading.reset();
}

void Mywin::tell(const std::string& text) {
    if (notify && notify(this, text)) return;
    // No notification service: a line at the foot of the window, which
    // takes no focus.
    notices.push_back(text);
    if (!GetStatusBar()) {
        CreateStatusBar(1, wxSTB_SIZEGRIP | wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE);
        GetStatusBar()->SetName(wxString::FromUTF8(tr("Notice.")));
        if (wxPanel* p = front.get()) p->SetSize(GetClientSize());
    }
    SetStatusText(wxString::FromUTF8(text));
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
