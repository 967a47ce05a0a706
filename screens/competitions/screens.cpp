// The competition list, season list, competition menu and information screens.
#include <cstdio>

#include "screens/competitions/rows.hpp"
#include "format/words.hpp"
#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/mywin.hpp"

namespace scorvane {

// The qualified scorvane::competitions is the decoded document; the plain name is this window's
// own member, handed to build_screen.
void Mywin::setup_main() {
    build_screen({panel, competitions, tr("Competition list."), tr("Competition list."),
                  competition_rows(*scorvane::competitions), tr("Exit."), &Mywin::opencompetition, tr("Competition List.")});
}

void Mywin::opencompetition(wxListEvent& event) {
    const Json& list = items(*scorvane::competitions, "competitions");
    long index = event.GetIndex();
    if (index < 0) return;
    // Rows and list share their indexes: with 3 competitions, 0 to 2 open one and 3 is the Exit
    // row.
    if (static_cast<size_t>(index) >= list.size()) {
        endit(0);
        return;
    }
    Doc result = request(competition_path_of(list[static_cast<size_t>(index)]));
    // Returning before comp is assigned keeps the previous competition and leaves the list on
    // screen.
    if (is_error(result)) return;
    comp = result;
    if (wxPanel* p = panel.get()) p->Hide();
    highlight_season();
}

// Builds the season list from comp alone, so it serves both a first opening and a refresh, and
// prints the members line each time.
void Mywin::highlight_season() {
    std::string line = members_line(*comp) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    build_screen({seasonpanel, seasons, tr("Choose a season."), tr("Seasons."), season_rows(*comp), tr("Back."), &Mywin::preshow,
                  tr("Seasons."), &Mywin::refresh_seasons});
}

void Mywin::refresh_seasons() {
    // The path comes from the competition already held; the screen is rebuilt only when fetch_into
    // reports success.
    if (fetch_into(comp, competition_path_of(*comp))) highlight_season();
}

void Mywin::preshow(wxListEvent& event) {
    const Json& list = items(*comp, "seasons");
    long index = event.GetIndex();
    if (index < 0) return;
    if (static_cast<size_t>(index) >= list.size()) {
        // Back drops the season list and shows the competition panel, which opencompetition had
        // only hidden.
        drop(seasonpanel);
        showpanel(panel);
        focus(competitions);
        return;
    }
    // Only the year is kept, not the index, so info() finds the season again by its start date.
    season = season_year(list[static_cast<size_t>(index)]);
    courseshow();
}

void Mywin::courseshow(int) {
    // Hidden, not dropped, because Back in managecomp shows this panel again.
    if (wxPanel* p = seasonpanel.get()) p->Hide();
    std::string name = text_form(member(*comp, "name"));
    build_screen({coursespanel, choices2, name, name, menu_rows(), tr("Back."), &Mywin::managecomp, name});
}

void Mywin::managecomp(wxListEvent& event) {
    // The choice is recognised by its row text, not its index, so these strings must match
    // menu_rows exactly, down to "Matches" having no full stop. Any other text counts as Back.
    std::string text = event.GetText().utf8_string();
    if (text == tr("Information.")) {
        info();
    } else if (text == tr("Table.")) {
        table();
    } else if (text == tr("Matches")) {
        Vmatches();
    } else {
        drop(coursespanel);
        showpanel(seasonpanel);
        focus(seasons);
    }
}

void Mywin::info() {
    build_screen({cpanel, choices3, tr("Information."), tr("Information."), info_rows(*comp, season), tr("Back."),
                  &Mywin::managecomp2, tr("Information.")});
}

}  // namespace scorvane
