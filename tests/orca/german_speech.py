"""What a blind German user hears: Orca and the program run in a German
locale (LANG=de_DE.UTF-8); the program's competition list and a
competition's seasons must be spoken in German words (the catalogue's, and
the dates as the date library writes them), sent to the speech synthesizer
as German, which espeak-ng's German voice speaks. After each key the words
Orca said are checked.

Run inside session.sh, with the same arguments as speech.py, whose speech
capture and Orca it uses:

    session.sh /usr/bin/python3 german_speech.py --bin BUILD/bin --data tests/atspi/data

Exit status 0 when every check passed."""
import os
import subprocess
import sys
import time

# The session's language, before Orca or the program start.
for _name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
    os.environ.pop(_name, None)
os.environ["LANG"] = "de_DE.UTF-8"

import speech  # noqa: E402  (parses the same --bin and --data)
from speech import Heard, arrival, check, opts  # noqa: E402

import expect  # noqa: E402  (tests/atspi, on the path speech.py set)

COMPETITION = "FVL"


def main():
    started = time.time()
    expect.use_language("de", os.path.join(opts.bin, os.pardir, "locale"))
    voices = subprocess.run(["espeak-ng", "--voices=de"], capture_output=True, text=True).stdout
    check("espeak-ng has a German voice", any(line.split()[1:2] == ["de"] for line in voices.splitlines()[1:]),
          voices)

    work, voice, orca, standin = speech.session("german")
    docs = expect.Documents(opts.data)
    first = expect.competition_list(docs.get("competitions"))
    comp = docs.get(f"competitions/{COMPETITION}")
    entry = next(c for c in docs.get("competitions")["competitions"] if c["code"] == COMPETITION)
    seasons = expect.season_list(comp)
    row = first.index(entry["name"])
    steps = [(None, Heard("the program starts", [first.name, first.rows[0]],
                          allowed=[expect.TITLE + " Rahmen", expect.TITLE + " frame"], rows=len(first.rows)))]
    steps += [("Down", Heard(f"Down to {first.rows[r]}", [first.rows[r]])) for r in range(1, row + 1)]
    steps += [
        # The seasons: their German name, then the first season's dates in German words.
        ("Return", arrival("the season list as it opens", seasons, 0, "Return")),
        ("Down", Heard(f"Down to {seasons.rows[1]}", [seasons.rows[1]])),
    ]
    for _, heard in steps:
        # Orca's own words are German too: its echo of Return, a list's size.
        heard.allowed |= {"Enter", f"Tabelle mit {len(first.rows)} Zeilen 1 Spalte",
                          f"Tabelle mit {len(seasons.rows)} Zeilen 1 Spalte"}
    status = speech.run_and_report(voice, orca, standin, steps, work, started, language="de")
    return status


if __name__ == "__main__":
    sys.exit(main())
