"""What a blind user hears of a followed match: Orca runs beside the program,
and the test's notification service shows each notification as a desktop
does, in a popup whose accessible has the notification role, which Orca
speaks wherever the focus is. The stand-in plays a match of today (--today
--live); Ctrl+T, the match's row, Ctrl+F and OK follow it, and the user goes
back to the competition list. When the stand-in scores the first goal, Orca
must say "Goal for …", once, within one of the program's check intervals
(SCORVANE_WATCH_SECONDS) and a little time for the speech to come out.

Run inside session.sh, with the same arguments as speech.py, whose speech
capture and Orca it uses; the data is the demo's:

    session.sh /usr/bin/python3 follow_speech.py --bin BUILD/bin --data demo/data

Exit status 0 when every check passed."""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time
from zoneinfo import ZoneInfo

import speech  # noqa: E402  (parses the same --bin and --data)
from speech import Heard, Orca, Speech, check, echo, listen, open_program, opts, plain, starting, wait
from xdesk import close_window, finish

import expect  # noqa: E402  (tests/atspi, on the path speech.py set)
import live  # noqa: E402
from notification_service import Running  # noqa: E402
from standin import Standin  # noqa: E402

ZONE = speech.ZONE
STEP = 10       # seconds between the steps of the match the stand-in plays
WATCH = 2       # seconds between the program's checks (SCORVANE_WATCH_SECONDS)
SPOKEN = 2.0    # seconds more for the notification to reach Orca and be spoken


def heard_at(voice):
    """What reached the speech output, with when: [(time, text)]."""
    with open(voice.heard, encoding="utf-8", errors="replace") as f:
        return [(float(t), text) for t, _, text in (line.rstrip("\n").partition("\t") for line in f) if text]


def follow(voice, standin, today, match, apps):
    """The program started, the match followed from Today's matches, the
    focus back on the competition list: the program's process, its window
    (None when it did not appear), and whether the match was followed."""
    docs = expect.Documents(opts.data)
    first = expect.competition_list(docs.get("competitions"))
    app, window = open_program(voice, standin, starting("the program starts", first), apps,
                               {"SCORVANE_WATCH_SECONDS": str(WATCH)})
    if not check("the window appears", window is not None):
        return app, None, False
    matches = expect.day_matches(standin.get(expect.day_path(today, ZONE)), today, ZONE)
    day = expect.day_list(matches, today, today, ZONE)
    row = expect.first_day_row(matches)
    listen(voice, "ctrl+t", Heard("Ctrl+T", [day.name, day.rows[row]]))
    target = day.index(expect.day_match_row(match, ZONE))
    for r in range(row + 1, target + 1) if target > row else range(row - 1, target - 1, -1):
        listen(voice, "Down" if target > row else "Up", Heard(f"to row {r}", [day.rows[r]]))
    told = f"You now follow {live.pairing(match)}."
    listen(voice, "ctrl+f", Heard("Ctrl+F", [told]))
    if not check("Ctrl+F: Orca reads the box", any(plain(told) in plain(t) for _, t in heard_at(voice))):
        return app, window, False   # OK would act on the list instead
    listen(voice, "Return", Heard("OK", [day.rows[target]], echo("Return")))
    listen(voice, "Escape", Heard("Escape", [first.name, first.rows[0]], echo("Escape")))
    return app, window, True


def hear_goal(voice, notices, play):
    """The stand-in's first goal: told as a notification, and said by Orca
    once, in time."""
    scored = play.wait_until(lambda m: (expect.shown_score(m.get("score")) or (0, 0)) != (0, 0), 3 * STEP)
    if not check("the stand-in scores a goal", scored):
        return
    when, goal = next((w, x) for w, texts in play.told() for x in texts if x.startswith("Goal"))
    wait(lambda: any(goal in t for _, t in heard_at(voice)), WATCH + SPOKEN + 3)
    spoken = [(t, text) for t, text in heard_at(voice) if goal in text]
    print(f"the goal: {goal!r}; heard: {[f'{t - when:+.1f} s {x!r}' for t, x in spoken]}")
    check("the program tells the goal as a notification", goal in [n["body"] for n in notices.notes()],
          repr(notices.notes()))
    if check(f"Orca says {goal!r}", spoken):
        check(f"Orca says it within {WATCH} s (a check) and {SPOKEN} s", spoken[0][0] - when <= WATCH + SPOKEN,
              f"{spoken[0][0] - when:.1f} s after the goal")
    time.sleep(WATCH)   # a second telling would come with the next check
    check("Orca says it once", len([1 for _, text in heard_at(voice) if goal in text]) == 1)


def main():
    started = time.time()
    work = opts.keep or tempfile.mkdtemp(prefix="scorvane-orca-follow-")
    os.makedirs(work, exist_ok=True)
    os.environ["TZ"] = ZONE   # the stand-in's "today" is the program's

    subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "no"], stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    voice = Speech(work)
    orca = Orca(work)
    notices = Running(os.path.join(work, "notifications.jsonl"), popups=True)
    standin = play = said = None
    apps = []
    try:
        if check("Orca starts and speaks", wait(lambda: voice.said(), 60), f"see {work}/orca.err"):
            standin = Standin(opts.bin, opts.data, "--today", "--live", "--live-step", str(STEP))
            today = datetime.datetime.now(ZoneInfo(ZONE)).date()
            match = live.live_match(expect.day_matches(standin.get(expect.day_path(today, ZONE)), today, ZONE),
                                    STEP)
            if check("the stand-in plays a match of today", match is not None):
                play = live.Play(standin, match["id"])
                app, window, followed = follow(voice, standin, today, match, apps)
                if followed and check("the match was followed before its first goal",
                                      expect.shown_score(play.current().get("score")) in (None, (0, 0))):
                    hear_goal(voice, notices, play)
                # Orca stops first: with the program's window gone, it may
                # have no script to say goodbye with, and then hangs on.
                said = orca.stop()
                if window is not None:
                    close_window(window)
                    status, _, err = finish(app, speech.LIMIT)
                    check("closing the window ends the program with status 0", status == 0,
                          f"status {status}; {err[-400:]}")
    finally:
        for app in apps:
            if app.poll() is None:
                app.kill()
                app.wait()
        if play is not None:
            play.stop()
        if standin is not None:
            standin.stop()
        if said is None:
            said = orca.stop()
        notices.stop()
        voice.stop()

    print("Orca said:\n    " + "\n    ".join(t for _, t in said))
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    if not opts.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
