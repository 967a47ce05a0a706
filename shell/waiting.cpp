#include "shell/waiting.hpp"
#include "format/words.hpp"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#if wxUSE_DATAVIEWCTRL
#include <wx/dataview.h>
#endif

#include "service/client.hpp"
#include "service/waiting.hpp"
#include "shell/screenlist.hpp"

namespace scorvane {

const char* const wait_caption = N_("Please wait");

namespace {

// How often the wait looks at the clock: for the box's moment and its text.
constexpr int tick_ms = 100;

// The small modal box of a long wait: its text and Cancel (Escape, or
// closing the box). It ends with wxID_CANCEL when the user cancels.
class WaitBox : public wxDialog {
public:
    WaitBox(wxWindow* parent, const std::string& text)
        : wxDialog(parent, wxID_ANY, wxString::FromUTF8(tr(wait_caption)), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The text may hold the service's words: "&" shows as it is.
        label_ = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(wxString::FromUTF8(text)));
        label_->Wrap(FromDIP(360));
        sizer->Add(label_, 0, wxALL, FromDIP(12));
        auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8(tr("Cancel")));
        sizer->Add(cancel, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
        SetEscapeId(wxID_CANCEL);
        SetSizerAndFit(sizer);
        mark_as_notice(this, wxString::FromUTF8(text));
        cancel->SetFocus();
        if (parent)
            CentreOnParent();
        else
            CentreOnScreen();
    }
    // Shows another text, only when it differs from the one shown.
    void SetText(const std::string& text) {
        wxString now = wxString::FromUTF8(text);
        if (label_->GetLabelText() == now) return;
        label_->SetLabel(wxControl::EscapeMnemonics(now));
        label_->Wrap(FromDIP(360));
        mark_as_notice(this, now);
        GetSizer()->Fit(this);
        Layout();
    }

private:
    wxStaticText* label_;
};

bool is_activation(wxEventType type) {
    if (type == wxEVT_LIST_ITEM_ACTIVATED) return true;
#if wxUSE_DATAVIEWCTRL
    if (type == wxEVT_DATAVIEW_ITEM_ACTIVATED) return true;
#endif
    return false;
}

// While it lives, only the wait box takes input: keys, mouse buttons and
// activations meant for the screens behind it are dropped (not put off until
// later), and closing the window cancels the wait and closes it afterwards.
class InputShutOff : public wxEventFilter {
public:
    InputShutOff() { wxEvtHandler::AddFilter(this); }
    ~InputShutOff() override { wxEvtHandler::RemoveFilter(this); }

    wxWindow* box = nullptr;
    bool close_asked = false;
    std::function<void()> cancel;  // ends the wait as Cancel does

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        const bool input = event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT || is_activation(type) ||
                           type == wxEVT_CLOSE_WINDOW;
        if (!input) return Event_Skip;
        auto* target = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (box && target && (target == box || wxGetTopLevelParent(target) == box)) return Event_Skip;
        if (type == wxEVT_CLOSE_WINDOW) {
            close_asked = true;
            if (cancel) cancel();
        }
        return Event_Processed;
    }
};

// The look of the innermost wait in progress, taken again whenever the
// window's thread is rung. Only the window's thread touches it.
std::function<void()>* looking = nullptr;

// The window's thread has been rung (ring_window): the toolkit's idle time
// comes at once, and there the answers of background requests are handed
// over and the wait in progress looks whether it is over.
void on_idle(wxIdleEvent& event) {
    event.Skip();
    deliver_answers();
    if (looking) (*looking)();
}

// Rings from any thread. The toolkit's wake-up of its idle time makes and
// copies nothing (a lock and a source of the main loop), unlike an event
// queued from there, which is made on the calling thread.
void wake_window_thread() { wxWakeUpIdle(); }

// The window the box belongs to: the main window once it is shown; at
// start, before there is one, none.
wxWindow* owner() {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() ? top : nullptr;
}

bool wait_in_window(Wait& wait) {
    wxWindow* top = owner();
    // Weak references to windows are made, read and ended on this thread
    // only, as every other one of the program (the service client keeps its
    // callbacks, which hold them, on this thread too).
    wxWeakRef<wxWindow> main_window(top);
    wxWeakRef<wxWindow> focused(wxWindow::FindFocus());

    InputShutOff shut_off;
    wxEvtHandler waker;
    wxTimer ticker(&waker);
    wxGUIEventLoop loop;
    WaitBox* box = nullptr;
    bool cancelled = false;

    // Ends whichever loop runs now: the quiet one, or the box's.
    auto end_loop = [&](bool by_user) {
        cancelled = cancelled || by_user;
        if (box && box->IsModal())
            box->EndModal(by_user ? wxID_CANCEL : wxID_OK);
        else if (loop.IsRunning())
            loop.Exit();
    };
    shut_off.cancel = [&] { end_loop(true); };
    auto look = [&] {
        const auto now = WaitClock::now();
        if (wait.over(now)) {
            end_loop(false);
            return;
        }
        if (box)
            box->SetText(wait.text(now));
        else if (now >= wait.box_at && loop.IsRunning())
            loop.Exit();  // time for the box
    };
    waker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { look(); });
    // The answer's thread rings this one, which looks at once (on_idle).
    std::function<void()> look_when_rung = look;
    std::function<void()>* outer = looking;
    looking = &look_when_rung;
    ticker.Start(tick_ms);

    // First quietly: a fast answer shows nothing at all.
    if (!wait.over(WaitClock::now()) && WaitClock::now() < wait.box_at) {
        wxBusyCursor busy;
        loop.Run();
    }
    // Then with the box, until the wait is over or the user cancels it.
    if (!cancelled && !wait.over(WaitClock::now())) {
        WaitBox shown(top, wait.text(WaitClock::now()));
        box = &shown;
        shut_off.box = &shown;
        if (shown.ShowModal() == wxID_CANCEL) cancelled = true;
        shut_off.box = nullptr;
        box = nullptr;
        // Cancelled: the screen stays, and the keyboard goes back to the row
        // activated. (An answer is followed by its screen or its error box,
        // which take the focus themselves.)
        if (cancelled) {
            if (main_window) main_window->Raise();
            if (focused) focused->SetFocus();
        }
    }
    ticker.Stop();
    looking = outer;
    // Any tick still queued goes nowhere.
    waker.DeletePendingEvents();

    if (shut_off.close_asked && main_window)
        main_window->CallAfter([main_window] {
            if (main_window) main_window->Close();
        });
    return !cancelled && wait.over(WaitClock::now());
}

// The error box: the error text, the caption "Oh, no!", OK and an information icon.
void error_box(const std::string& text) {
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(tr("Oh, no!")), wxOK | wxICON_INFORMATION);
}

}  // namespace

void install_waiting() {
    if (wxTheApp) wxTheApp->Bind(wxEVT_IDLE, on_idle);
    install_frontend({wait_in_window, error_box, wake_window_thread});
}

void end_waiting() {
    stop_clients();
    install_frontend({});
    if (wxTheApp) wxTheApp->Unbind(wxEVT_IDLE, on_idle);
}

}  // namespace scorvane
