#include "shell/commands.hpp"
#include "format/words.hpp"

#include <map>

namespace scorvane {

const std::vector<Command>& command_table() {
    static const std::vector<Command> table{
        // The keys of every list.
        {"", Menu::none, "", "", "Up, Down", N_("Up and Down arrows: the row above or below.")},
        {"", Menu::none, "", "", "Home, End", N_("Home and End: the first or the last row.")},
        {"", Menu::none, "", "", "Page Up, Page Down", N_("Page Up and Page Down: a page of rows up or down.")},
        {"", Menu::none, "", "", "Letters", N_("Letters: the next row that begins with them.")},
        {"", Menu::none, "", "", "Enter", N_("Enter: opens the selected row.")},
        {"", Menu::none, "", "", "Escape, Backspace, Alt+Left", N_("Escape, Backspace or Alt+Left: back to the screen before.")},
        {"", Menu::none, "", "", "F5", N_("F5: fetches the screen's data again.")},
        {"", Menu::none, "", "", "Ctrl+C, Ctrl+Insert", N_("Ctrl+C or Ctrl+Insert: copies the selected row.")},
        // The menu bar.
        {"settings", Menu::file, N_("&Settings…"), "", "", ""},
        {"exit", Menu::file, N_("E&xit"), "", "", ""},
        {"today", Menu::go, N_("&Today's matches"), "Ctrl+T", "Ctrl+T", N_("Ctrl+T: today's matches.")},
        {"team-matches", Menu::go, N_("Team's &matches"), "Ctrl+M", "Ctrl+M", N_("Ctrl+M: the matches of the team on the screen.")},
        {"follow", Menu::go, N_("F&ollow"), "Ctrl+F", "Ctrl+F", N_("Ctrl+F: follows the team or match on the screen, or no longer.")},
        {"followed", Menu::go, N_("&Followed"), "Ctrl+L", "Ctrl+L", N_("Ctrl+L: the teams and matches you follow.")},
        {"scorers", Menu::go, N_("Top &scorers"), "Ctrl+S", "Ctrl+S", N_("Ctrl+S: the top scorers of the competition's season.")},
        {"meetings", Menu::go, N_("Ea&rlier meetings"), "Ctrl+R", "Ctrl+R", N_("Ctrl+R: the earlier meetings of the match's two teams.")},
        {"events", Menu::go, N_("Match &events"), "Ctrl+E", "Ctrl+E", N_("Ctrl+E: the goals, cards, substitutions and line-ups of the match.")},
        {"", Menu::none, "", "", "Delete", N_("Delete: on the teams and matches you follow, no longer follows the selected one.")},
        {"", Menu::none, "", "", "F10, Alt", N_("F10 or Alt: the menu bar.")},
        {"keys", Menu::help, N_("&Keys"), "F1", "F1", N_("F1: these keys.")},
        {"about", Menu::help, N_("&About Scorvane"), "", "", ""},
    };
    return table;
}

const Command* find_command(const std::string& name) {
    for (const Command& c : command_table())
        if (!name.empty() && name == c.name) return &c;
    return nullptr;
}

namespace {
std::map<std::string, Action>& actions() {
    static std::map<std::string, Action> registered;
    return registered;
}
}  // namespace

Provides::Provides(const char* name, Action action) { actions()[name] = action; }

const Action* action_of(const std::string& name) {
    const auto found = actions().find(name);
    return found == actions().end() ? nullptr : &found->second;
}

std::vector<std::string> key_rows() {
    std::vector<std::string> rows;
    for (const Command& c : command_table())
        if (*c.keys_row) rows.push_back(tr(c.keys_row));
    return rows;
}

}  // namespace scorvane
