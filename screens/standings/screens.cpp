// The standings group list, the standings table and the position details.
#include "screens/standings/rows.hpp"
#include "format/words.hpp"
#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/mywin.hpp"

namespace scorvane {

void Mywin::table() {
    standings = request(standings_path(member(*comp, "id"), season));
    if (is_error(standings)) return;
    groups_screen();
}

void Mywin::groups_screen() {
    build_screen({cpanel, choices3, tr("Which table would you like?."), tr("Which table would you like?."),
                  group_rows(*standings), tr("Back."), &Mywin::managecomp2, tr("Which table would you like?."),
                  &Mywin::refresh_groups});
}

// F5 on the groups and on a table asks for the standings again; a failed
// request keeps the standings held, so the screen shown goes on working.
void Mywin::refresh_groups() {
    if (fetch_into(standings, standings_path(member(*comp, "id"), season))) groups_screen();
}

void Mywin::refresh_table() {
    Doc fresh = request(standings_path(member(*comp, "id"), season));
    if (is_error(fresh)) return;
    // The same table, found as its group row finds it; when the service no
    // longer has it, the groups it has now, as the table's "Back." shows them.
    const Json& entries = items(*standings, "standings");
    const std::string group =
        what >= 0 && static_cast<size_t>(what) < entries.size() ? group_row(entries[static_cast<size_t>(what)]) : "";
    standings = fresh;
    long k = find_group(*standings, group);
    if (k >= 0)
        viewtable(k);
    else
        groups_screen();
}

void Mywin::managecomp2(wxListEvent& event) {
    std::string text = event.GetText().utf8_string();
    if (text == tr("Back.")) {
        drop(cpanel);
        showpanel(coursespanel);
        focus(choices2);
        return;
    }
    // Nothing to search before the first standings arrived, or after a failed request.
    if (!standings || standings->is_string()) return;
    long k = find_group(*standings, text);
    if (k < 0) return;
    // The table takes the group list's place; the group list is never shown
    // again (the table's "Back." asks for the groups anew).
    drop(cpanel);
    viewtable(k);
}

void Mywin::viewtable(long chosen) {
    std::vector<std::string> rows = table_rows(table_of(*standings, chosen));
    what = chosen;
    build_screen({cpanel, choices3, tr("Table."), tr("Table."), std::move(rows), tr("Back."), &Mywin::viewpos, tr("Table."),
                  &Mywin::refresh_table});
}

void Mywin::viewpos(wxListEvent& event) {
    long i = event.GetIndex();
    if (i < 0) return;
    const Json& rows = table_of(*standings, what);
    if (static_cast<size_t>(i) >= rows.size()) {
        drop(cpanel);
        table();
        if (!cpanel) {
            // The groups could not be fetched again: back to the menu beneath.
            showpanel(coursespanel);
            focus(choices2);
        }
        return;
    }
    what2 = i;
    const Json& element = rows[static_cast<size_t>(i)];
    std::vector<std::string> figures = position_rows(element);
    if (wxPanel* p = cpanel.get()) p->Hide();
    details_screen(std::move(figures), nullptr);
}

}  // namespace scorvane
