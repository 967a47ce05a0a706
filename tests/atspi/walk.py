"""What a screen reader gets: walks the program with the keyboard alone and
reads every screen back through the accessibility bus (AT-SPI), as a screen
reader does, comparing it with what the service's documents say.

Run inside session.sh (a private X display, session D-Bus and AT-SPI bus),
with Debian's own python3, which has pyatspi:

    session.sh /usr/bin/python3 walk.py --bin BUILD/bin --data tests/atspi/data

Keys reach the program only through the X server (xdotool), never by a call
into it. Exit status 0 when every check passed."""
import argparse
import os
import shutil
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi, GLib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expect  # noqa: E402
import road  # noqa: E402
from registry import find_application, pump  # noqa: E402
import registry  # noqa: E402
sys.path.insert(0, os.path.dirname(HERE))
from checks import Checks  # noqa: E402
from standin import Standin, start_program  # noqa: E402
from xdesk import close_window, find_window, finish, xdotool  # noqa: E402

ZONE = "Europe/Berlin"
EVENT_TYPES = ["focus:", "object:state-changed:focused", "object:active-descendant-changed"]
WAIT = 15.0     # seconds for a screen to answer a key press (generous: the machine may be busy)

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True, help="the folder with Scorvane and scorvane-standin")
parser.add_argument("--data", required=True, help="the stand-in's data folder")
parser.add_argument("--competition", default="FVL", help="code of the competition walked")
parser.add_argument("--season", type=int, default=1, help="index of the season walked")
parser.add_argument("--group", type=int, default=1, help="index of the standings group walked")
parser.add_argument("--first-screen", action="store_true",
                    help="only the competition list at start and its \"Exit.\" (a smoke test of an installed tree)")
parser.add_argument("--verbose", action="store_true", help="print every check, not only failures")
parser.add_argument("--language", help="the locale the program starts in (LANG), e.g. de_DE.UTF-8; the screens are "
                    "then expected in its catalogue's words, and mirrored for a language written right to left")
opts = parser.parse_args()
RIGHT_TO_LEFT = False
if opts.language:
    # The build's catalogues (bin/../locale), or an installed tree's (bin/../share/locale).
    catalogues = os.path.join(opts.bin, os.pardir, "locale")
    if not os.path.isdir(catalogues):
        catalogues = os.path.join(opts.bin, os.pardir, "share", "locale")
    expect.use_language(opts.language.split(".")[0].split("_")[0] if not opts.language.startswith("pt_BR")
                        else "pt_BR", catalogues)
    RIGHT_TO_LEFT = opts.language.startswith(("ar", "he", "fa"))
    # The program takes its language from the locale, as a desktop session gives it.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        os.environ.pop(name, None)
    os.environ["LANG"] = opts.language

check = Checks(opts.verbose)


# ---------------------------------------------------------------- processes

# ---------------------------------------------------------------- AT-SPI

class Events:
    """Every focus and active-descendant event, in the order they came."""

    def __init__(self):
        self.seen = []
        self.listener = Atspi.EventListener.new(self._on_event)
        for kind in EVENT_TYPES:
            self.listener.register(kind)

    def _on_event(self, event):
        self.seen.append((event.type, event.source, event.detail1, event.any_data))

    def mark(self):
        return len(self.seen)

    def since(self, mark):
        return self.seen[mark:]


def wait_for(condition, timeout=WAIT):
    return registry.wait_for(condition, timeout, every=0.01)


def role(acc):
    return acc.getRole()


def states(acc):
    return acc.getState()


def safe_name(acc):
    try:
        return acc.name
    except Exception:  # the object went away with its screen
        return None


def tables_under(acc, found):
    for child in acc:
        if child is None:
            continue
        if role(child) == pyatspi.ROLE_TABLE:
            found.append(child)
        elif role(child) != pyatspi.ROLE_TABLE_CELL:
            tables_under(child, found)
    return found


def frames(app):
    return [c for c in app if c is not None and role(c) == pyatspi.ROLE_FRAME]


def text_of(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


class Seen:
    """One screen as AT-SPI shows it."""

    def __init__(self, app):
        self.frames = frames(app)
        self.window_name = self.frames[0].name if self.frames else None
        all_tables = tables_under(app, [])
        self.focused_tables = [t for t in all_tables if states(t).contains(pyatspi.STATE_FOCUSED)]
        self.table = self.focused_tables[0] if len(self.focused_tables) == 1 else None
        self.rows = self.texts = self.selected = self.focused = None
        self.name = self.heading = self.caption = self.caption_text = None
        self.columns = 0
        self.beside = False
        if self.table is None:
            return
        t = self.table
        self.name = t.name
        table = t.queryTable()
        self.columns = table.nColumns
        header = table.getColumnHeader(0) if self.columns else None
        self.heading = header.name if header is not None else None
        self.rows, self.texts, self.selected, self.focused = [], [], [], []
        for r in range(table.nRows):
            cell = table.getAccessibleAt(r, 0)
            self.rows.append(cell.name)        # what is spoken
            self.texts.append(text_of(cell))   # what a review of the text reads
            s = states(cell)
            if s.contains(pyatspi.STATE_SELECTED):
                self.selected.append(r)
            if s.contains(pyatspi.STATE_FOCUSED):
                self.focused.append(r)
        # The caption is the label that shares the list's panel.
        scroller = t.parent
        panel = scroller.parent if scroller is not None else None
        labels = [c for c in panel if c is not None and role(c) == pyatspi.ROLE_LABEL] if panel is not None else []
        if len(labels) == 1:
            self.caption = labels[0].name
            self.caption_text = text_of(labels[0])
            lx, ly, lw, lh = labels[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            sx, sy, sw, sh = scroller.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            # Left of the list, on the same line; right of it in a mirrored window.
            side = lx >= sx + sw if RIGHT_TO_LEFT else lx + lw <= sx
            self.beside = lw > 0 and side and ly < sy + sh and sy < ly + lh


# ---------------------------------------------------------------- the walk

def key(name):
    xdotool("key", "--clearmodifiers", name)


def describe(step):
    return {road.START: f"{step.label} at start",
            road.FORWARD: f"{step.label} as it opens",
            road.BACK: f"{step.label}, back from above",
            road.REBUILT: step.label,
            road.MOVE: f"{step.label} after {step.key} to row {step.row}"}.get(step.kind, step.label)


def descendant_events(events, mark, table):
    """The active-descendant events of `table` since `mark`: the row a screen reader speaks."""
    return [e for e in events.since(mark) if e[1] == table and e[0] == "object:active-descendant-changed"]


def cell_text(cell):
    if not isinstance(cell, Atspi.Accessible):
        return None
    try:
        t = text_of(cell)
        return t if t is not None else cell.name
    except Exception:
        return None


def check_screen(step, seen, current=None):
    """A screen as it opens or comes back: everything a screen reader reads.
    After a move inside a list (`current` given): the same list, the new row."""
    what = describe(step)
    screen = step.screen
    if current is not None:
        check(f"{what}: the focus stays in the list", seen.table is not None and seen.table == current,
              f"focused lists: {[safe_name(t) for t in seen.focused_tables]}")
        return check(f"{what}: row {step.row} alone is selected and focused",
                     seen.table == current and seen.selected == [step.row] and seen.focused == [step.row],
                     f"selected {seen.selected}, focused {seen.focused}, expected [{step.row}]")
    check(f"{what}: the window's name", seen.window_name == expect.TITLE, repr(seen.window_name))
    check(f"{what}: one window", len(seen.frames) == 1, f"{len(seen.frames)} frames")
    if not check(f"{what}: exactly one list has the keyboard focus", seen.table is not None,
                 f"focused lists: {[safe_name(t) for t in seen.focused_tables]}"):
        return False
    if not check(f"{what}: the list's name", seen.name == screen.name, f"{seen.name!r}, expected {screen.name!r}"):
        return False   # another screen altogether
    check(f"{what}: the caption", seen.caption == screen.caption == seen.caption_text,
          f"{seen.caption!r} (text {seen.caption_text!r}), expected {screen.caption!r}")
    check(f"{what}: the caption stands beside the list{', on its right' if RIGHT_TO_LEFT else ''}", seen.beside)
    check(f"{what}: one column", seen.columns == 1, f"{seen.columns} columns")
    check(f"{what}: the column heading", seen.heading == screen.heading, f"{seen.heading!r}, expected {screen.heading!r}")
    if not check(f"{what}: the rows", seen.rows == screen.rows, row_difference(seen.rows, screen.rows)):
        return True
    check(f"{what}: every row's text is its name", seen.texts == seen.rows, row_difference(seen.texts, seen.rows))
    check(f"{what}: row {step.row} alone is selected", seen.selected == [step.row],
          f"selected {seen.selected}, expected [{step.row}]")
    check(f"{what}: row {step.row} alone is focused", seen.focused == [step.row],
          f"focused {seen.focused}, expected [{step.row}]")
    return True


def row_difference(got, want):
    if got is None:
        return "no rows"
    lines = []
    for i in range(max(len(got), len(want))):
        g = got[i] if i < len(got) else "(missing)"
        w = want[i] if i < len(want) else "(none)"
        if g != w:
            lines.append(f"row {i}: {g!r}, expected {w!r}")
    return "\n    ".join(lines[:8])


class Lost(Exception):
    """The walk cannot go on: the program is not where the road says."""


def walk(app_proc, app, events, steps):
    tables = {}       # level -> the list object of the screen open at that level
    current = None
    for step in steps:
        if step.before is not None:
            step.before()
        mark = events.mark() if step.kind != road.START else 0   # the first screen came with the program
        if step.key is not None:
            key(step.key)

        if step.kind == road.EXIT:
            status, out, err = finish(app_proc, WAIT)
            check("Exit. ends the program with status 0", status == 0, f"status {status}; {err[-400:]}")
            return out, err

        if step.kind == road.START:
            arrived = wait_for(lambda: any(t.name == step.screen.name for t in Seen(app).focused_tables))
            check(f"{describe(step)}: the first list gets the keyboard focus", arrived)
            first = Seen(app).table
            check(f"{describe(step)}: a focus event for the first list", any(
                kind == "object:state-changed:focused" and detail == 1 and source == first
                for kind, source, detail, _ in events.since(mark)), f"events: {summary(events.since(mark))}")
        elif step.kind == road.MOVE:
            want = step.screen.rows[step.row]
            arrived = wait_for(lambda: any(cell_text(e[3]) == want for e in descendant_events(events, mark, current)))
            check(f"{describe(step)}: active-descendant event for row {step.row} {want!r}", arrived,
                  f"events: {summary(events.since(mark))}")
        else:
            previous = current
            below = tables.get(step.level) if step.kind == road.BACK else None

            def arrived_table():
                for kind, source, detail, _ in events.since(mark):
                    if kind == "object:state-changed:focused" and detail == 1 and source != previous \
                            and role(source) == pyatspi.ROLE_TABLE:
                        return source
                return None
            wait_for(lambda: arrived_table() is not None)
            new = arrived_table()
            if step.kind == road.BACK:
                arrived = check(f"{describe(step)}: the list below gets the focus back",
                                new is not None and new == below, f"events: {summary(events.since(mark))}")
            else:
                arrived = check(f"{describe(step)}: a new list gets the focus",
                                new is not None and new not in tables.values(), f"events: {summary(events.since(mark))}")
            if not arrived:
                raise Lost(describe(step))
            if new is not None and step.kind != road.BACK:
                # A screen reader speaks the focused row from this event.
                want = step.screen.rows[step.row]
                ok = wait_for(lambda: any(cell_text(e[3]) == want for e in descendant_events(events, mark, new)), 3.0)
                check(f"{describe(step)}: active-descendant event for row {step.row} {want!r}", ok,
                      f"events: {summary(events.since(mark))}")
        pump(0.05)
        seen = Seen(app)
        if not check_screen(step, seen, current if step.kind == road.MOVE else None):
            raise Lost(describe(step))
        current = seen.table
        tables[step.level] = current
        for level in [lv for lv in tables if lv > step.level]:
            del tables[level]
        if step.kind in (road.START, road.FORWARD, road.REBUILT):
            try_tab(step, app, events, current)
    raise Lost("the road ended without leaving the program")


def try_tab(step, app, events, current):
    """Tab must leave the focus in the list of the screen on top; a list of a
    screen it covers is out of sight, and Enter there would act on it."""
    what = describe(step)
    mark = events.mark()
    key("Tab")
    wait_for(lambda: any(e[0] == "object:state-changed:focused" and e[2] == 1 for e in events.since(mark)), 3.0)
    pump(0.2)
    seen = Seen(app)
    check(f"{what}: Tab keeps the focus in this screen's list", seen.table == current,
          f"the focus went to {safe_name(seen.table) if seen.table else [safe_name(t) for t in seen.focused_tables]!r}")
    # Whatever happened, bring the focus back the way a user would: Tab again.
    for _ in range(4):
        if Seen(app).table == current:
            break
        key("Tab")
        pump(0.4)
    if Seen(app).table != current:
        raise Lost(f"{what}, where Tab took the focus away for good")
    back = Seen(app)
    check(f"{what}: after Tab the row is still selected and focused",
          back.selected == [step.row] and back.focused == [step.row], f"selected {back.selected}, focused {back.focused}")


def summary(evs):
    return [(kind, safe_name(source), detail, cell_text(data)) for kind, source, detail, data in evs][-12:]


def main():
    started = time.time()
    work = tempfile.mkdtemp(prefix="scorvane-atspi-")
    data = os.path.join(work, "data")
    shutil.copytree(opts.data, data)
    docs = expect.Documents(data)

    steps = road.Road(docs, opts.competition, opts.season, opts.group, ZONE, refresh=road.regrouped,
                      whole=not opts.first_screen).steps
    standin = Standin(opts.bin, data)
    events = Events()
    home = os.path.join(work, "home")
    os.makedirs(home)
    started_programs = []
    try:
        # The whole road, by keyboard, down to "Exit.".
        proc = start_program(opts.bin, standin, ZONE, home)
        started_programs.append(proc)
        window = find_window(expect.TITLE)
        wait_for(lambda: find_application(proc.pid) is not None)
        app = find_application(proc.pid)
        if check("the window appears", window is not None) and \
                check("the program shows on the accessibility bus", app is not None,
                      "is NO_AT_BRIDGE set, or the AT-SPI bus missing?"):
            xdotool("windowfocus", "--sync", str(window))
            try:
                out, err = walk(proc, app, events, steps)
                check("no request failed on the road", "http" not in out, out)
                check("the token is never printed", standin.token not in out + err)
            except Lost as where:
                check("the walk reaches its end", False, f"lost on the road at: {where}")
            except GLib.Error as error:   # the program went away under the reader
                check("the walk reaches its end", False, str(error))

        # Closing the window from the window system, on the season list.
        if not opts.first_screen:
            proc = start_program(opts.bin, standin, ZONE, home)
            started_programs.append(proc)
            window = find_window(expect.TITLE)
            if check("the window appears again", window is not None):
                xdotool("windowfocus", "--sync", str(window))
                wait_for(lambda: find_application(proc.pid) is not None)
                mark = events.mark()
                first_forward = next(i for i, s in enumerate(steps) if s.kind == road.FORWARD)
                for s in steps[1:first_forward + 1]:   # onto the season list, as on the road
                    key(s.key)
                    pump(0.2)
                wait_for(lambda: any(e[0] == "object:state-changed:focused" and e[2] == 1
                                     and safe_name(e[1]) == steps[first_forward].screen.name for e in events.since(mark)))
                close_window(window)
            status, out, err = finish(proc, WAIT)
            check("closing the window ends the program with status 0", status == 0, f"status {status}; {err[-400:]}")
    finally:
        for proc in started_programs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        standin.stop()
        shutil.rmtree(work, ignore_errors=True)

    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
