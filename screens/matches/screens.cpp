// The match list, the match details, and what the two details screens do.
#include <algorithm>

#include "screens/matches/rows.hpp"
#include "format/words.hpp"
#include "screens/standings/rows.hpp"
#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/mywin.hpp"

namespace scorvane {

void Mywin::Vmatches() {
    matches = request(matches_path(member(*comp, "id"), season));
    if (is_error(matches)) return;
    matches_screen();
}

void Mywin::matches_screen() {
    // The stored list keeps only the matches with a row, so rows and matches
    // correspond by position. Filtered where it lies: no match is copied.
    if (matches->is_object()) {
        Json& list = (*matches)["matches"];
        if (list.is_array())
            list.erase(std::remove_if(list.begin(), list.end(), [](const Json& m) { return !match_shown(m); }),
                       list.end());
        else
            list = Json::array();
    }
    std::vector<std::string> rows = match_rows(items(*matches, "matches"));
    build_screen({cpanel, choices3, tr("Matches."), tr("Matches."), std::move(rows), tr("Back."), &Mywin::viewmatch, tr("Matches."),
                  &Mywin::refresh_matches});
}

void Mywin::refresh_matches() {
    if (fetch_into(matches, matches_path(member(*comp, "id"), season))) matches_screen();
}

void Mywin::viewmatch(wxListEvent& event) {
    long i = event.GetIndex();
    if (i < 0) return;
    what = i;
    const Json& list = items(*matches, "matches");
    if (static_cast<size_t>(i) >= list.size()) {
        drop(cpanel);
        showpanel(coursespanel);
        focus(choices2);
        return;
    }
    Doc chosen = std::make_shared<Json>(list[static_cast<size_t>(i)]);
    std::vector<std::string> rows = match_detail_rows(*chosen);
    if (wxPanel* p = cpanel.get()) p->Hide();
    match = chosen;
    details_screen(std::move(rows), &Mywin::refresh_match);
}

// The level-4 details of a table position or of a match. Only a match's
// details fetch anything again on F5: a position's figures come with the table.
void Mywin::details_screen(std::vector<std::string> rows, Refetch refresh) {
    match_details_shown = refresh != nullptr;
    build_screen({cpanel2, choices4, tr("Information."), tr("Information."), std::move(rows), tr("Back."), &Mywin::viewinfo2,
                  tr("Information."), refresh});
}

// F5 on a match's details asks for the matches again and shows the same
// match (found by its id) as the service has it now. The match list beneath
// keeps the matches it was built from, so its rows still lead to their matches.
void Mywin::refresh_match() {
    if (!match) return;
    const Json id = member(*match, "id");
    if (is_null(id)) return;
    Doc fresh = request(matches_path(member(*comp, "id"), season));
    if (is_error(fresh)) return;
    if (const Json* candidate = find_match(*fresh, id); candidate && match_shown(*candidate)) {
        Doc chosen = std::make_shared<Json>(*candidate);
        std::vector<std::string> rows = match_detail_rows(*chosen);
        match = chosen;
        details_screen(std::move(rows), &Mywin::refresh_match);
    }
}

void Mywin::viewinfo2(wxListEvent& event) {
    std::string text = event.GetText().utf8_string();
    std::string kind = first_piece(text);
    if (kind == tr("Back.")) {
        back2(event);
    } else if (kind == first_piece(tr("Team: "))) {
        static const Json nothing;
        const Json& rows = table_of(standings ? *standings : nothing, what);
        if (what2 >= 0 && static_cast<size_t>(what2) < rows.size())
            view_team(member(member(rows[static_cast<size_t>(what2)], "team"), "id"));
    } else if (kind == first_piece(tr("Home Team: "))) {
        if (match) view_team(member(member(*match, "homeTeam"), "id"));
    } else if (kind == first_piece(tr("Away Team: "))) {
        if (match) view_team(member(member(*match, "awayTeam"), "id"));
    } else if (kind == first_piece(tr("Referee: "))) {
        if (!match) return;
        if (const Json* referee = find_referee(*match, text)) view_member(*referee, 2);
    }
}

void Mywin::back2(wxListEvent&) {
    // The details of a match opened from Today's matches or a team's
    // matches lie on a road of their own.
    if (!match_source.empty()) {
        nav.back();
        return;
    }
    drop(cpanel2);
    showpanel(cpanel);
    focus(choices3);
}

}  // namespace scorvane
