"""Today's matches and a team's matches through AT-SPI, as a screen reader
reads them: the program is taken deep (a competition's table list, a row
down), Ctrl+T opens Today's matches over it; a match, its home team, Ctrl+M
to the team's matches and every Back in turn; a day move; Back to the deep
screen with its row still selected. The rows expected are worked out from the
stand-in's own answers to the requests the screens make (the stand-in runs
with --today, so that the day has matches in every state).

Run inside session.sh with Debian's own python3 and the demo data:

    session.sh /usr/bin/python3 today.py --bin BUILD/bin --data demo/data

Exit status 0 when every check passed."""
import datetime
import os
import sys
import time
from zoneinfo import ZoneInfo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import walk  # noqa: E402  (takes the same --bin, --data and --verbose)
from walk import Events, Lost, check, opts, wait_for  # noqa: E402
import expect  # noqa: E402
import road  # noqa: E402
from registry import find_application  # noqa: E402
from standin import Standin, start_program  # noqa: E402
from xdesk import find_window, xdotool  # noqa: E402

ZONE = walk.ZONE
COMPETITION = "PEL"   # the league whose matchday the stand-in moves onto today


class TodayRoad(road.Road):
    """The road: deep into a competition, Today's matches over it, and back.
    `service` answers requests as the program's service does (the stand-in)."""

    def __init__(self, docs, service, today):
        def day_of(day):
            return expect.day_matches(service.get(expect.day_path(day, ZONE)), day, ZONE)

        self.docs, self.zone = docs, ZONE
        self.steps, self.stack = [], []
        self._start()
        comp = docs.get(f"competitions/{COMPETITION}")
        entry = next(c for c in docs.get("competitions")["competitions"] if c["code"] == COMPETITION)
        self._open(entry["name"], "season list", expect.season_list(comp))
        season = comp["seasons"][0]
        year = expect.season_year(season)
        self._open(expect.season_row(season), "menu", expect.menu(comp))
        standings = docs.get(f"competitions/{comp['id']}/standings/?season={year}")
        self._open(expect._("Table."), "group list", expect.group_list(standings))
        self._move_to(1)   # the deep screen's row, which Back must bring back

        matches = day_of(today)
        if not check("the stand-in has matches today", bool(matches)):
            raise SystemExit(1)
        first = expect.first_day_row(matches)
        self._jump("ctrl+t", "today's matches", expect.day_list(matches, today, today, ZONE), first)
        # A match whose home team the service knows for the match's season.
        pick = next((i for i, m in enumerate(matches) if i + 2 >= first and service.has(
            f"teams/{m['homeTeam']['id']}/?season={expect.season_year(m['season'])}")), None)
        if not check("a match of today has a home team with a document", pick is not None):
            raise SystemExit(1)
        match = matches[pick]
        team_doc = service.get(f"teams/{match['homeTeam']['id']}/?season={expect.season_year(match['season'])}")
        self._open(self.stack[-1][1].rows[pick + 2], "match details", expect.match_details(match, ZONE))
        self._open(expect._("Home Team: ") + match["homeTeam"]["name"], "team", expect.team(team_doc))
        # From Today's matches a team's matches are those of the service's current season.
        answer = service.get(f"teams/{match['homeTeam']['id']}/matches")
        self._jump("ctrl+m", "team's matches", expect.team_matches(answer, team_doc, ZONE),
                   expect.first_team_row(answer["matches"]))
        self._back()   # the team
        self._back()   # the match details
        self._back()   # today's matches, the match still selected

        tomorrow = today + datetime.timedelta(days=1)
        self._move_to(1)
        self.stack[-1][1:] = [expect.day_list(day_of(tomorrow), tomorrow, today, ZONE), 1]
        self.steps.append(road.Step("Return", road.REBUILT, self.stack[-1][1], 1, "the next day",
                                    len(self.stack) - 1))
        self._back()   # the group list, its row still selected
        self._back()   # the menu
        self._back()   # the season list
        self._back()   # the competition list
        self._exit()

    def _jump(self, key, label, screen, row):
        """A screen opened by a key from whatever screen is in front, its row `row` selected."""
        self.stack.append([label, screen, row])
        self.steps.append(road.Step(key, road.FORWARD, screen, row, label, len(self.stack) - 1))


def shown(label):
    """A menu's or item's name as a screen reader finds it: its label in the
    language in use, without the access key's marker."""
    return expect._(label).replace("&", "")


MENUS = {shown("&File"): [shown("&Settings…"), shown("E&xit")],
         shown("&Go"): [shown("&Today's matches"), shown("Team's &matches"), shown("F&ollow"), shown("&Followed"),
                        shown("Top &scorers"), shown("Ea&rlier meetings"), shown("Match &events")],
         shown("&Help"): [shown("&Keys"), shown("&About Scorvane")]}
KEYS = {shown("&Today's matches"): "<Primary>t", shown("F&ollow"): "<Primary>f", shown("&Followed"): "<Primary>l",
        shown("&Keys"): "F1", shown("Top &scorers"): "<Primary>s", shown("Ea&rlier meetings"): "<Primary>r",
        shown("Match &events"): "<Primary>e"}
# Disabled where the walk checks the menu bar, on the competition list: no
# team, no match and no season is in front.
DISABLED = {shown("Team's &matches"), shown("F&ollow"), shown("Top &scorers"), shown("Ea&rlier meetings"),
            shown("Match &events")}


def menu_items(app):
    """The menu bar (or None) and its menus' items by menu title, as a screen reader finds them."""
    def find(acc, wanted):
        for child in acc:
            if child is None:
                continue
            if child.getRole() == wanted:
                return child
            found = find(child, wanted)
            if found is not None:
                return found
        return None
    bar = find(app, walk.pyatspi.ROLE_MENU_BAR)
    menus = {m.name: [i for i in m if i is not None] for m in bar or []
             if m is not None and m.getRole() == walk.pyatspi.ROLE_MENU}
    return bar, menus


def enabled(item):
    return item.getState().contains(walk.pyatspi.STATE_SENSITIVE)


def check_menu_bar(app):
    """The menu bar as a screen reader finds it: named, its menus and items
    by their names, an item's key given as its accelerator; "Team's
    matches", "Follow" and the commands on a season or a match disabled,
    since no team, match or season is in front."""
    bar, menus = menu_items(app)
    if not check("the window has a menu bar", bar is not None):
        return
    check("the menu bar's name", bar.name == expect._("Scorvane menu"), repr(bar.name))
    check("the menus", list(menus) == list(MENUS), repr(list(menus)))
    for title, items in MENUS.items():
        seen = menus.get(title, [])
        check(f"the {title} menu's items", [i.name for i in seen] == items, repr([i.name for i in seen]))
        for item in seen:
            if item.name in KEYS:
                binding = item.queryAction().getKeyBinding(0)
                check(f"{item.name}: its key", binding.split(";")[-1] == KEYS[item.name], repr(binding))
            check(f"{item.name}: enabled only where it works", enabled(item) == (item.name not in DISABLED))


def check_team_item(app):
    """On a team screen "Team's matches" is enabled, with its key."""
    item = next((i for i in menu_items(app)[1].get(shown("&Go"), []) if i.name == shown("Team's &matches")), None)
    if check("on the team screen: the Go menu has Team's matches", item is not None):
        check("on the team screen: Team's matches is enabled", enabled(item))
        binding = item.queryAction().getKeyBinding(0)
        check("on the team screen: Team's matches has its key", binding.split(";")[-1] == "<Primary>m", repr(binding))


def main():
    started = time.time()
    os.environ["TZ"] = ZONE   # the stand-in's "today" is the program's
    docs = expect.Documents(opts.data)
    standin = Standin(opts.bin, opts.data, "--today")
    proc = None
    try:
        today = datetime.datetime.now(ZoneInfo(ZONE)).date()
        steps = TodayRoad(docs, standin, today).steps
        if datetime.datetime.now(ZoneInfo(ZONE)).date() != today:
            print("the day changed while the road was planned; run again")
            return 1
        events = Events()
        proc = start_program(opts.bin, standin, ZONE)
        window = find_window(expect.TITLE)
        wait_for(lambda: find_application(proc.pid) is not None)
        app = find_application(proc.pid)
        if check("the window appears", window is not None) and \
                check("the program shows on the accessibility bus", app is not None):
            xdotool("windowfocus", "--sync", str(window))
            check_menu_bar(app)
            for step in steps:
                if step.key == "ctrl+m":
                    step.before = lambda: check_team_item(app)
            try:
                out, err = walk.walk(proc, app, events, steps)
                check("no request failed on the road", "http" not in out, out)
            except Lost as where:
                check("the walk reaches its end", False, f"lost on the road at: {where}")
    finally:
        if proc is not None and proc.poll() is None:
            proc.kill()
            proc.wait()
        standin.stop()
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
