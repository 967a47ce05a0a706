"""The unpacked scorvane-settings as a new user starts it: an empty home, no
settings in the environment, no keyring. Its dialog "Scorvane settings"
appears and is read through AT-SPI (its two fields, named by their labels);
closed by Escape and by the window's close button it ends with status 0 and
writes no settings file.

Run inside tests/atspi/session.sh, with Debian's own python3:

    session.sh /usr/bin/python3 settings_start.py --bin ROOT/usr/bin

Exit status 0 when every check passed."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.path.insert(0, TESTS)
from checks import Checks  # noqa: E402
from xdesk import close_window, find_window, finish, xdotool  # noqa: E402
sys.path.insert(0, os.path.join(TESTS, "atspi"))
from registry import descendants, find_application  # noqa: E402
import registry  # noqa: E402

DIALOG = "Scorvane settings"
LABELS = ["Service address:", "Access token:"]
WAIT = 20.0

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True, help="the folder with scorvane-settings")
parser.add_argument("--verbose", action="store_true")
opts = parser.parse_args()
check = Checks(opts.verbose)


def wait_for(condition, timeout=WAIT):
    return registry.wait_for(condition, timeout)


def dialog_of(app):
    return next((w for w in app if w is not None and w.name == DIALOG), None)


def field_names(dialog):
    return [a.name for a in descendants(dialog)
            if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)]


def escape(window):
    xdotool("windowfocus", "--sync", str(window))
    xdotool("key", "--clearmodifiers", "Escape")


def main():
    started = time.time()
    for how, close in [("Escape", escape), ("the window's close button", close_window)]:
        home = tempfile.mkdtemp(prefix="scorvane-settings-home-")
        env = {k: v for k, v in os.environ.items() if not k.startswith("SCORVANE_") and k != "NO_AT_BRIDGE"}
        # No session bus, so no keyring: nothing of this machine's is read or
        # started. The program reaches the accessibility bus by its own address.
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
        proc = subprocess.Popen([os.path.join(opts.bin, "scorvane-settings")], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            window = find_window(DIALOG, WAIT)
            if check(f"{how}: the window \"{DIALOG}\" appears", window is not None,
                     f"exit status {proc.poll()}"):
                wait_for(lambda: find_application(proc.pid) is not None)
                app = find_application(proc.pid)
                if check(f"{how}: the program shows on the accessibility bus", app is not None,
                         "is the AT-SPI bus missing?"):
                    wait_for(lambda: dialog_of(app) is not None and len(field_names(dialog_of(app))) == 2)
                    dialog = dialog_of(app)
                    if check(f"{how}: a dialog named \"{DIALOG}\"", dialog is not None,
                             repr([w.name for w in app if w is not None])):
                        check(f"{how}: its fields named by their labels", field_names(dialog) == LABELS,
                              repr(field_names(dialog)))
                close(window)
            status, out, err = finish(proc, WAIT)
            check(f"{how}: ends with status 0", status == 0, f"status {status}; {err[-400:]}")
            written = [os.path.relpath(os.path.join(d, f), home) for d, _, fs in os.walk(home) for f in fs]
            check(f"{how}: no settings file written", "scorvane.ini" not in map(os.path.basename, written),
                  repr(written))
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            shutil.rmtree(home, ignore_errors=True)
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
