"""Following a match while it is played, through AT-SPI and the desktop's
notification service: the stand-in plays a match of today (--today --live),
a step every few seconds; from Today's matches Ctrl+F follows it, and its
home team too from the team screen; the user goes on browsing elsewhere.
Every change of the match must come exactly once, in order and in time, as a
notification with the text worked out from the stand-in's own answers: also
while the match is followed twice over (itself and its team), and across a
restart of the program between half time and the second half. After the
restart Ctrl+L shows what is followed, Delete unfollows the team, and once
full time has been told the match is no longer followed either.

A notification service of the test's own owns the name on the run's session
bus and records what the program sends it.

Run inside session.sh with Debian's own python3 and the demo data:

    session.sh /usr/bin/python3 follow.py --bin BUILD/bin --data demo/data

Exit status 0 when every check passed."""
import datetime
import os
import shutil
import sys
import tempfile
import time
from zoneinfo import ZoneInfo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import walk  # noqa: E402  (takes the same --bin, --data and --verbose)
from walk import Lost, Seen, check, key, opts, wait_for  # noqa: E402
import expect  # noqa: E402
import live  # noqa: E402
import pyatspi  # noqa: E402
from registry import descendants, find_application  # noqa: E402
from notification_service import Running  # noqa: E402  (tests/, on the path walk set)
from standin import Standin, start_program  # noqa: E402
from xdesk import close_window, find_window, finish, xdotool  # noqa: E402

ZONE = walk.ZONE
STEP = 10      # seconds between the steps of the match the stand-in plays
WATCH = 1      # seconds between the program's checks (SCORVANE_WATCH_SECONDS)
LATE = 4.0     # the longest a change may take to be told: a check, and a busy machine
BOXES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def box_texts(app):
    """The texts of the message boxes the program shows, or [] when none is shown."""
    texts = []
    for window in app:
        if window is None or window.getRole() not in BOXES or \
                not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        texts += [d.name for d in descendants(window) if d.getRole() == pyatspi.ROLE_LABEL]
    return texts


def confirm(app, what, text):
    """The box telling `text` is in front: checked, and closed with OK (Return)."""
    shown = wait_for(lambda: text in box_texts(app))
    check(f"{what}: the box says {text!r}", shown, f"boxes show {box_texts(app)!r}")
    if not shown:
        raise Lost(what)   # Return would act on the list instead
    key("Return")
    check(f"{what}: OK closes the box", wait_for(lambda: not box_texts(app)))


def arrive(app, what, name):
    """Waits for the list named `name` to have the keyboard focus; what AT-SPI shows of it."""
    seen = wait_for(lambda: (lambda s: s if s.name == name else None)(Seen(app)))
    if not check(f"{what}: the list {name!r} has the focus", seen is not None, f"the focus is on {Seen(app).name!r}"):
        raise Lost(what)
    return seen


def select(app, what, row):
    """Moves the selection of the list in front to row `row`, by Down or Up."""
    at = Seen(app).selected[0]
    for _ in range(abs(row - at)):
        key("Down" if row > at else "Up")
    if not check(f"{what}: row {row} is selected", wait_for(lambda: Seen(app).selected == [row]),
                 f"selected {Seen(app).selected}"):
        raise Lost(what)


def rows_check(what, seen, rows):
    return check(f"{what}: the rows", seen.rows == rows, walk.row_difference(seen.rows, rows))


def start(standin, home):
    """The program, its window in front and its first list focused: (process, window, application)."""
    proc = start_program(opts.bin, standin, ZONE, home, {"SCORVANE_WATCH_SECONDS": str(WATCH)})
    programs.append(proc)
    window = find_window(expect.TITLE)
    app = wait_for(lambda: find_application(proc.pid))
    if not (check("the window appears", window is not None) and check("the program is on the bus", app is not None)):
        raise Lost("the start")
    xdotool("windowfocus", "--sync", str(window))
    arrive(app, "the start", expect.competition_list(expect.Documents(opts.data).get("competitions")).name)
    return proc, window, app


def close(proc, window, what):
    close_window(window)
    status, _, err = finish(proc, walk.WAIT)
    check(f"{what}: closing the window ends the program with status 0", status == 0, f"status {status}; {err[-400:]}")


def settings_text(home):
    texts = []
    for folder, _, files in os.walk(home):
        for name in files:
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
    return "\n".join(texts)


def first_run(standin, play, home, today, match):
    """Follows the match from Today's matches and its home team from the
    team screen, browses on, and closes the program once half time was told."""
    home_team = match["homeTeam"]["name"]
    proc, window, app = start(standin, home)
    matches = expect.day_matches(standin.get(expect.day_path(today, ZONE)), today, ZONE)
    key("ctrl+t")
    day = expect.day_list(matches, today, today, ZONE)
    rows_check("Today's matches", arrive(app, "Ctrl+T", day.name), day.rows)
    row = day.index(expect.day_match_row(match, ZONE))
    select(app, "the match to come", row)
    key("ctrl+f")
    confirm(app, "Ctrl+F on the match", f"You now follow {live.pairing(match)}.")
    if not check("the match was followed before its kick-off", play.current()["status"] in expect.TO_COME,
                 f"{time.time() - play.seen()[0][0]:.1f} s after the stand-in began; the machine is too slow"):
        raise Lost("following in time")

    # Its home team too, from the team screen: the match is then followed twice over.
    key("Return")
    details = arrive(app, "the match's details", "Information.")
    select(app, "the match's details", details.rows.index("Home Team: " + home_team))
    key("Return")
    arrive(app, "the home team", home_team)
    key("ctrl+f")
    confirm(app, "Ctrl+F on the team", f"You now follow {home_team}. Scorvane tells you of its matches while it runs.")

    # Browsing on: back to where Ctrl+T was pressed, and into a competition.
    for name in ("Information.", day.name, "Competition List."):
        key("Escape")
        arrive(app, "Escape", name)
    key("Return")
    browsing = arrive(app, "a competition's seasons", "Seasons.")
    key("Down")
    wait_for(lambda: Seen(app).selected == [1])

    # Half time, told: the browsing has not moved.
    check("the stand-in reaches half time", play.wait_until(lambda m: m["status"] == "PAUSED", 5 * STEP))
    wait_for(lambda: any(n["body"].startswith("Half time:") for n in notices.notes()), LATE)
    now = Seen(app)
    check("the notifications leave the focus where the user is", now.name == browsing.name and now.selected == [1],
          f"{now.name!r}, row {now.selected}")
    close(proc, window, "the first run")
    check("the followed team and match are kept in the settings file", "[followed]" in settings_text(home))


def second_run(standin, play, home, match):
    """Starts the program again: Ctrl+L shows the team and the match, Delete
    unfollows the team; the match is told to its end and then dropped."""
    home_team = match["homeTeam"]["name"]
    closed = time.time()
    proc, window, app = start(standin, home)
    key("ctrl+l")
    seen = arrive(app, "Ctrl+L after the restart", "Followed.")
    checked = time.time() + WATCH   # by then the program has seen the match once
    row = expect.day_match_row(play.current(), ZONE)
    rows_check("Followed after the restart", seen, ["Team: " + home_team, row, "Back."])
    check("the stand-in's match did not change while the program was away (the test's timing)",
          not play.told(closed, checked), f"changes: {play.told(closed, checked)}")
    print(f"the restart took {checked - closed:.1f} s, the first check included")

    select(app, "the followed team", 0)
    key("Delete")
    confirm(app, "Delete on the team", f"You no longer follow {home_team}.")
    rows_check("Followed after Delete", arrive(app, "Delete", "Followed."), [row, "Back."])
    key("Escape")
    arrive(app, "Escape from Followed", "Competition List.")

    check("the stand-in plays the match to its end", play.wait_until(lambda m: m["status"] in live.ENDED, 8 * STEP))
    wait_for(lambda: any(n["body"].startswith("Full time:") for n in notices.notes()), LATE)
    time.sleep(3 * WATCH)   # for anything told twice
    key("ctrl+l")
    seen = arrive(app, "Ctrl+L after full time", "Followed.")
    check("after full time the match is no longer followed",
          not any(live.pairing(match) in r or home_team in r for r in seen.rows), repr(seen.rows))
    key("Escape")
    close(proc, window, "the second run")


def check_notes(play):
    """Every change of the match, told once, in order, and in time."""
    notes = notices.notes()
    bodies = [n["body"] for n in notes]
    wanted = [(when, text) for when, texts in play.told() for text in texts]
    check("the stand-in made changes to tell", len(wanted) >= 3, repr(wanted))
    check("each notification is Scorvane's", all(n["summary"] == "Scorvane" for n in notes),
          repr({n["summary"] for n in notes}))
    if not check("every change is told exactly once, in order", bodies == [t for _, t in wanted],
                 walk.row_difference(bodies, [t for _, t in wanted])):
        print("told:\n    " + "\n    ".join(bodies))
        return
    print("told, after the stand-in's change:\n    " + "\n    ".join(
        f"{n['time'] - when:+.1f} s {text}" for (when, text), n in zip(wanted, notes)))
    late = [f"{text!r} {n['time'] - when:+.1f} s" for (when, text), n in zip(wanted, notes)
            if not when - 1.0 <= n["time"] <= when + LATE]
    check(f"each change is told within {LATE:.0f} s", not late, "; ".join(late))


notices = None     # the notification service
programs = []      # every program started, stopped at the end whatever happened


def main():
    global notices
    started = time.time()
    os.environ["TZ"] = ZONE   # the stand-in's "today" is the program's
    work = tempfile.mkdtemp(prefix="scorvane-follow-")
    home = os.path.join(work, "home")
    os.makedirs(home)
    notices = Running(os.path.join(work, "notifications.jsonl"))
    standin = Standin(opts.bin, opts.data, "--today", "--live", "--live-step", str(STEP))
    play = None
    try:
        today = datetime.datetime.now(ZoneInfo(ZONE)).date()
        match = live.live_match(expect.day_matches(standin.get(expect.day_path(today, ZONE)), today, ZONE), STEP)
        if check("the stand-in plays a match of today", match is not None):
            play = live.Play(standin, match["id"])
            try:
                first_run(standin, play, home, today, match)
                second_run(standin, play, home, match)
                check_notes(play)
            except Lost as where:
                check("the test reaches its end", False, f"lost at: {where}")
    finally:
        for proc in programs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        if play is not None:
            play.stop()
        standin.stop()
        notices.stop()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
