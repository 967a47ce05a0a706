#pragma once
// The fixture of the in-process GUI tests, written once for all of them:
// message boxes answered at once, the event loop run until what was queued
// has happened, what the user sees of the window's screens, and the program's
// window started against a stand-in, with the user's moves in it.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/mywin.hpp"
#include "support.hpp"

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

// Runs the event loop `rounds` times over, so that what one round queues
// happens in the next.
inline void pump(int rounds = 4) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// Runs the event loop until `condition` holds or `limit` has passed; whether it holds.
template <class Condition>
bool wait_for(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        pump();
        wxMilliSleep(10);
    }
    return condition();
}

// --- What the user has of a screen ----------------------------------------

// The index of the first row with this text, or -1.
template <class List>
long find_row(List* list, const std::string& text) {
    for (long i = 0; i < list->GetRowCount(); ++i)
        if (list->GetRowText(i).utf8_string() == text) return i;
    return -1;
}

inline std::vector<std::string> rows_of(ScreenList* list) {
    std::vector<std::string> rows;
    for (long i = 0; i < list->GetRowCount(); ++i) rows.push_back(list->GetRowText(i).utf8_string());
    return rows;
}

// The first child of `parent` that is a `Child`, or nullptr.
template <class Child>
Child* first_child(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren())
        if (auto* found = dynamic_cast<Child*>(child)) return found;
    return nullptr;
}

// A screen panel's caption, the one label beside its list.
inline wxStaticText* caption_label(wxWindow* panel) { return first_child<wxStaticText>(panel); }

inline std::string caption_of(wxWindow* panel) {
    wxStaticText* label = caption_label(panel);
    return label ? label->GetLabel().utf8_string() : "(no caption)";
}

// A screen panel's list.
inline ScreenList* list_of(wxWindow* panel) { return first_child<ScreenList>(panel); }

inline bool has_keyboard_focus(ScreenList* list) {
    return list && gtk_widget_is_focus(list->GtkGetTreeView());
}

// The list that has the keyboard focus, where a key press goes, or nullptr.
inline ScreenList* focused_list(scorvane::Mywin* win) {
    for (wxWindow* child : win->GetChildren())
        if (auto* panel = dynamic_cast<wxPanel*>(child); panel && has_keyboard_focus(list_of(panel)))
            return list_of(panel);
    return nullptr;
}

// The screens' panels. The one a back move left last waits, hidden and
// disabled, for the next back move to destroy it: it is no part of what the
// user has, and is not counted.
inline std::vector<wxPanel*> screen_panels(scorvane::Mywin* win) {
    std::vector<wxPanel*> panels;
    for (wxWindow* child : win->GetChildren())
        if (auto* panel = dynamic_cast<wxPanel*>(child)) {
            if (panel == win->dropped.get()) {
                EXPECT_FALSE(panel->IsShown()) << "the panel left by a back move is shown";
                EXPECT_FALSE(panel->IsEnabled()) << "the panel left by a back move takes input";
                continue;
            }
            panels.push_back(panel);
        }
    return panels;
}

// --- The program and its window -------------------------------------------

// The program's start against the service at `base_url` with `token`: the
// settings point there and the competition list is fetched. With the
// settings (support.hpp), the one place where the fixture asks the service
// client for something.
inline scorvane::Doc start_program(const std::string& base_url, const std::string& token) {
    use_service(base_url, token);
    scorvane::competitions = scorvane::request(scorvane::competitions_path());
    return scorvane::competitions;
}

// What the window's quit was called with: the last status (-1: none) and how often.
inline int exit_status = -1;
inline int exits = 0;
inline void record_exit(int status) {
    exit_status = status;
    ++exits;
}

// The program's window and the user's moves in it.
struct ProgramWindow {
    scorvane::Mywin* win = nullptr;

    void open() {
        exit_status = -1;
        exits = 0;
        win = new scorvane::Mywin(nullptr, "Scorvane. By Tellurim");
        win->quit = record_exit;
        pump();
    }
    void close() {
        if (win) win->Destroy();
        win = nullptr;
        pump();
    }

    long row_of(scorvane::ListRef& list, const std::string& text) {
        long row = find_row(list.get(), text);
        if (row >= 0) return row;
        ADD_FAILURE() << "no row " << text;
        return 0;
    }
    long row_starting(scorvane::ListRef& list, const std::string& start) {
        for (long i = 0; i < list->GetRowCount(); ++i)
            if (list->GetRowText(i).utf8_string().rfind(start, 0) == 0) return i;
        ADD_FAILURE() << "no row starting with " << start;
        return 0;
    }

    // The arrow keys: the cursor goes to the row, which selects it.
    void cursor(scorvane::ListRef& list, long row) {
        ASSERT_TRUE(list) << "no such list";
        list->Focus(row);
        list->Select(row);
    }
    // The cursor to the row, then Enter on that list.
    void activate(scorvane::ListRef& list, long row) {
        ASSERT_TRUE(list) << "no such list";
        ASSERT_LT(row, list->GetRowCount());
        cursor(list, row);
        list->ActivateRow(row);
        pump();
    }
    void activate(scorvane::ListRef& list, const std::string& text) { activate(list, row_of(list, text)); }
    void back(scorvane::ListRef& list) { activate(list, list->GetRowCount() - 1); }

    // Enter, on the list that has the keyboard focus, at its cursor.
    void enter() {
        ScreenList* target = focused_list(win);
        ASSERT_NE(target, nullptr) << "no list has the keyboard focus";
        target->ActivateRow(target->GetFocusedRow());
        pump();
    }
    // The cursor to the row, then Enter where the keyboard focus is.
    void choose(scorvane::ListRef& list, long row) {
        cursor(list, row);
        enter();
    }
    void choose(scorvane::ListRef& list, const std::string& text) { choose(list, row_of(list, text)); }

    // Competition list -> season list -> menu for the season starting in `year`.
    void open_menu(const std::string& competition, const std::string& year) {
        choose(win->competitions, competition);
        ASSERT_TRUE(win->seasons);
        const scorvane::Json& seasons = scorvane::items(*win->comp, "seasons");
        for (size_t i = 0; i < seasons.size(); ++i)
            if (seasons[i]["startDate"].get<std::string>().rfind(year, 0) == 0) {
                choose(win->seasons, static_cast<long>(i));
                ASSERT_TRUE(win->choices2);
                return;
            }
        FAIL() << "no season " << year;
    }

    // A current screen: shown, taking input, its row under the cursor and
    // selected, the keyboard focus in its list.
    void expect_on(scorvane::PanelRef& panel, scorvane::ListRef& list, long row) {
        ASSERT_TRUE(panel && list);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_TRUE(panel->IsEnabled());
        EXPECT_EQ(list->GetSelectedRow(), row);
        EXPECT_EQ(list->GetFocusedRow(), row);
        EXPECT_TRUE(has_keyboard_focus(list.get()));
    }

    // How many screens' panels there are, once what was queued has happened.
    int panels() {
        pump();
        return static_cast<int>(screen_panels(win).size());
    }
    int shown_panels() {
        int n = 0;
        for (wxPanel* panel : screen_panels(win)) n += panel->IsShown();
        return n;
    }
};

// A window open for as long as it lives.
struct Session : ProgramWindow {
    Session() { open(); }
    ~Session() { close(); }
};

// A test of the window: the program started against a stand-in and a fresh
// window; the service can be taken away and given back within the test.
class WindowTest : public testing::Test, public ProgramWindow {
protected:
    std::string good_baseurl;

    // For SetUp: the program started against the service at `base_url`, and its window.
    void start(const std::string& base_url, const std::string& token) {
        good_baseurl = base_url;
        ASSERT_TRUE(start_program(base_url, token)->is_object());
        open();
    }
    void TearDown() override {
        use_base_url(good_baseurl);
        close();
    }

    // Takes the service away, as a dropped network does.
    void break_network() { use_base_url("http://127.0.0.1:9/v4/"); }
    void mend_network() { use_base_url(good_baseurl); }
};

}  // namespace testing_support
