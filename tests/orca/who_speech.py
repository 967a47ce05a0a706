"""What a blind user hears as the top scorers open: Orca runs beside the
program (against the stand-in and its demo data), the keys go down to the
competition's season menu, and Ctrl+S opens the season's top scorers: Orca
says the list's name (the screen's caption) and the first scorer. The texts
expected are worked out from the stand-in's own answer. After each key the
words Orca said are checked.

Run inside session.sh, with the same arguments as speech.py, whose speech
capture and Orca it uses; the data is the demo's:

    session.sh /usr/bin/python3 who_speech.py --bin BUILD/bin --data demo/data

Exit status 0 when every check passed."""
import sys
import time

import speech  # noqa: E402  (parses the same --bin and --data)
from speech import Heard, arrival, opts, starting

import expect  # noqa: E402  (tests/atspi, on the path speech.py set)

COMPETITION = "PEL"


def main():
    started = time.time()
    work, voice, orca, standin = speech.session("who")
    docs = expect.Documents(opts.data)
    first = expect.competition_list(docs.get("competitions"))
    comp = docs.get(f"competitions/{COMPETITION}")
    entry = next(c for c in docs.get("competitions")["competitions"] if c["code"] == COMPETITION)
    seasons = expect.season_list(comp)
    menu = expect.menu(comp)
    year = expect.season_year(comp["seasons"][0])
    scorers = expect.scorers(standin.get(f"competitions/{comp['id']}/scorers?season={year}&limit=30"))
    row = first.index(entry["name"])
    steps = [(None, starting("the program starts", first))]
    steps += [("Down", Heard(f"Down to {first.rows[r]}", [first.rows[r]])) for r in range(1, row + 1)]
    steps += [
        ("Return", arrival("the season list as it opens", seasons, 0, "Return")),
        ("Return", arrival("the menu as it opens", menu, 0, "Return")),
        # The caption is the list's name; then the first scorer, selected.
        ("ctrl+s", Heard("Ctrl+S opens the top scorers", [scorers.name, scorers.rows[0]],
                         allowed=["left control", "s"], rows=len(scorers.rows))),
    ]
    return speech.run_and_report(voice, orca, standin, steps, work, started)


if __name__ == "__main__":
    sys.exit(main())
