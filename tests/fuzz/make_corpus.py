#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: small documents cut from demo/data, one of
each kind of answer the program reads, with the awkward cases of DATA.md in
them. Run it again after demo/generate.py changed the data; the files under
corpus/regression-* are inputs the fuzzer once found and are kept as they are."""
import copy
import json
import pathlib

here = pathlib.Path(__file__).resolve().parent
data = here.parent.parent / "demo" / "data"
out = here / "corpus"


def load(relative):
    return json.loads((data / relative).read_text(encoding="utf-8"))


def write(name, doc, compact=True):
    text = json.dumps(doc, ensure_ascii=False, separators=(",", ":") if compact else None)
    (out / name).write_text(text, encoding="utf-8")


def matches_doc(relative, picks):
    doc = load(relative)
    doc["matches"] = [doc["matches"][i] for i in picks]
    doc["resultSet"]["count"] = len(picks)
    return doc


def standings_doc(relative, picks, rows):
    doc = load(relative)
    doc["standings"] = [copy.deepcopy(doc["standings"][i]) for i in picks]
    for entry in doc["standings"]:
        entry["table"] = [entry["table"][i] for i in rows if i < len(entry["table"])]
    return doc


def team_doc(relative, squad):
    doc = load(relative)
    doc["squad"] = [doc["squad"][i] for i in squad]
    doc["runningCompetitions"] = doc["runningCompetitions"][:1]
    return doc


out.mkdir(exist_ok=True)
for old in out.glob("seed-*"):
    old.unlink()

competitions = load("competitions.json")
competitions["competitions"] = [c for c in competitions["competitions"] if c["code"] in ("ESD", "FTR", "PEL")]
competitions["count"] = len(competitions["competitions"])
write("seed-competitions.json", competitions)
# Null winners, a null match day, partial dates; kept in the file's own spacing.
write("seed-competition-esd.json", load("competitions/ESD.json"), compact=False)
write("seed-competition-ftr.json", load("competitions/FTR.json"))
# A null position in the total table, HOME twice, an empty AWAY table.
write("seed-standings-esd.json", standings_doc("competitions/2016/standings/season=2020.json", [0, 3, 4], [0, 11]))
write("seed-standings-cec.json", standings_doc("competitions/2001/standings/season=2023.json", [0, 1], [0, 1]))
# Null score and null half-time values; null referees and a nameless referee;
# one referee twice; null stage and a group name.
write("seed-matches-pel-a.json", matches_doc("competitions/2021/matches/season=2022.json", [3, 10, 20]))
write("seed-matches-pel-b.json", matches_doc("competitions/2021/matches/season=2022.json", [50, 70]))
write("seed-matches-pel-c.json", matches_doc("competitions/2021/matches/season=2022.json", [80, 90]))
# Knock-out matches with all-null teams on one side.
write("seed-matches-cec.json", matches_doc("competitions/2001/matches/season=2023.json", [112, 113]))
# Extra time and a penalty shoot-out.
write("seed-matches-esd.json", matches_doc("competitions/2016/matches/season=2020.json", [66, 67]))
# A coach without a name; players without a position or with a null one.
write("seed-team-1081.json", team_doc("teams/1081/season=2020.json", [0, 1]))
write("seed-team-1102.json", team_doc("teams/1102/season=2020.json", [1, 2]))
write("seed-team-1076.json", team_doc("teams/1076/season=2020.json", [0]))
write("seed-person.json", load("teams/1117/season=2020.json")["squad"][5])
# A day's matches across competitions, as the matches by date come: one being
# played, one at half time, a shoot-out under way (its goals in fullTime), one
# postponed, one to come, and a knock-out match of teams not yet known.
day = matches_doc("competitions/2021/matches/season=2023.json", [110, 111, 112, 113, 114])
day["matches"].append(load("competitions/2001/matches/season=2023.json")["matches"][112])
day["filters"] = {"dateFrom": "2023-11-10", "dateTo": "2023-11-11", "permission": "TIER_ONE"}
states = [
    ("IN_PLAY", {"winner": "HOME_TEAM", "duration": "REGULAR", "fullTime": {"home": 1, "away": 0},
                 "halfTime": {"home": None, "away": None}}),
    ("PAUSED", {"winner": "DRAW", "duration": "REGULAR", "fullTime": {"home": 1, "away": 1},
                "halfTime": {"home": 1, "away": 1}}),
    ("PENALTY_SHOOTOUT", {"winner": None, "duration": "PENALTY_SHOOTOUT", "fullTime": {"home": 4, "away": 3},
                          "halfTime": {"home": 0, "away": 1}, "penalties": {"home": 2, "away": 1}}),
    ("POSTPONED", None),
    ("TIMED", {"winner": None, "duration": "REGULAR", "fullTime": {"home": None, "away": None},
               "halfTime": {"home": None, "away": None}}),
]
for match, (status, score) in zip(day["matches"], states):
    match["status"] = status
    match["score"] = score
write("seed-day-matches.json", day)
# The stand-in's error answer.
write("seed-error.json", {"message": "The resource you are looking for does not exist.", "errorCode": 404})
