"""What each screen should show, worked out from the service's documents alone.

Each function takes decoded JSON documents and gives the screen's caption,
column heading, accessible list name and row texts, in order. Nothing here
asks the program: the texts follow the row formulas of the screens, written
once more in Python, so that a fault in the program's own formatting shows up
as a difference."""
import datetime
import json
import os
from zoneinfo import ZoneInfo

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
TITLE = "Scorvane. By Tellurim"


class Screen:
    def __init__(self, caption, heading, name, rows, trailing="Back."):
        self.caption = caption
        self.heading = heading
        self.name = name
        self.rows = list(rows) + [trailing]

    def index(self, text):
        return self.rows.index(text)


def text_form(value):
    """A number in decimal, null as "None", a text unchanged."""
    if value is None:
        return "None"
    if isinstance(value, bool):
        raise TypeError("no text form for a boolean")
    return str(value)


def ordinal(n):
    suffix = {1: "st", 21: "st", 31: "st", 2: "nd", 22: "nd", 3: "rd", 23: "rd"}.get(n, "th")
    return f"{n}{suffix}"


def nice_date(text):
    parts = text.split("-")
    while len(parts) < 3:
        parts.append("01")
    day = datetime.date(int(parts[0]), int(parts[1]), int(parts[2]))
    return f"{MONTHS[day.month - 1]} {ordinal(day.day)}, {day.year}"


def nice_date2(text, zone):
    instant = datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
    local = instant.astimezone(ZoneInfo(zone))
    return f"{MONTHS[local.month - 1]} {ordinal(local.day)}, {local.year} at {local.hour:02d}:{local.minute:02d} {zone} time."


class Documents:
    """Reads the stand-in's documents the way it serves them: a request path
    (and its query) names one JSON file of the data folder."""

    def __init__(self, folder):
        self.folder = folder

    def file(self, path):
        base, _, query = path.partition("?")
        return os.path.join(self.folder, base.rstrip("/") + ("/" + query if query else "") + ".json")

    def get(self, path):
        with open(self.file(path), encoding="utf-8") as f:
            return json.load(f)

    def has(self, path):
        return os.path.isfile(self.file(path))

    def put(self, path, doc):
        """Replaces a document; the stand-in reads its files anew for every request."""
        with open(self.file(path) + ".new", "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)
        os.replace(self.file(path) + ".new", self.file(path))


# One function per screen.

def competition_list(competitions):
    return Screen("Competition list.", "Competition list.", "Competition List.",
                  [c["name"] for c in competitions["competitions"]], trailing="Exit.")


def season_row(season):
    text = f"{nice_date(season['startDate'])} until {nice_date(season['endDate'])}. Day {text_form(season['currentMatchday'])}"
    winner = season["winner"]
    if winner is not None and winner["name"] is not None:
        text += ". Winner: " + winner["name"]
    return text


def season_list(comp):
    return Screen("Choose a season.", "Seasons.", "Seasons.", [season_row(s) for s in comp["seasons"]])


def season_year(season):
    return season["startDate"].split("-")[0]


def menu(comp):
    return Screen(comp["name"], comp["name"], comp["name"], ["Information.", "Table.", "Matches"])


def information(comp, year):
    rows = [f"Country: {comp['area']['name']}", f"Competition: {comp['name']}", f"type: {comp['type']}"]
    if "plan" in comp:
        rows.append("Plan: " + comp["plan"].lower().replace("_", " "))
    shown = comp["currentSeason"]
    for season in comp["seasons"]:
        if season["startDate"].startswith(year):
            shown = season
    rows += [f"Season start date: {nice_date(shown['startDate'])}",
             f"Season end date: {nice_date(shown['endDate'])}",
             f"Current match day: {text_form(shown['currentMatchday'])}"]
    if shown["winner"] is not None:
        rows.append("Winner: " + shown["winner"]["name"])
    return Screen("Information.", "Information.", "Information.", rows)


def group_row(entry):
    return f"{entry['type'].lower()} table for {text_form(entry['group'])}, {text_form(entry['stage'])}"


def group_list(standings):
    return Screen("Which table would you like?.", "Which table would you like?.", "Which table would you like?.",
                  [group_row(e) for e in standings["standings"]])


def table_row(element):
    return f"{text_form(element['position'])}: {element['team']['name']}"


def table(entry):
    return Screen("Table.", "Table.", "Table.", [table_row(e) for e in entry["table"]])


def position(element):
    labels = [("Position: ", "position"), ("Team: ", None), ("Games played: ", "playedGames"), ("Games won: ", "won"),
              ("Games Lost: ", "lost"), ("Games Drawn: ", "draw"), ("Points: ", "points"), ("Goals For: ", "goalsFor"),
              ("Goals Against: ", "goalsAgainst"), ("Goal Difference: ", "goalDifference")]
    rows = [label + (element["team"]["name"] if key is None else text_form(element[key])) for label, key in labels]
    return Screen("Information.", "Information.", "Information.", rows)


def shown_matches(matches):
    return [m for m in matches["matches"] if m["homeTeam"]["name"] is not None and m["awayTeam"]["name"] is not None]


def match_list(matches):
    return Screen("Matches.", "Matches.", "Matches.",
                  [f"{m['homeTeam']['name']} verses {m['awayTeam']['name']}" for m in shown_matches(matches)])


def referee_row(referee):
    if referee["nationality"] is None:
        return "Referee: " + referee["name"]
    return f"Referee: {referee['name']}, nationality: {referee['nationality']}"


def match_details(match, zone):
    home, away = match["homeTeam"]["name"], match["awayTeam"]["name"]
    rows = [f"Date: {nice_date2(match['utcDate'], zone)}", f"Stage: {text_form(match['stage'])}",
            f"Group: {text_form(match['group'])}"]
    if home is not None:
        rows.append("Home Team: " + home)
    if away is not None:
        rows.append("Away Team: " + away)
    if match["referees"] is not None:
        rows += [referee_row(r) for r in match["referees"] if r["name"] is not None]
    score = match["score"]
    if score is not None:
        if score["duration"] is not None:
            rows.append("Match duration: " + score["duration"])
        for label, part in (("Half time: ", "halfTime"), ("Full time: ", "fullTime")):
            value = score[part]
            if value is not None and value["home"] is not None:
                rows.append(f"{label}{home} {text_form(value['home'])}, {away} {text_form(value['away'])}")
        if score["winner"] == "HOME_TEAM":
            rows.append("Winners: " + home)
        if score["winner"] == "AWAY_TEAM":
            rows.append("Winners: " + away)
    return Screen("Information.", "Information.", "Information.", rows)


def team(doc):
    rows = [f"Founded: {text_form(doc['founded'])}", "Club colours: " + doc["clubColors"].replace("/", " ")]
    if doc["venue"] is not None:
        rows.append("Venue: " + doc["venue"])
    if doc["coach"] is not None and doc["coach"]["name"] is not None:
        rows.append("Coach: " + doc["coach"]["name"])
    rows += ["Player: " + p["name"] for p in doc["squad"]]
    return Screen(doc["name"], doc["name"], doc["name"], rows)


def person(record):
    rows = ["Name: " + record["name"]]
    if record.get("dateOfBirth") is not None:
        rows.append("Date of birth: " + nice_date(record["dateOfBirth"]))
    if record.get("nationality") is not None:
        rows.append("Nationality: " + record["nationality"])
    if "position" in record:
        rows.append("Position: " + record["position"])
    if "contract" in record:
        if record["contract"]["start"] is not None:
            rows.append("Contract started: " + nice_date(record["contract"]["start"]))
        if record["contract"]["until"] is not None:
            rows.append("Contract ends: " + nice_date(record["contract"]["until"]))
    return Screen("Member.", "Member.", "Person", rows)
