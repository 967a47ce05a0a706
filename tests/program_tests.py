#!/usr/bin/env python3
"""The whole program from outside: the launcher and library, settings,
exit statuses, and real key presses on the display of the test run."""
import argparse
import os
import secrets
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdesk import close_window, find_window, finish, xdotool  # noqa: E402

args = argparse.ArgumentParser()
args.add_argument("--bin", required=True)
args.add_argument("--data", required=True)
opts = args.parse_args()

SCORVANE = os.path.join(opts.bin, "Scorvane")
STANDIN = os.path.join(opts.bin, "scorvane-standin")
TITLE = "Scorvane. By Tellurim"

passed = failed = 0


def check(name, condition, detail=""):
    global passed, failed
    if condition:
        passed += 1
        print(f"ok {name}")
    else:
        failed += 1
        print(f"FAILED {name} {detail}")


def keys(window, *names):
    # The pointer goes over the window, so the keyboard reaches it with no window manager.
    xdotool("windowfocus", "--sync", str(window))
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.3)


class Standin:
    def __init__(self, *extra):
        self.token = secrets.token_hex(16)
        env = dict(os.environ, SCORVANE_STANDIN_TOKEN=self.token)
        self.proc = subprocess.Popen([STANDIN, "--port", "0", "--data", opts.data, *extra], env=env,
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        self.port = int(line.rsplit(":", 1)[1])
        self.url = f"http://127.0.0.1:{self.port}/v4/"

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def start(env_extra, home):
    env = {k: v for k, v in os.environ.items() if not k.startswith("SCORVANE_")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), TZ="Europe/Berlin")
    # No session bus, so no keyring of the machine's is asked (tests/atspi/settings.py has one of its own).
    env.update(DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
    env.update(env_extra)
    return subprocess.Popen([SCORVANE], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


standin = Standin()
home = tempfile.mkdtemp(prefix="scorvane-home-")
good = {"SCORVANE_BASE_URL": standin.url, "SCORVANE_TOKEN": standin.token}
try:
    # Enter works at once on row 0; End and Enter reach "Back." and "Exit.".
    proc = start(good, home)
    win = find_window(TITLE)
    check("window appears", win is not None)
    if win:
        keys(win, "Return")            # opens the first competition
        keys(win, "End", "Return")     # "Back." on the season list
        keys(win, "End", "Return")     # "Exit."
    status, out, err = finish(proc)
    check("Exit. ends with status 0", status == 0, f"status {status} err {err[-500:]}")
    check("Enter on row 0 opened a competition at once", "Competition members: [" in out, out)
    check("the token is never printed", standin.token not in out + err)

    # Closing the window from the window system.
    proc = start(good, home)
    win = find_window(TITLE)
    if win:
        time.sleep(0.5)
        close_window(win)
    status, out, err = finish(proc)
    check("closing the window ends with status 0", status == 0, f"status {status}")

    # A failed request at start: the box, then status 0, and no main window.
    bad_token = secrets.token_hex(16)
    proc = start({"SCORVANE_BASE_URL": standin.url, "SCORVANE_TOKEN": bad_token}, home)
    box = find_window("Oh, no!")
    check("the error box appears", box is not None)
    check("no main window behind the error box", find_window(TITLE, timeout=0.5) is None)
    if box:
        keys(box, "Return")
    status, out, err = finish(proc)
    check("a refused start ends with status 0", status == 0, f"status {status}")
    check("the refused URL is printed", out == standin.url + "competitions\n", repr(out))
    check("a refused token is never printed", bad_token not in out + err)

    # No service at all.
    proc = start({"SCORVANE_BASE_URL": "http://127.0.0.1:9/v4/", "SCORVANE_TOKEN": standin.token}, home)
    box = find_window("Oh, no!")
    if box:
        keys(box, "Return")
    status, out, err = finish(proc)
    check("no connection at start ends with status 0 and prints nothing", status == 0 and out == "",
          f"status {status} out {out!r}")

    # Settings: missing ones are asked for in the settings dialog, and Cancel
    # (Escape) ends with status 2; malformed ones from the environment, which
    # no dialog can mend, are told in a box and end with 2. Nothing is sent.
    for name, env, key in [
        ("no settings: the dialog, cancelled", {}, "Escape"),
        ("malformed token", {"SCORVANE_BASE_URL": standin.url, "SCORVANE_TOKEN": "ABC"}, "Return"),
        ("plain http to another host", {"SCORVANE_BASE_URL": "http://192.0.2.1/v4/", "SCORVANE_TOKEN": standin.token},
         "Return"),
    ]:
        proc = start(env, home)
        box = find_window("Scorvane settings")
        check(f"{name}: the settings dialog or box appears", box is not None)
        if box:
            keys(box, key)
        status, out, err = finish(proc)
        check(f"{name}: status 2", status == 2, f"status {status}")
        check(f"{name}: token never shown", standin.token not in out + err)
        check(f"{name}: nothing written", not os.path.exists(os.path.join(home, ".config", "scorvane.ini")))

    # The settings file works when the environment says nothing.
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    with open(os.path.join(home, ".config", "scorvane.ini"), "w") as f:
        f.write(f"base_url = {standin.url}\ntoken = {standin.token}\n")
    proc = start({}, home)
    win = find_window(TITLE)
    check("settings from scorvane.ini reach the service", win is not None)
    if win:
        keys(win, "End", "Return")
    status, out, err = finish(proc)
    check("Exit. after settings from the file", status == 0, f"status {status}")

    # A service that does not answer: the box "Please wait" after a second,
    # and Escape cancels. At start, before any window, the box stands alone,
    # and cancelling ends the program as a failed start does, but without an
    # error box.
    stalled = Standin("--fault", "stall:^competitions$", "--stall-ms", "60000")
    try:
        env = {"SCORVANE_BASE_URL": stalled.url, "SCORVANE_TOKEN": stalled.token}
        proc = start(env, home)
        box = find_window("Please wait")
        check("at start a stalled answer brings the box Please wait", box is not None)
        check("no main window behind the box", find_window(TITLE, timeout=0.5) is None)
        if box:
            keys(box, "Escape")
        status, out, err = finish(proc)
        check("Escape in the box at start ends with status 0, printing nothing", status == 0 and out == "",
              f"status {status} out {out!r}")
        check("no error box after Cancel", find_window("Oh, no!", timeout=0.5) is None)
    finally:
        stalled.stop()
    # On a competition (the first row's): a key pressed during the wait
    # changes nothing behind the box, and after Escape the activated row is
    # still the one in focus: Enter asks for the same competition again.
    stalled = Standin("--fault", "stall:^competitions/CEC$", "--stall-ms", "60000")

    def box_gone():
        end = time.time() + 10
        while time.time() < end and find_window("Please wait", timeout=0.1) is not None:
            time.sleep(0.1)
        return find_window("Please wait", timeout=0.1) is None

    try:
        env = {"SCORVANE_BASE_URL": stalled.url, "SCORVANE_TOKEN": stalled.token}
        proc = start(env, home)
        win = find_window(TITLE)
        box = None
        if win:
            keys(win, "Return", "Down")  # the first competition, whose answer never comes; Down meanwhile
            box = find_window("Please wait")
        check("a stalled answer brings the box Please wait", box is not None)
        if box:
            keys(box, "Escape")
            check("Escape closes the box", box_gone())
            check("no error box after Cancel", find_window("Oh, no!", timeout=0.5) is None)
            keys(win, "Return")        # the same row: the same competition, the box again
            again = find_window("Please wait")
            check("after Cancel the activated row is still in focus", again is not None)
            if again:
                keys(again, "Escape")
                box_gone()
            keys(win, "End", "Return")  # still the competition list: "Exit."
        status, out, err = finish(proc)
        check("after Cancel the competition list is in front: Exit. ends with 0", status == 0,
              f"status {status} err {err[-500:]}")
        check("no competition was opened", "Competition members" not in out, out)
    finally:
        stalled.stop()

    # A launcher whose library is missing says so and fails.
    lonely = tempfile.mkdtemp(prefix="scorvane-lonely-")
    import shutil
    shutil.copy(os.path.realpath(SCORVANE), os.path.join(lonely, "Scorvane-copy"))
    result = subprocess.run([os.path.join(lonely, "Scorvane-copy")], capture_output=True, text=True, timeout=30)
    check("a missing library gives one line and a non-zero status",
          result.returncode != 0 and "cannot load the library program" in result.stderr, result.stderr)
finally:
    standin.stop()

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
