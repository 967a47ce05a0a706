// A window that is already active when the accessibility bridge starts to
// listen (the bridge adds its listeners only once the registry has answered
// it, a moment after start) is announced then: the window is activated
// again for assistive technology, then its focused control takes the focus.
// A list's active row is passed on only from the active window, so that a
// row told while the window is being shown cannot come before the window's
// own announcement. Here the test adds the listeners, as the bridge does,
// through ATK.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <atk/atk.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui_support.hpp"
#include "shell/atk_bridge.hpp"
#include "shell/screenlist.hpp"

using testing_support::pump;
using testing_support::wait_for;

namespace {

std::vector<std::string> heard;

gboolean on_activate(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
    const char* name = atk_object_get_name(ATK_OBJECT(g_value_get_object(&params[0])));
    heard.push_back(std::string("activated ") + (name ? name : ""));
    return TRUE;
}

gboolean on_state(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 3 || g_strcmp0(g_value_get_string(&params[1]), "focused") != 0) return TRUE;
    const char* name = atk_object_get_name(ATK_OBJECT(g_value_get_object(&params[0])));
    heard.push_back(std::string(g_value_get_boolean(&params[2]) ? "focus on " : "focus off ") + (name ? name : ""));
    return TRUE;
}

gboolean on_row(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 2 || !G_VALUE_HOLDS_POINTER(&params[1])) return TRUE;
    auto* row = static_cast<GObject*>(g_value_get_pointer(&params[1]));
    const char* name = ATK_IS_OBJECT(row) ? atk_object_get_name(ATK_OBJECT(row)) : nullptr;
    heard.push_back(std::string("row ") + (name ? name : ""));
    return TRUE;
}

// Listens as the bridge does once it has a screen reader to serve.
struct Listening {
    guint state = atk_add_global_event_listener(on_state, "Gtk:AtkObject:state-change");
    guint activate = atk_add_global_event_listener(on_activate, "Atk:AtkWindow:activate");
    guint row = atk_add_global_event_listener(on_row, "Gtk:AtkObject:active-descendant-changed");
    ~Listening() {
        atk_remove_global_event_listener(row);
        atk_remove_global_event_listener(activate);
        atk_remove_global_event_listener(state);
    }
};

// Everything the toolkit still has queued has happened.
void settle() {
    for (int i = 0; i < 20; ++i) {
        pump();
        wxMilliSleep(10);
    }
}

struct Window {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Announced window");
    ScreenList* list = nullptr;

    // Built as the program's window is: the list has the focus before the
    // window is shown.
    Window() {
        auto* panel = new wxPanel(frame);
        list = new ScreenList(panel, -1, wxLC_REPORT, "Screen Selection.");
        list->InsertColumn(0, "Rows.");
        list->SetRows({"First row.", "Back."});
        list->Focus(0);
        list->Select(0);
        list->SetName("Announced list.");
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(list, 1, wxEXPAND);
        panel->SetSizer(box);
        list->SetFocus();
        frame->Show();
        list->SetFocus();
        gtk_window_present(gtk());
    }
    ~Window() {
        frame->Destroy();
        settle();
    }
    GtkWindow* gtk() const { return GTK_WINDOW(frame->GetHandle()); }
};

}  // namespace

TEST(AnnounceShownEarly, AWindowActiveBeforeTheBridgeListensIsAnnouncedOnceItDoes) {
    announce_windows_shown_early();
    announce_windows_shown_early();  // a second call changes nothing
    Window window;
    ASSERT_TRUE(wait_for([&] { return gtk_window_has_toplevel_focus(window.gtk()); }))
        << "the window never became active";
    settle();

    heard.clear();
    {
        Listening listening;
        wait_for([] { return heard.size() >= 2; });
        settle();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"activated Announced window", "focus on Announced list."}));

    // The bridge listening anew (a screen reader started again) hears it anew.
    heard.clear();
    {
        Listening listening;
        wait_for([] { return heard.size() >= 2; });
        settle();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"activated Announced window", "focus on Announced list."}));
}

TEST(AnnounceShownEarly, NothingIsAnnouncedWhenNoWindowIsActive) {
    announce_windows_shown_early();
    {
        Window window;
        ASSERT_TRUE(wait_for([&] { return gtk_window_has_toplevel_focus(window.gtk()); }));
    }
    settle();
    heard.clear();
    {
        Listening listening;
        settle();
    }
    EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST(AnnounceShownEarly, OtherListenersAnnounceNothing) {
    announce_windows_shown_early();
    Window window;
    ASSERT_TRUE(wait_for([&] { return gtk_window_has_toplevel_focus(window.gtk()); }));
    settle();
    heard.clear();
    {
        guint state = atk_add_global_event_listener(on_state, "Gtk:AtkObject:state-change");
        settle();
        atk_remove_global_event_listener(state);
    }
    EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST(AnnounceShownEarly, AListTellsOfItsRowOnlyFromTheActiveWindow) {
    announce_windows_shown_early();
    heard.clear();
    Listening listening;  // a screen reader listens already when the window is shown
    Window window;
    ASSERT_TRUE(wait_for([&] { return gtk_window_has_toplevel_focus(window.gtk()); }));
    settle();
    // The window, then its list; no row from before the window was active.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "activated Announced window");
    const auto list_focused = std::find(heard.begin(), heard.end(), "focus on Announced list.");
    EXPECT_NE(list_focused, heard.end());
    EXPECT_EQ(std::find(heard.begin(), list_focused, "row First row."), list_focused) << "a row came first";

    // In the active window, a move to another row is told.
    heard.clear();
    gboolean moved = FALSE;  // what the Down key does
    g_signal_emit_by_name(window.list->GtkGetTreeView(), "move-cursor", GTK_MOVEMENT_DISPLAY_LINES, 1, &moved);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(wait_for([] { return std::find(heard.begin(), heard.end(), "row Back.") != heard.end(); }))
        << testing::PrintToString(heard);
}
