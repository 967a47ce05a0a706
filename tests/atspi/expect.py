"""What each screen should show, worked out from the service's documents alone.

Each function takes decoded JSON documents and gives the screen's caption,
column heading, accessible list name and row texts, in order. Nothing here
asks the program: the texts follow the row formulas of the screens, written
once more in Python, so that a fault in the program's own formatting shows up
as a difference."""
import datetime
import gettext
import json
import os
import re
from zoneinfo import ZoneInfo

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
TITLE = "Scorvane. By Tellurim"

# The language the screens are expected in: English (the program's source)
# until use_language() names another.
_catalogue = None
_language = None


def use_language(language, localedir):
    """Expects the screens in `language`: the program's words from its
    catalogue in `localedir` (read here by Python's own gettext), the dates as
    ICU writes them for that language."""
    global _catalogue, _language, TITLE
    _catalogue = gettext.translation("scorvane", localedir=localedir, languages=[language]) if language else None
    _language = language
    TITLE = _("Scorvane. By Tellurim")


def _(text):
    return text if _catalogue is None else _catalogue.gettext(text)


def _in(context, text):
    """A text whose words depend on where it stands (the catalogue's msgctxt)."""
    return text if _catalogue is None else _catalogue.pgettext(context, text)


def fill(pattern, *pieces):
    """The pattern's places "%1$s", "%2$s" (or bare "%s", in order) filled with the pieces."""
    following = iter(range(len(pieces)))

    def piece(m):
        if m.group(0) == "%%":
            return "%"
        index = int(m.group(1)) - 1 if m.group(1) else next(following)
        return pieces[index] if index < len(pieces) else ""
    return re.sub(r"%%|%(?:([1-9])\$)?s", piece, pattern)


def _icu_day(day):
    """The day in words as ICU writes it in the language in use: day, month's name, year."""
    import icu  # only the walks in other languages need it
    locale = icu.Locale(f"{_language}@numbers=latn")
    pattern = icu.DateTimePatternGenerator.createInstance(locale).getBestPattern("dMMMMy")
    form = icu.SimpleDateFormat(pattern, locale)
    form.setTimeZone(icu.TimeZone.getGMT())
    noon = datetime.datetime(day.year, day.month, day.day, 12, tzinfo=datetime.timezone.utc)
    return form.format(noon.timestamp())  # PyICU counts the moment in seconds


class Screen:
    def __init__(self, caption, heading, name, rows, trailing=None):
        self.caption = caption
        self.heading = heading
        self.name = name
        self.rows = list(rows) + [_("Back.") if trailing is None else trailing]

    def index(self, text):
        return self.rows.index(text)


def text_form(value):
    """A number in decimal, null as "None", a text unchanged."""
    if value is None:
        return _("None")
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
    if _language:
        return _icu_day(day)
    return f"{MONTHS[day.month - 1]} {ordinal(day.day)}, {day.year}"


def nice_date2(text, zone):
    instant = datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
    local = instant.astimezone(ZoneInfo(zone))
    return fill(_("%1$s at %2$s %3$s time."), nice_date(local.date().isoformat()), f"{local.hour:02d}:{local.minute:02d}",
                zone)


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
    return Screen(_("Competition list."), _("Competition list."), _("Competition List."),
                  [c["name"] for c in competitions["competitions"]], trailing=_("Exit."))


def season_row(season):
    text = season_span(season) + _(". Day ") + text_form(season['currentMatchday'])
    winner = season["winner"]
    if winner is not None and winner["name"] is not None:
        text += _(". Winner: ") + winner["name"]
    return text


def season_list(comp):
    return Screen(_("Choose a season."), _("Seasons."), _("Seasons."), [season_row(s) for s in comp["seasons"]],
                  trailing=_("Back."))


def season_year(season):
    return season["startDate"].split("-")[0]


def menu(comp):
    return Screen(comp["name"], comp["name"], comp["name"], [_("Information."), _("Table."), _("Matches")],
                  trailing=_("Back."))


def information(comp, year):
    rows = [_("Country: ") + comp['area']['name'], _("Competition: ") + comp['name'], _("type: ") + comp['type']]
    if "plan" in comp:
        rows.append(_("Plan: ") + comp["plan"].lower().replace("_", " "))
    shown = comp["currentSeason"]
    for season in comp["seasons"]:
        if season["startDate"].startswith(year):
            shown = season
    rows += [_("Season start date: ") + nice_date(shown['startDate']),
             _("Season end date: ") + nice_date(shown['endDate']),
             _("Current match day: ") + text_form(shown['currentMatchday'])]
    if shown["winner"] is not None:
        rows.append(_("Winner: ") + shown["winner"]["name"])
    return Screen(_("Information."), _("Information."), _("Information."), rows)


def group_row(entry):
    return fill(_("%1$s table for %2$s, %3$s"), entry['type'].lower(), text_form(entry['group']), text_form(entry['stage']))


def group_list(standings):
    ask = _("Which table would you like?.")
    return Screen(ask, ask, ask, [group_row(e) for e in standings["standings"]], trailing=_("Back."))


def table_row(element):
    return f"{text_form(element['position'])}: {element['team']['name']}"


def table(entry):
    return Screen(_("Table."), _("Table."), _("Table."), [table_row(e) for e in entry["table"]], trailing=_("Back."))


def position(element):
    labels = [("Position: ", "position"), ("Team: ", None), ("Games played: ", "playedGames"), ("Games won: ", "won"),
              ("Games Lost: ", "lost"), ("Games Drawn: ", "draw"), ("Points: ", "points"), ("Goals For: ", "goalsFor"),
              ("Goals Against: ", "goalsAgainst"), ("Goal Difference: ", "goalDifference")]
    rows = [_(label) + (element["team"]["name"] if key is None else text_form(element[key])) for label, key in labels]
    return Screen(_("Information."), _("Information."), _("Information."), rows, trailing=_("Back."))


def shown_matches(matches):
    return [m for m in matches["matches"] if m["homeTeam"]["name"] is not None and m["awayTeam"]["name"] is not None]


def match_list(matches):
    return Screen(_("Matches."), _("Matches."), _("Matches."),
                  [fill(_("%1$s verses %2$s"), m['homeTeam']['name'], m['awayTeam']['name']) for m in shown_matches(matches)])


def referee_row(referee):
    if referee["nationality"] is None:
        return _("Referee: ") + referee["name"]
    return _("Referee: ") + referee['name'] + _(", nationality: ") + referee['nationality']


def match_details(match, zone):
    home, away = match["homeTeam"]["name"], match["awayTeam"]["name"]
    rows = [_("Date: ") + nice_date2(match['utcDate'], zone), _("Stage: ") + text_form(match['stage']),
            _("Group: ") + text_form(match['group'])]
    if home is not None:
        rows.append(_("Home Team: ") + home)
    if away is not None:
        rows.append(_("Away Team: ") + away)
    if match["referees"] is not None:
        rows += [referee_row(r) for r in match["referees"] if r["name"] is not None]
    score = match["score"]
    if score is not None:
        if score["duration"] is not None:
            rows.append(_("Match duration: ") + score["duration"])
        playing = being_played(match)
        half = score["halfTime"]
        if half is not None and half["home"] is not None:
            rows.append(f"{_('Half time: ')}{home} {text_form(half['home'])}, {away} {text_form(half['away'])}")
        full = shown_score(score)
        if full is not None:
            label = _("Score so far: ") if playing else _("Full time: ")
            rows.append(f"{label}{home} {text_form(full[0])}, {away} {text_form(full[1])}")
        if shootout(score) is not None:
            rows.append(f"{_('Penalties: ')}{home} {shootout(score)[0]}, {away} {shootout(score)[1]}")
        if not playing and score["winner"] == "HOME_TEAM":
            rows.append(_("Winners: ") + home)
        if not playing and score["winner"] == "AWAY_TEAM":
            rows.append(_("Winners: ") + away)
    return Screen(_("Information."), _("Information."), _("Information."), rows, trailing=_("Back."))


def being_played(match):
    return match.get("status") in ("IN_PLAY", "PAUSED", "EXTRA_TIME", "PENALTY_SHOOTOUT")


def _goals(part):
    if not isinstance(part, dict) or part.get("home") is None:
        return None
    return part["home"], part["away"]


def shootout(score):
    """The shoot-out's goals of a match decided on penalties, or None."""
    if not isinstance(score, dict) or score.get("duration") != "PENALTY_SHOOTOUT":
        return None
    return _goals(score.get("penalties"))


def shown_score(score):
    """The score to show: the service counts a shoot-out's goals in fullTime,
    so those come off it."""
    full = _goals(score.get("fullTime")) if isinstance(score, dict) else None
    pens = shootout(score)
    if full is None or pens is None:
        return full
    return full[0] - pens[0], full[1] - pens[1]


# Today's matches and a team's matches.

TO_COME = ("SCHEDULED", "TIMED")


def local_kickoff(match, zone):
    instant = datetime.datetime.strptime(match["utcDate"], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
    return instant.astimezone(ZoneInfo(zone))


def utc_dates_of(day, zone):
    """The UTC dates ("YYYY-MM-DD") of the first and the last moment of the local day `day`."""
    start = datetime.datetime.combine(day, datetime.time(), ZoneInfo(zone))
    end = datetime.datetime.combine(day + datetime.timedelta(days=1), datetime.time(), ZoneInfo(zone))
    utc = datetime.timezone.utc
    return (start.astimezone(utc).date().isoformat(),
            (end.astimezone(utc) - datetime.timedelta(seconds=1)).date().isoformat())


def day_path(day, zone):
    """The request for the matches of the local day `day`."""
    first, last = utc_dates_of(day, zone)
    return f"matches?dateFrom={first}&dateTo={last}"


def day_caption(day, today):
    return _("Today's matches.") if day == today else fill(_("Matches on %s."), nice_date(day.isoformat()))


def _side(match, key):
    name = (match.get(key) or {}).get("name")
    return _("To be decided") if name is None else name


def _pairing(match, with_score):
    home, away = _side(match, "homeTeam"), _side(match, "awayTeam")
    goals = shown_score(match.get("score")) if with_score else None
    if goals is None:
        return fill(_("%1$s verses %2$s"), home, away)
    text = f"{home} {goals[0]}, {away} {goals[1]}"
    pens = shootout(match.get("score"))
    return text + (fill(_(", %1$s to %2$s on penalties"), str(pens[0]), str(pens[1])) if pens else "")


def _ending(match):
    name = (match.get("competition") or {}).get("name")
    return "." if name is None else ". " + name


def _state(match):
    status, duration = match.get("status"), (match.get("score") or {}).get("duration")
    if status == "IN_PLAY":
        return _({"EXTRA_TIME": "Extra time", "PENALTY_SHOOTOUT": "Penalties"}.get(duration, "In play"))
    if status == "FINISHED":
        return _({"EXTRA_TIME": "After extra time", "PENALTY_SHOOTOUT": "After penalties"}.get(duration, "Full time"))
    state = {"EXTRA_TIME": "Extra time", "PENALTY_SHOOTOUT": "Penalties", "PAUSED": "Half time",
             "POSTPONED": "Postponed", "SUSPENDED": "Suspended", "CANCELLED": "Cancelled",
             "AWARDED": "Awarded"}.get(status)
    return None if state is None else _(state)


def day_match_row(match, zone):
    state = _state(match)
    if state is not None:
        return f"{state}: {_pairing(match, True)}{_ending(match)}"
    kickoff = local_kickoff(match, zone)
    pairing = _pairing(match, match.get("status") not in TO_COME)
    return f"{kickoff.hour:02d}:{kickoff.minute:02d}: {pairing}{_ending(match)}"


def day_matches(answer, day, zone):
    """The matches of an answer for the day's UTC dates that kick off on the local day, by kick-off."""
    kept = [m for m in answer["matches"] if local_kickoff(m, zone).date() == day]
    return sorted(kept, key=lambda m: m["utcDate"])


def day_list(matches, day, today, zone):
    caption = day_caption(day, today)
    rows = [_("Earlier day."), _("Later day.")] + [day_match_row(m, zone) for m in matches]
    return Screen(caption, caption, caption, rows if matches else rows + [_("No matches on this day.")],
                  trailing=_("Back."))


def first_day_row(matches):
    for wanted in (being_played, lambda m: m.get("status") in TO_COME):
        for i, m in enumerate(matches):
            if wanted(m):
                return 2 + i
    return 2 if matches else 0


def team_match_row(match, zone):
    kickoff = local_kickoff(match, zone)
    day = nice_date(kickoff.date().isoformat())
    if match.get("status") in TO_COME:
        return (fill(_("%1$s at %2$s"), day, f"{kickoff.hour:02d}:{kickoff.minute:02d}") +
                f": {_pairing(match, False)}{_ending(match)}")
    if match.get("status") == "FINISHED":
        after = {"EXTRA_TIME": _(", after extra time"), "PENALTY_SHOOTOUT": _(", after penalties")}.get(
            (match.get("score") or {}).get("duration"), "")
        return f"{day}{after}: {_pairing(match, True)}{_ending(match)}"
    if _state(match) is None:
        return f"{day}: {_pairing(match, True)}{_ending(match)}"
    return f"{day}: {day_match_row(match, zone)}"


def team_matches(answer, team_doc, zone):
    matches = sorted(answer["matches"], key=lambda m: m["utcDate"])
    caption = team_doc['name'] + _(": matches.")
    rows = [team_match_row(m, zone) for m in matches] or [_("No matches in this season.")]
    return Screen(caption, caption, caption, rows)


def first_team_row(matches):
    matches = sorted(matches, key=lambda m: m["utcDate"])
    for i, m in enumerate(matches):
        if being_played(m) or m.get("status") in TO_COME or m.get("status") == "SUSPENDED":
            return i
    return max(len(matches) - 1, 0)


def team(doc):
    rows = [_("Founded: ") + text_form(doc['founded']), _("Club colours: ") + doc["clubColors"].replace("/", " ")]
    if doc["venue"] is not None:
        rows.append(_("Venue: ") + doc["venue"])
    if doc["coach"] is not None and doc["coach"]["name"] is not None:
        rows.append(_("Coach: ") + doc["coach"]["name"])
    rows += [_("Player: ") + p["name"] for p in doc["squad"]]
    return Screen(doc["name"], doc["name"], doc["name"], rows, trailing=_("Back."))


def person(record):
    rows = [_("Name: ") + record["name"]]
    if record.get("dateOfBirth") is not None:
        rows.append(_("Date of birth: ") + nice_date(record["dateOfBirth"]))
    if record.get("nationality") is not None:
        rows.append(_("Nationality: ") + record["nationality"])
    if "position" in record:
        rows.append(_in("a person's", "Position: ") + text_form(record["position"]))
    if "contract" in record:
        if record["contract"]["start"] is not None:
            rows.append(_("Contract started: ") + nice_date(record["contract"]["start"]))
        if record["contract"]["until"] is not None:
            rows.append(_("Contract ends: ") + nice_date(record["contract"]["until"]))
    return Screen(_("Member."), _("Member."), _("Person"), rows, trailing=_("Back."))


# Top scorers, earlier meetings and a match's events.

def scorer_as_person(player):
    """A scorer's player as the person screen shows him: the section
    ("Offence") where the position is null or missing."""
    person = dict(player)
    if person.get("position") is None and player.get("section") is not None:
        person["position"] = player["section"]
    return person


def _counted(value, one, many):
    """"1 goal", "19 goals"; None for a count the service does not tell."""
    if value is None:
        return None
    if isinstance(value, int) and not isinstance(value, bool) and value == 1:
        return f"1 {one}"
    return f"{text_form(value)} {many}"


def season_span(season, within=False):
    pattern = _in("within a sentence", "%1$s until %2$s") if within else _("%1$s until %2$s")
    return fill(pattern, nice_date(season['startDate']), nice_date(season['endDate']))


def scorers_caption(answer):
    name = (answer.get("competition") or {}).get("name")
    caption = "" if name is None else name
    if answer.get("season") is not None:
        caption += (", " + season_span(answer["season"], True)) if caption else season_span(answer["season"])
    return caption + (": top scorers." if caption else "Top scorers.")


def scorer_ranks(scorers):
    """Players with as many goals share a rank; the next rank counts them all."""
    ranks = []
    for i, s in enumerate(scorers):
        shared = i > 0 and isinstance(s.get("goals"), int) and s.get("goals") == scorers[i - 1].get("goals")
        ranks.append(ranks[-1] if shared else i + 1)
    return ranks


def scorer_row(scorer, rank):
    name = (scorer.get("player") or {}).get("name")
    team = (scorer.get("team") or {}).get("name")
    if name is not None:
        who = name + (f", {team}" if team is not None else "")
    else:
        who = f"A player of {team}" if team is not None else "A player"
    counts = []
    goals, penalties = scorer.get("goals"), scorer.get("penalties")
    if goals is not None:
        spot = ""
        if penalties is not None and penalties != 0:
            spot = ", 1 of them a penalty" if penalties == 1 else f", {text_form(penalties)} of them penalties"
        counts.append(_counted(goals, "goal", "goals") + spot)
    elif penalties not in (None, 0):
        counts.append(_counted(penalties, "penalty goal", "penalty goals"))
    for key, one, many in (("assists", "assist", "assists"), ("playedMatches", "match", "matches")):
        if scorer.get(key) is not None:
            counts.append(_counted(scorer[key], one, many))
    return f"{rank}. {who}" + (": " + "; ".join(counts) if counts else "") + "."


def scorers(answer):
    caption = scorers_caption(answer)
    listed = answer.get("scorers") or []
    rows = [scorer_row(s, r) for s, r in zip(listed, scorer_ranks(listed))]
    return Screen(caption, caption, caption, rows or ["No scorers in this season yet."])


def _tally_sentence(tally, match, key):
    counts = [c for c in (_counted(tally.get("wins"), "win", "wins"), _counted(tally.get("draws"), "draw", "draws"),
                          _counted(tally.get("losses"), "defeat", "defeats")) if c]
    if not counts:
        return None
    name = tally.get("name")
    return f"{_side(match, key) if name is None else name}: {', '.join(counts)}."


def meetings_tally(aggregates, match):
    """"10 meetings, 27 goals. Alpha FC: 4 wins, 3 draws, 3 defeats. Beta FC: …" or None."""
    sentences = []
    totals = [c for c in (_counted(aggregates.get("numberOfMatches"), "meeting", "meetings"),
                          _counted(aggregates.get("totalGoals"), "goal", "goals")) if c]
    if totals:
        sentences.append(", ".join(totals) + ".")
    for key in ("homeTeam", "awayTeam"):
        piece = _tally_sentence(aggregates.get(key) or {}, match, key)
        if piece:
            sentences.append(piece)
    return " ".join(sentences) if sentences else None


def meetings_newest_first(answer):
    """The meetings by kick-off, the newest first (all of the stand-in's have one)."""
    return list(reversed(sorted(answer.get("matches") or [], key=lambda m: m["utcDate"])))


def meetings(answer, match, zone):
    caption = f"{_side(match, 'homeTeam')} verses {_side(match, 'awayTeam')}: earlier meetings."
    aggregates = answer.get("aggregates") or {}
    rows = []
    if aggregates.get("numberOfMatches") != 0:
        tally = meetings_tally(aggregates, match)
        if tally:
            rows.append(tally)
    rows += [team_match_row(m, zone) for m in meetings_newest_first(answer)]
    return Screen(caption, caption, caption, rows or ["No earlier meetings."])


def _name(holder, key):
    return (holder.get(key) or {}).get("name")


def minute_words(event):
    if event.get("minute") is None:
        return ""
    added = event.get("injuryTime")
    return text_form(event["minute"]) + ("" if added in (None, 0) else "+" + text_form(added)) + "'"


def goal_text(goal, match):
    team, scorer = _name(goal, "team"), _name(goal, "scorer")
    if goal.get("type") == "OWN":
        # The scorer plays for the side the goal does not count for.
        other = None
        for by in ("id", "name"):
            value = (goal.get("team") or {}).get(by)
            key = next((k for k in ("homeTeam", "awayTeam")
                        if value is not None and (match.get(k) or {}).get(by) == value), None)
            if key is not None:
                other = _name(match, "awayTeam" if key == "homeTeam" else "homeTeam")
                break
        if scorer is not None:
            whose = f", {other}" if other is not None else f" for {team}" if team is not None else ""
            text = "Own goal by " + scorer + whose
        elif other is not None:
            text = "Own goal by a player of " + other
        else:
            text = "Own goal" if team is None else "Own goal for " + team
    else:
        text = "Penalty goal" if goal.get("type") == "PENALTY" else "Goal"
        if team is not None:
            text += " for " + team
        if scorer is not None:
            text += " by " + scorer
        if _name(goal, "assist") is not None:
            text += ", assisted by " + _name(goal, "assist")
    text += "."
    score = _goals(goal.get("score"))
    if score is not None:
        text += f" {_side(match, 'homeTeam')} {score[0]}, {_side(match, 'awayTeam')} {score[1]}."
    return text


def booking_text(booking):
    what = {"YELLOW": "Yellow card", "RED": "Red card", "YELLOW_RED": "Second yellow card"}.get(booking.get("card"),
                                                                                               "Booking")
    player, team = _name(booking, "player"), _name(booking, "team")
    if player is not None:
        return f"{what} for {player}" + (f", {team}" if team is not None else "") + "."
    return what + (f" for a player of {team}" if team is not None else "") + "."


def substitution_text(change):
    team, on, off = _name(change, "team"), _name(change, "playerIn"), _name(change, "playerOut")
    if team is not None:
        if on is not None:
            return f"{team} bring on {on}" + (f" for {off}" if off is not None else "") + "."
        if off is not None:
            return f"{team} take off {off}."
        return f"Substitution for {team}."
    if on is not None:
        return f"Substitution: {on} on" + (f" for {off}" if off is not None else "") + "."
    return f"Substitution: {off} off." if off is not None else "Substitution."


def shootout_kick(kick):
    player, team, scored = _name(kick, "player"), _name(kick, "team"), kick.get("scored")
    verb = "scores" if scored is True else "misses" if scored is False else ""
    if player is not None:
        who = player + (f", {team}" + ("," if verb else "") if team is not None else "")
    else:
        who = "A player" if team is None else "A player of " + team
    return f"Penalty shoot-out: {who}" + (f" {verb}" if verb else "") + "."


def _role_words(kind):
    if kind is None:
        return ""
    text = kind.lower()
    if len(text) > 3 and text[-3] == "_" and text[-2] == "n" and text[-1].isdigit():
        text = text[:-3]
    text = text.replace("_", " ")
    return text[:1].upper() + text[1:]


def event_rows(match):
    timeline = []
    for key, text in (("goals", lambda e: goal_text(e, match)), ("bookings", booking_text),
                      ("substitutions", substitution_text)):
        for event in match.get(key) or []:
            minute = minute_words(event)
            known = isinstance(event.get("minute"), int)
            added = event.get("injuryTime") if isinstance(event.get("injuryTime"), int) else 0
            timeline.append(((not known, event["minute"] if known else 0, added if known else 0),
                             (minute + ": " if minute else "") + text(event)))
    rows = [row for _, row in sorted(timeline, key=lambda e: e[0])]   # sorted() is stable
    rows += [shootout_kick(k) for k in match.get("penalties") or []]
    for listed, where in (("lineup", " start with: "), ("bench", " on the bench: ")):
        for key in ("homeTeam", "awayTeam"):
            players = (match.get(key) or {}).get(listed) or []
            if not players:
                continue
            names = [p["name"] for p in players if p.get("name") is not None]
            unnamed = len(players) - len(names)
            text = ", ".join(names)
            if unnamed:
                nobody = "1 player" if unnamed == 1 else f"{unnamed} players"
                text += (" and " if text else "") + nobody + " the service does not name"
            rows.append(_side(match, key) + where + text + ".")
    referees = [r["name"] + (f" ({_role_words(r.get('type'))})" if _role_words(r.get("type")) else "")
                for r in match.get("referees") or [] if r.get("name") is not None]
    if referees:
        rows.append("Referees: " + ", ".join(referees) + ".")
    return rows or ["The service tells no events of this match."]


def events(match):
    caption = f"{_side(match, 'homeTeam')} verses {_side(match, 'awayTeam')}: events."
    return Screen(caption, caption, caption, event_rows(match))
