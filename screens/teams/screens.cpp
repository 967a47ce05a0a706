// The team screen and the person screen, laid over the screen that opened them.
#include "screens/teams/rows.hpp"
#include "format/words.hpp"
#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/mywin.hpp"

namespace scorvane {

void Mywin::view_team(const Json& id) {
    team = request(team_path(id, season));
    if (is_error(team)) return;
    team_screen();
}

void Mywin::team_screen() {
    std::string name = text_form(member(*team, "name"));
    build_screen({cpanel3, choices5, name, name, team_rows(*team), tr("Back."), &Mywin::vmember, name,
                  &Mywin::refresh_team});
}

void Mywin::refresh_team() {
    if (fetch_into(team, team_path(member(*team, "id"), season))) team_screen();
}

void Mywin::vmember(wxListEvent& event) {
    std::string text = event.GetText().utf8_string();
    std::string kind = first_piece(text);
    if (!team) return;
    if (kind == first_piece(tr("Player: "))) {
        if (const Json* player = find_player(*team, text)) view_member(*player, 1);
    } else if (kind == first_piece(tr("Coach: "))) {
        const Json& coach = member(*team, "coach");
        if (!is_null(coach)) view_member(coach, 1);
    } else if (text == tr("Back.")) {
        // The details screen was never hidden: only the focus moves back.
        drop(cpanel3);
        focus(choices4);
    }
}

void Mywin::view_member(const Json& person, int origin) {
    std::vector<std::string> rows = person_rows(person);
    num = origin;
    build_screen({cpanel4, choices6, tr("Member."), tr("Member."), std::move(rows), tr("Back."), &Mywin::leave, tr("Person")});
}

void Mywin::leave(wxListEvent&) {
    // A person opened by a jump (a scorer) has no screen beneath on its road.
    if (!cpanel2.get() && !cpanel3.get()) {
        nav.back();
        return;
    }
    drop(cpanel4);
    if (num == 1) {
        showpanel(cpanel3);
        focus(choices5);
    } else {
        showpanel(cpanel2);
        focus(choices4);
    }
}

}  // namespace scorvane
