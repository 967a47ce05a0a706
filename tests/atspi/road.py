"""The road a keyboard user takes through the program, as a list of key presses,
each with what the screen should look like afterwards.

The road goes: competition list, the chosen competition's seasons, the menu,
"Information." and back; "Table.", a group, a team's position, its "Team: "
row, a player, and back up every level, the table's "Back." asking for the
groups anew; then "Matches", a match, a "Referee: " row, the referee, and
back down to "Exit.". The team, player, match and referee are picked from the
documents: a team that has a player without a position, that player, and a
match with a referee whose nationality is missing, where the data has them."""
import copy

import expect

# What a key press leads to.
START = "start"        # the first screen, right after the program started
MOVE = "move"          # the focus moves to another row of the same list
FORWARD = "forward"    # a new screen opens, row 0 focused and selected
BACK = "back"          # the screen below comes back, its activated row still selected
REBUILT = "rebuilt"    # the screen below is built anew (the table's "Back.")
EXIT = "exit"          # the program ends


def regrouped(standings):
    """The groups as the service might give them a little later: the last
    group moved to another stage."""
    fresh = copy.deepcopy(standings)
    fresh["standings"][-1]["stage"] = "RELEGATION_ROUND"
    return fresh


class Step:
    def __init__(self, key, kind, screen, row, label, level, shot=None):
        self.key = key          # the xdotool key name, None for START
        self.kind = kind
        self.screen = screen    # expect.Screen after the key, None for EXIT
        self.row = row          # the row then focused and selected
        self.label = label      # a short name of the screen, for messages
        self.level = level      # how many screens lie below this one
        self.shot = shot        # file name of the picture taken here (tour)
        self.before = None      # a function run just before the key is pressed


class Road:
    def __init__(self, docs, code, season_index, group_index, zone, refresh=None, whole=True):
        """refresh(standings), when given, returns a changed standings
        document, which is put in place just before the table's "Back." asks
        for the groups again. With whole=False the road is only the
        competition list at start and its "Exit."."""
        self.docs = docs
        self.zone = zone
        self.steps = []
        self.stack = []   # [label, screen, row] of every screen open, bottom first
        if whole:
            self._plan(code, season_index, group_index, refresh)
        else:
            self._start()
            self._exit()

    # Building blocks.

    def _move_to(self, target):
        label, screen, row = self.stack[-1]
        last = len(screen.rows) - 1
        if target == row:
            return
        if target == last:
            keys = [("End", last)]
        elif target == 0:
            keys = [("Home", 0)]
        elif target > row:
            keys = [("Down", r) for r in range(row + 1, target + 1)]
        else:
            keys = [("Up", r) for r in range(row - 1, target - 1, -1)]
        for key, r in keys:
            self.steps.append(Step(key, MOVE, screen, r, label, len(self.stack) - 1))
        self.stack[-1][2] = target

    def _open(self, row_text, label, screen, shot=None):
        self._move_to(self.stack[-1][1].index(row_text))
        self.stack.append([label, screen, 0])
        self.steps.append(Step("Return", FORWARD, screen, 0, label, len(self.stack) - 1, shot=shot))

    def _back(self, by_row=None, rebuilt=None, key="Return"):
        """Leaves the top screen by its "Back." row (or by the row given), or
        by a key that does what "Back." does (Escape), wherever the focus is."""
        top = self.stack[-1][1]
        if key == "Return":
            self._move_to(top.index(expect._("Back.")) if by_row is None else by_row)
        self.stack.pop()
        if rebuilt is not None:
            label, screen = rebuilt
            self.stack[-1] = [label, screen, 0]
            step = Step(key, REBUILT, screen, 0, label, len(self.stack) - 1)
        else:
            label, screen, row = self.stack[-1]
            step = Step(key, BACK, screen, row, label, len(self.stack) - 1)
        self.steps.append(step)
        return step

    # The road.

    def _start(self):
        first = expect.competition_list(self.docs.get("competitions"))
        self.stack.append(["competition list", first, 0])
        self.steps.append(Step(None, START, first, 0, "competition list", 0, shot="01-competitions.png"))

    def _exit(self):
        """From the competition list: onto its last row, "Exit.", and press it."""
        self._move_to(len(self.stack[0][1].rows) - 1)
        self.steps.append(Step("Return", EXIT, None, None, "exit", 0))

    def _plan(self, code, season_index, group_index, refresh):
        docs = self.docs
        competitions = docs.get("competitions")
        self._start()

        names = [c["code"] for c in competitions["competitions"]]
        entry = competitions["competitions"][names.index(code)]
        comp = docs.get(f"competitions/{code}")
        self._open(entry["name"], "season list", expect.season_list(comp), shot="02-seasons.png")
        season = comp["seasons"][season_index]
        year = expect.season_year(season)
        menu = expect.menu(comp)
        self._open(expect.season_row(season), "menu", menu, shot="03-menu.png")

        self._open(expect._("Information."), "competition information", expect.information(comp, year),
                   shot="04-information.png")
        self._back(key="Escape")   # Escape on the first row does what "Back." does

        standings_path = f"competitions/{comp['id']}/standings/?season={year}"
        standings = docs.get(standings_path)
        self._open(expect._("Table."), "group list", expect.group_list(standings), shot="05-groups.png")
        group = standings["standings"][group_index]
        self._open(expect.group_row(group), "table", expect.table(group), shot="06-table.png")

        element, team_doc = self._pick_team(group["table"], year)
        self._open(expect.table_row(element), "position details", expect.position(element), shot="07-position.png")
        self._open(expect._("Team: ") + element["team"]["name"], "team", expect.team(team_doc), shot="08-team.png")
        player = next((p for p in team_doc["squad"] if "position" not in p), team_doc["squad"][0])
        self._open(expect._("Player: ") + player["name"], "player", expect.person(player), shot="09-player.png")
        self._back()   # the team
        self._back()   # the position details
        self._back()   # the table
        # The table's "Back." asks for the groups again and builds a new list,
        # from the document as it is by then.
        if refresh is not None:
            fresh = refresh(standings)
            step = self._back(rebuilt=("group list, asked anew", expect.group_list(fresh)))
            step.before = lambda: docs.put(standings_path, fresh)
        else:
            self._back(rebuilt=("group list, asked anew", expect.group_list(standings)))
        self._back()   # the menu

        matches = docs.get(f"competitions/{comp['id']}/matches/?season={year}")
        self._open(expect._("Matches"), "match list", expect.match_list(matches), shot="10-matches.png")
        match, referee = self._pick_match(matches)
        self._open(self.stack[-1][1].rows[expect.shown_matches(matches).index(match)], "match details",
                   expect.match_details(match, self.zone), shot="11-match.png")
        self._open(expect.referee_row(referee), "referee", expect.person(referee), shot="12-referee.png")
        self._back(by_row=0)   # every row of the person screen returns; here the name row
        self._back(key="Escape")   # the match list, from the match's first row
        self._back()   # the menu
        self._back()   # the season list
        self._back()   # the competition list
        self._exit()

    def _pick_team(self, elements, year):
        with_file = [(e, self.docs.get(f"teams/{e['team']['id']}/?season={year}")) for e in elements
                     if self.docs.has(f"teams/{e['team']['id']}/?season={year}")]
        if not with_file:
            raise SystemExit("the chosen table has no team whose team document is in the data")
        for e, doc in with_file:
            if any("position" not in p for p in doc["squad"]):
                return e, doc
        return with_file[0]

    def _pick_match(self, matches):
        shown = expect.shown_matches(matches)
        for m in shown:
            for r in m["referees"] or []:
                if r["name"] is not None and r["nationality"] is None:
                    return m, r
        for m in shown:
            for r in m["referees"] or []:
                if r["name"] is not None:
                    return m, r
        raise SystemExit("no match of the season has a named referee")
