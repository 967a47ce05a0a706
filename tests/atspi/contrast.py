"""What a low-vision user sees: the program under each of GTK's own themes
(Adwaita, Adwaita:dark, HighContrast, HighContrastInverse, chosen with
GTK_THEME), its screen photographed, and the WCAG contrast of the text
against its background measured inside the areas AT-SPI gives for the
caption, the column heading, a row, the selected row, and the error box's
message. Every figure must be at least 4.5:1.

Run inside session.sh (a private X display, session D-Bus and AT-SPI bus),
with Debian's own python3:

    session.sh /usr/bin/python3 contrast.py --bin BUILD/bin --data tests/atspi/data

Exit status 0 when every check passed; the figures are printed."""
import argparse
import collections
import os
import sys
import time

import pyatspi
from Xlib import X, display

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from checks import Checks  # noqa: E402
from standin import Standin, start_program  # noqa: E402
from xdesk import find_window, finish, xdotool  # noqa: E402
sys.path.insert(0, HERE)
from registry import find_application  # noqa: E402
import registry  # noqa: E402

THEMES = ["Adwaita", "Adwaita:dark", "HighContrast", "HighContrastInverse"]
LEAST = 4.5
WAIT = 15.0

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True, help="the folder with Scorvane and scorvane-standin")
parser.add_argument("--data", required=True, help="the stand-in's data folder")
parser.add_argument("--shots", help="save a picture of each theme's screen and box into this folder")
opts = parser.parse_args()
check = Checks(False)


def wait_for(condition, timeout=WAIT):
    return registry.wait_for(condition, timeout)


def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def pixels(x, y, w, h):
    """The colours of a rectangle of the screen, as (r, g, b) tuples."""
    d = display.Display()
    try:
        image = d.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
    finally:
        d.close()
    data = image.data
    return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]


def text_contrast(extents, inset=3):
    """(contrast, text colour, background) inside an area: the background is
    its commonest colour, the text the colour (seen on a few pixels at least:
    the cores of the strokes) that stands out from it most."""
    x, y, w, h = extents
    x, y, w, h = x + inset, y + inset, w - 2 * inset, h - 2 * inset
    if w <= 0 or h <= 0:
        return 0.0, None, None
    counts = collections.Counter(pixels(x, y, w, h))
    background = counts.most_common(1)[0][0]
    candidates = [c for c, n in counts.items() if n >= 3 and c != background] or [background]
    text = max(candidates, key=lambda c: contrast(c, background))
    return contrast(text, background), text, background


def descendants(acc, wanted_role):
    found = []
    for child in acc:
        if child is None:
            continue
        if child.getRole() == wanted_role:
            found.append(child)
        if child.getRole() not in (pyatspi.ROLE_TABLE_CELL,):
            found.extend(descendants(child, wanted_role))
    return found


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def steady():
    """Waits until two photographs of the whole screen a moment apart agree."""
    d = display.Display()
    root = d.screen().root
    g = root.get_geometry()
    d.close()
    last = None
    for _ in range(40):
        now = pixels(0, 0, g.width, g.height)
        if now == last:
            return
        last = now
        time.sleep(0.25)


def shoot(name):
    if opts.shots:
        os.makedirs(opts.shots, exist_ok=True)
        import subprocess
        subprocess.run(["import", "-window", "root", os.path.join(opts.shots, name)], capture_output=True, timeout=30)


def measure(theme, what, acc_extents, figures):
    value, text, background = text_contrast(acc_extents)
    figures.append((theme, what, value))
    check(f"{theme}: {what} has a contrast of {LEAST}:1 or more", value >= LEAST,
          f"{value:.2f}:1, text {text} on {background}")


def the_screen(theme, standin, figures):
    proc = start_program(opts.bin, standin, "Europe/Berlin")
    try:
        window = find_window("Scorvane. By Tellurim")
        app = wait_for(lambda: find_application(proc.pid))
        if not check(f"{theme}: the window appears", window is not None and app is not None):
            return
        table = wait_for(lambda: next((t for t in descendants(app, pyatspi.ROLE_TABLE)
                                       if t.getState().contains(pyatspi.STATE_FOCUSED)), None))
        if not check(f"{theme}: the list has the focus", table is not None):
            return
        steady()
        shoot(f"{theme}-screen.png")
        panel = table.parent.parent
        label = next(c for c in panel if c is not None and c.getRole() == pyatspi.ROLE_LABEL)
        measure(theme, "the caption", extents(label), figures)
        t = table.queryTable()
        measure(theme, "the column heading", extents(t.getColumnHeader(0)), figures)
        measure(theme, "the selected row", extents(t.getAccessibleAt(0, 0)), figures)
        measure(theme, "a row", extents(t.getAccessibleAt(1, 0)), figures)
        xdotool("windowfocus", "--sync", str(window))
        xdotool("key", "--clearmodifiers", "End")
        xdotool("key", "--clearmodifiers", "Return")   # "Exit."
        status, _, err = finish(proc, WAIT)
        check(f"{theme}: Exit. ends the program", status == 0, f"status {status}; {err[-300:]}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


class Unreachable:
    """A service nobody answers at: the start fails and the error box opens."""
    url = "http://127.0.0.1:9/v4/"
    token = "0" * 32


def the_box(theme, figures):
    proc = start_program(opts.bin, Unreachable(), "Europe/Berlin")
    try:
        app = wait_for(lambda: find_application(proc.pid))
        box = wait_for(lambda: next((d for d in descendants(app, pyatspi.ROLE_ALERT)), None)) if app else None
        if not check(f"{theme}: the error box opens", box is not None):
            return
        steady()
        shoot(f"{theme}-box.png")
        labels = [lab for lab in descendants(box, pyatspi.ROLE_LABEL) if lab.name]
        message = max(labels, key=lambda lab: len(lab.name), default=None)
        if check(f"{theme}: the box has its message", message is not None):
            measure(theme, "the error box's message", extents(message), figures)
        button = next(iter(descendants(box, pyatspi.ROLE_PUSH_BUTTON)), None)
        if button is not None:
            measure(theme, "the box's button", extents(button), figures)
        windows = xdotool("search", "--onlyvisible", "--name", "^Oh, no!$").stdout.split()
        if windows:
            xdotool("windowfocus", "--sync", windows[-1])
        xdotool("key", "--clearmodifiers", "Return")
        status, _, _ = finish(proc, WAIT)
        check(f"{theme}: OK ends the program", status == 0, f"status {status}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def main():
    started = time.time()
    standin = Standin(opts.bin, opts.data)
    figures = []
    try:
        for theme in THEMES:
            os.environ["GTK_THEME"] = theme
            the_screen(theme, standin, figures)
            the_box(theme, figures)
    finally:
        os.environ.pop("GTK_THEME", None)
        standin.stop()
    for theme, what, value in figures:
        print(f"{theme:20} {what:26} {value:5.2f}:1")
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
