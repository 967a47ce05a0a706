"""The settings dialog as a screen reader user meets it: the program started
without settings, driven by key presses alone and read back through AT-SPI,
with a keyring of the test's own (a Secret Service: gnome-keyring-daemon,
unlocked, in a throwaway home, on this run's session bus) and without one.

Run inside session.sh (a private X display, session D-Bus and AT-SPI bus),
with Debian's own python3:

    session.sh /usr/bin/python3 settings.py --bin BUILD/bin --data tests/atspi/data

Exit status 0 when every check passed."""
import argparse
import os
import secrets
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from checks import Checks  # noqa: E402
from standin import Standin  # noqa: E402
from xdesk import find_window, finish, xdotool  # noqa: E402
sys.path.insert(0, HERE)
from registry import descendants, find_application, pump  # noqa: E402
import registry  # noqa: E402
from stall import StallMeter  # noqa: E402

TITLE = "Scorvane. By Tellurim"
DIALOG = "Scorvane settings"
PROBLEM = "Setting not usable"
WAIT_BOX = "Please wait"
KEYRING_WAIT = "Waiting for the desktop's keyring."
STALL_LIMIT = 0.100   # seconds the GUI thread may stop answering while it waits, at most
BUILD_LIMIT = 0.500   # seconds it may take to build a window it shows
WAIT = 20.0
ADDRESS_LABEL = "Service address:"
TOKEN_LABEL = "Access token:"
KEYRING_ITEM = ["setting", "access token"]   # the attributes the program stores the token under

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True)
parser.add_argument("--data", required=True)
parser.add_argument("--verbose", action="store_true")
opts = parser.parse_args()
check = Checks(opts.verbose)


def wait_for(condition, timeout=WAIT):
    return registry.wait_for(condition, timeout)


def window_named(app, name):
    for child in app:
        if child is not None and child.name == name:
            return child
    return None


def fields(window):
    """The entry fields of a window, in order: (accessible, role)."""
    return [a for a in descendants(window)
            if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)]


def texts(window):
    """The window's sentences, their lines joined (the dialog wraps them to its width)."""
    return [" ".join(a.name.split()) for a in descendants(window) if a.getRole() == pyatspi.ROLE_LABEL]


def focused(acc):
    return acc.getState().contains(pyatspi.STATE_FOCUSED)


def labelled_by(acc):
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def typed(text):
    xdotool("type", "--delay", "15", text)


def key(*names):
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.15)


class Listener:
    """A service address that only counts the connections made to it."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.url = f"http://127.0.0.1:{self.sock.getsockname()[1]}/v4/"
        self.connections = 0
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.connections += 1
            conn.close()


class Keyring:
    """gnome-keyring-daemon with an unlocked login keyring in a throwaway home,
    owning the Secret Service on this run's session bus. Without `unlock`,
    there is no login keyring: storing a secret has the keyring ask, in a
    prompt of its own, for the password of a new one."""

    def __init__(self, work, unlock=True):
        self.home = os.path.join(work, "keyring-home" if unlock else "keyring-home-prompting")
        os.makedirs(self.home)
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"))
        self.proc = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--components=secrets"] +
                                     (["--unlock"] if unlock else []),
                                     env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        if unlock:
            self.proc.stdin.write(b"throwaway")
        self.proc.stdin.close()
        self.ready = wait_for(self._owned, 30)

    @staticmethod
    def _owned():
        said = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                               "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                               "string:org.freedesktop.secrets"], capture_output=True, text=True)
        return "true" in said.stdout

    def lookup(self):
        said = subprocess.run(["secret-tool", "lookup", *KEYRING_ITEM], capture_output=True, text=True, timeout=30)
        return said.stdout if said.returncode == 0 else None

    def store(self, token):
        subprocess.run(["secret-tool", "store", "--label=Scorvane access token", *KEYRING_ITEM,
                        "xdg:schema", "org.scorvane.Scorvane"], input=token, text=True, timeout=30)

    def clear(self):
        subprocess.run(["secret-tool", "clear", *KEYRING_ITEM], timeout=30)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Run:
    """One start of the program, with a home of its own (its scorvane.ini)."""

    def __init__(self, home, keyring=True, env_extra=None, program="Scorvane"):
        self.home = home
        env = {k: v for k, v in os.environ.items() if not k.startswith("SCORVANE_") and k != "NO_AT_BRIDGE"}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), TZ="Europe/Berlin")
        if not keyring:
            # A session bus that is not there: no Secret Service. The program
            # still reaches the accessibility bus by its own address.
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(home, "no-bus")
        env.update(env_extra or {})
        self.proc = subprocess.Popen([os.path.join(opts.bin, program)], env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.app = None
        self.box_seen = None

    @property
    def ini(self):
        return os.path.join(self.home, ".config", "scorvane.ini")

    def dialog(self, timeout=WAIT):
        """The settings dialog as AT-SPI shows it, once its fields are there."""
        win = find_window(DIALOG, timeout)
        if win is None:
            return None, None
        xdotool("windowfocus", "--sync", str(win))
        wait_for(lambda: find_application(self.proc.pid) is not None)
        self.app = find_application(self.proc.pid)
        if self.app is None:
            return win, None
        wait_for(lambda: window_named(self.app, DIALOG) is not None and len(fields(window_named(self.app, DIALOG))) == 2)
        return win, window_named(self.app, DIALOG)

    def problem_box(self):
        """The text of the box that tells a wrong value, once it is shown."""
        if find_window(PROBLEM, WAIT) is None:
            return None
        wait_for(lambda: window_named(self.app, PROBLEM) is not None)
        box = window_named(self.app, PROBLEM)
        return " ".join(t for t in texts(box) if t) if box is not None else ""

    def window_text(self, name, timeout):
        """The text of this program's window `name`, once AT-SPI shows it; None when none came."""
        end = time.time() + timeout
        while time.time() < end:
            if self.app is None:
                self.app = find_application(self.proc.pid)
            window = window_named(self.app, name) if self.app is not None else None
            if window is not None:
                said = " ".join(t for t in texts(window) if t)
                if said:
                    return said
            pump(0.05)
        return None

    def wait_box(self, timeout=WAIT):
        """The text of the wait box, once it is shown; the moment it was seen is box_seen."""
        if find_window(WAIT_BOX, timeout) is None:
            return None
        self.box_seen = time.monotonic()
        return self.window_text(WAIT_BOX, 5)

    def new_window(self, title, old, timeout=WAIT):
        """The moment a shown window `title` other than the window `old` was seen, or None."""
        end = time.time() + timeout
        while time.time() < end:
            if [w for w in xdotool("search", "--onlyvisible", "--name", f"^{title}$").stdout.split() if int(w) != old]:
                return time.monotonic()
            time.sleep(0.05)
        return None

    def notice(self, start, timeout=WAIT):
        """The text of a box over the dialog that starts with `start`, once it is shown."""
        end = time.time() + timeout
        while time.time() < end:
            if self.app is None:
                self.app = find_application(self.proc.pid)
            for window in (self.app or []):
                if window is None:
                    continue
                said = " ".join(t for t in texts(window) if t)
                if said.startswith(start):
                    return said
            pump(0.1)
        return None

    def main_window(self):
        return find_window(TITLE, WAIT)

    def leave_by_exit(self, win):
        xdotool("windowfocus", "--sync", str(win))
        key("End", "Return")
        return finish(self.proc, WAIT)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def check_dialog_fields(what, dialog, first_focused):
    found = fields(dialog)
    if not check(f"{what}: two fields", len(found) == 2, f"{[(f.name, f.getRoleName()) for f in found]}"):
        return None
    address, token = found
    for field, label in ((address, ADDRESS_LABEL), (token, TOKEN_LABEL)):
        check(f"{what}: the field {label!r} has its label as its name", field.name == label, repr(field.name))
        check(f"{what}: the field {label!r} is labelled by its label", labelled_by(field) == [label],
              repr(labelled_by(field)))
    check(f"{what}: the token field is masked", token.getRole() == pyatspi.ROLE_PASSWORD_TEXT, token.getRoleName())
    want = address if first_focused == "address" else token
    check(f"{what}: the focus starts in the {first_focused} field", wait_for(lambda: focused(want), 5))
    return address, token


def check_stall(what, meter, since, windows_seen):
    """The GUI thread's longest stall since `since`, while it waited: at most
    STALL_LIMIT; building the windows seen at `windows_seen`, at most BUILD_LIMIT."""
    meter.stop()
    stall, at = meter.longest(since, windows_seen)
    built = meter.building(windows_seen)
    check(f"{what}: the GUI thread answers throughout (longest stall {stall * 1000:.0f} ms"
          f"{f' at {at - since:.1f} s' if at else ''}, building the windows shown {built * 1000:.0f} ms, "
          f"{len(meter.samples)} answers)",
          stall <= STALL_LIMIT and built <= BUILD_LIMIT and len(meter.samples) > 20)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def main():
    started = time.time()
    work = tempfile.mkdtemp(prefix="scorvane-settings-")
    standin = Standin(opts.bin, opts.data)
    listener = Listener()
    keyring = Keyring(work)
    runs = []
    try:
        check("a keyring of the test's own owns the Secret Service", keyring.ready)

        # --- A first start: the dialog, filled from the keyboard alone. --------
        home = os.path.join(work, "first")
        run = Run(home)
        runs.append(run)
        win, dialog = run.dialog()
        if check("no settings: the dialog appears instead of the box", dialog is not None):
            got = check_dialog_fields("first start", dialog, "address")
            words = " ".join(texts(dialog))
            check("the dialog says what the token is", "personal key from your account" in words, words)
            check("the dialog says the token is kept in the keyring", "kept in your desktop's keyring" in words, words)
            # A malformed token against an address that would count any request.
            typed(listener.url)
            key("Tab")
            typed("not-a-token")
            key("Return")
            said = run.problem_box()
            check("a wrong token is told in a box over the dialog",
                  said is not None and "access token is not valid" in said, repr(said))
            key("Return")
            if got:
                check("the focus goes back to the token field", wait_for(lambda: focused(got[1]), 10))
            check("nothing was sent", listener.connections == 0, f"{listener.connections} connections")
            check("nothing was saved", not os.path.exists(run.ini) and keyring.lookup() is None)
            # An address that is not allowed: plain http to another host.
            key("shift+Tab")
            typed("http://192.0.2.1/v4/")
            key("Tab")
            typed(standin.token)
            key("Return")
            said = run.problem_box()
            check("a wrong address is told", said is not None and "service address is not usable" in said, repr(said))
            key("Return")
            if got:
                check("the focus goes back to the address field", wait_for(lambda: focused(got[0]), 10))
            typed(" " + standin.url + " ")   # blanks around a pasted value do no harm
            key("Tab")
            typed(standin.token)
            key("Return")
        main_win = run.main_window()
        if check("OK leads to the competition list", main_win is not None):
            status, out, err = run.leave_by_exit(main_win)
            check("and Exit. ends with 0", status == 0, f"status {status} {err[-300:]}")
            check("the token is never printed", standin.token not in out + err)
        check("the token is in the keyring", keyring.lookup() == standin.token)
        text = open(run.ini).read() if os.path.exists(run.ini) else ""
        check("scorvane.ini holds the address and not the token",
              f"base_url = {standin.url}\n" in text and standin.token not in text, text)

        # --- A second start uses what was kept, with no dialog. ----------------
        run = Run(home)
        runs.append(run)
        main_win = run.main_window()
        check("a second start shows the competition list", main_win is not None)
        check("with no dialog", find_window(DIALOG, 0.5) is None)
        if main_win:
            status, _, _ = run.leave_by_exit(main_win)
            check("a second start ends with 0", status == 0, f"status {status}")

        # --- A token the service refuses: the dialog with the service's reason.
        refused = secrets.token_hex(16)
        keyring.store(refused)
        run = Run(home)
        runs.append(run)
        win, dialog = run.dialog()
        if check("a refused token opens the dialog", dialog is not None):
            words = " ".join(texts(dialog))
            check("with the service's own reason", "The service refused the access token: The resource you are "
                  "looking for is restricted" in words, words)
            got = check_dialog_fields("refused token", dialog, "token")
            if got:
                check("the address is kept in its field", got[0].queryText().getText(0, -1) == standin.url)
                check("the token field, focused first, carries the reason as its description",
                      "The resource you are looking for is restricted" in got[1].description, got[1].description)
                check("the address field does not", got[0].description == "", got[0].description)
            typed(standin.token)
            key("Return")
        main_win = run.main_window()
        if check("the new token leads to the competition list", main_win is not None):
            status, _, _ = run.leave_by_exit(main_win)
            check("after a refused token, Exit. ends with 0", status == 0, f"status {status}")
        check("the new token replaced the refused one in the keyring", keyring.lookup() == standin.token)

        # --- scorvane-settings: the dialog with the values kept. ---------------
        with open(run.ini, "a") as f:
            f.write("# my own note\n")
        before = open(run.ini).read()
        for what, keys, address in [("OK keeps what is there", ["Return"], standin.url),
                                    ("a new address", ["type", "https://api.example.org/v4", "Return"],
                                     "https://api.example.org/v4/"),
                                    ("Cancel changes nothing", ["type", "https://other.example.org/v4/", "Escape"],
                                     "https://api.example.org/v4/")]:
            run = Run(home, program="scorvane-settings")
            runs.append(run)
            win, dialog = run.dialog()
            if check(f"scorvane-settings, {what}: the dialog", dialog is not None):
                got = check_dialog_fields(f"scorvane-settings, {what}", dialog, "address")
                if got and what.startswith("OK"):
                    key("alt+t")
                    check("Alt+T moves to the token field", wait_for(lambda: focused(got[1]), 5))
                    key("alt+s")
                    check("Alt+S moves to the address field", wait_for(lambda: focused(got[0]), 5))
                    check("scorvane-settings shows the address kept",
                          got[0].queryText().getText(0, -1) == standin.url)
                    shown = got[1].queryText()
                    check("and the token kept, masked", shown.characterCount == 32 and
                          standin.token not in shown.getText(0, -1), shown.getText(0, -1))
                while keys:
                    if keys[0] == "type":
                        typed(keys[1])
                        keys = keys[2:]
                    else:
                        key(keys.pop(0))
            status, out, err = finish(run.proc, WAIT)
            check(f"scorvane-settings, {what}: ends with 0", status == 0, f"status {status} {err[-300:]}")
            text = open(run.ini).read()
            check(f"scorvane-settings, {what}: the address saved", f"base_url = {address}\n" in text, text)
            check(f"scorvane-settings, {what}: the user's own line kept", "# my own note\n" in text, text)
            check(f"scorvane-settings, {what}: the token kept in the keyring", keyring.lookup() == standin.token)
            if what.startswith("OK"):
                check("OK with nothing changed leaves the file as it was", text == before, text)

        # --- Cancel ends with 2 and sends nothing. -----------------------------
        keyring.clear()
        run = Run(os.path.join(work, "cancel"), env_extra={"SCORVANE_BASE_URL": listener.url})
        runs.append(run)
        win, dialog = run.dialog()
        if check("an address from the environment and no token: the dialog", dialog is not None):
            got = check_dialog_fields("address from the environment", dialog, "token")
            words = " ".join(texts(dialog))
            check("the dialog says the address comes from the environment", "SCORVANE_BASE_URL" in words, words)
            if got:
                check("that address is shown, read only", got[0].queryText().getText(0, -1) == listener.url and
                      not got[0].getState().contains(pyatspi.STATE_EDITABLE))
            key("Escape")
        status, out, err = finish(run.proc, WAIT)
        check("Cancel ends with 2", status == 2, f"status {status} {err[-300:]}")
        check("Cancel sent nothing", listener.connections == 0, f"{listener.connections} connections")
        check("Cancel saved nothing", not os.path.exists(run.ini) and keyring.lookup() is None)

        # --- Without a Secret Service: the token in scorvane.ini, for its owner alone.
        run = Run(os.path.join(work, "no-keyring"), keyring=False)
        runs.append(run)
        win, dialog = run.dialog()
        if check("without a keyring: the dialog", dialog is not None):
            words = " ".join(texts(dialog))
            check("it says where the token is kept", f"kept in the file {run.ini}, which only you can read" in words,
                  words)
            check_dialog_fields("without a keyring", dialog, "address")
            typed(standin.url)
            key("Tab")
            typed(standin.token)
            key("Return")
        main_win = run.main_window()
        if check("without a keyring, OK leads to the competition list", main_win is not None):
            run.leave_by_exit(main_win)
        text = open(run.ini).read() if os.path.exists(run.ini) else ""
        check("scorvane.ini holds both settings", f"base_url = {standin.url}\ntoken = {standin.token}\n" == text, text)
        check("scorvane.ini has mode 0600", os.path.exists(run.ini) and mode(run.ini) == 0o600,
              oct(mode(run.ini)) if os.path.exists(run.ini) else "missing")
        check("the keyring was not used", keyring.lookup() is None)

        # --- A keyring that does not answer: the wait box, the window alive.
        # At start, the look into the keyring gives up after 15 s.
        keyring.proc.send_signal(signal.SIGSTOP)
        run = Run(os.path.join(work, "hung-keyring"))
        runs.append(run)
        meter = StallMeter(run.proc.pid)
        asked = time.monotonic()
        said = run.wait_box()
        box_after = run.box_seen - asked if said else 0
        check(f"a keyring that does not answer at start: the box {KEYRING_WAIT!r} ({box_after:.1f} s after the start)",
              said == KEYRING_WAIT, repr(said))
        dialog_seen = find_window(DIALOG, 60) and time.monotonic()
        win, dialog = run.dialog()
        waited = (dialog_seen or time.monotonic()) - asked
        check_stall("a keyring that does not answer at start", meter, asked,
                    [t for t in (run.box_seen if said else None, dialog_seen) if t])
        if check(f"the start gives up on the keyring after 15 s: the dialog after {waited:.1f} s",
                 dialog is not None and 14 <= waited <= 30):
            words = " ".join(texts(dialog))
            check("a keyring that did not answer counts as none", "This session has no keyring" in words, words)
            key("Escape")
        status, _, _ = finish(run.proc, WAIT)
        check("and Cancel ends with 2", status == 2, f"status {status}")
        keyring.proc.send_signal(signal.SIGCONT)

        # On OK, a keyring that stopped answering: Cancel in the wait box
        # keeps the token in the file, and a notice says so.
        run = Run(os.path.join(work, "keyring-stops"))
        runs.append(run)
        win, dialog = run.dialog()
        if check("a keyring that answers at start: the dialog", dialog is not None):
            words = " ".join(texts(dialog))
            check("it offers the keyring", "kept in your desktop's keyring" in words, words)
            meter = StallMeter(run.proc.pid)
            check("the program is found on the accessibility bus", meter.wait_found())
            keyring.proc.send_signal(signal.SIGSTOP)
            typed(standin.url)
            key("Tab")
            typed(standin.token)
            asked = time.monotonic()
            key("Return")
            said = run.wait_box()
            box_after = run.box_seen - asked if said else 0
            check(f"OK with a keyring that does not answer: the box {KEYRING_WAIT!r} after about a second "
                  f"({box_after:.1f} s)", said == KEYRING_WAIT and 0.95 <= box_after <= 5, repr(said))
            time.sleep(1.0)
            box = find_window(WAIT_BOX, 1)
            if box:
                xdotool("windowfocus", "--sync", str(box))
            key("Escape")
            notice_seen = run.new_window(DIALOG, win, timeout=70)
            notice = run.notice("The keyring did not take the token")
            check_stall("OK with a keyring that does not answer, then Cancel", meter, asked,
                        [t for t in (run.box_seen if said else None, notice_seen) if t])
            check("Cancel keeps the token in the file, with a notice that says so",
                  notice == f"The keyring did not take the token (you cancelled the wait), so it is kept in the file "
                  f"{run.ini}, which only you can read.", repr(notice))
            key("Return")
        main_win = run.main_window()
        if check("after the notice, the competition list", main_win is not None):
            run.leave_by_exit(main_win)
        keyring.proc.send_signal(signal.SIGCONT)
        text = open(run.ini).read() if os.path.exists(run.ini) else ""
        check("scorvane.ini holds the token", f"token = {standin.token}\n" in text, text)
        check("scorvane.ini has mode 0600", os.path.exists(run.ini) and mode(run.ini) == 0o600)

        # While the keyring's own prompt is up, the user is waited for, past
        # the 15 s a silent keyring has; the box stays, the window answers.
        keyring.stop()
        keyring = Keyring(work, unlock=False)
        check("a keyring without a login keyring owns the Secret Service", keyring.ready)
        run = Run(os.path.join(work, "keyring-prompts"))
        runs.append(run)
        win, dialog = run.dialog()
        if check("a keyring that will prompt: the dialog", dialog is not None):
            meter = StallMeter(run.proc.pid)
            check("the program is found on the accessibility bus", meter.wait_found())
            typed(standin.url)
            key("Tab")
            typed(standin.token)
            asked = time.monotonic()
            key("Return")
            said = run.wait_box()
            check(f"OK with the keyring's prompt up: the box {KEYRING_WAIT!r}", said == KEYRING_WAIT, repr(said))
            time.sleep(max(0.0, asked + 18 - time.monotonic()))
            check("after 18 s with the keyring's prompt up, the box is still there and no notice came",
                  find_window(WAIT_BOX, 1) is not None and run.new_window(DIALOG, win, timeout=0.5) is None)
            # The keyboard is the prompt's: Escape dismisses it, and the
            # keyring's answer (it has no keyring to keep the token in) ends
            # the wait.
            key("Escape")
            notice_seen = run.new_window(DIALOG, win)
            notice = run.notice("The keyring did not take the token")
            check_stall("OK with the keyring's prompt up", meter, asked,
                        [t for t in (run.box_seen if said else None, notice_seen) if t])
            check("answering the prompt: the notice that the token is kept in the file",
                  notice is not None and notice.endswith(f"so it is kept in the file {run.ini}, which only you can "
                                                         "read."), repr(notice))
            key("Return")
        main_win = run.main_window()
        if check("after the keyring's prompt, the competition list", main_win is not None):
            run.leave_by_exit(main_win)
        text = open(run.ini).read() if os.path.exists(run.ini) else ""
        check("scorvane.ini holds the token, with mode 0600",
              f"token = {standin.token}\n" in text and mode(run.ini) == 0o600, text)
    finally:
        for run in runs:
            run.kill()
        keyring.stop()
        standin.stop()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
