"""What a blind user hears in the settings dialog: Orca runs beside
scorvane-settings, started with nothing set, and after each key the words
Orca said are checked: each field is spoken with its label, a wrong value is
read out from its box, and the focus is back in the field after it.

Run inside session.sh, with the same arguments as speech.py, whose speech
capture and Orca it uses:

    session.sh /usr/bin/python3 settings_speech.py --bin BUILD/bin --data tests/atspi/data

Exit status 0 when every check passed."""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

import speech  # noqa: E402  (parses the same --bin and --data)
from speech import Heard, Orca, Speech, begin, check, listen, opts, report, wait
from xdesk import find_window, finish, xdotool

DIALOG = "Scorvane settings"
ADDRESS = "Service address:"
TOKEN = "Access token:"
PROBLEM = "The access token is not valid: it must be 32 characters long."
# The dialog's sentence on the two settings, which Orca reads with its title.
ABOUT = ("The service address is the root of the football data service's version 4 API, for example "
         "https://api.example.org/v4/. The access token is the personal key from your account with that service: "
         "32 characters, the digits 0 to 9 and the letters a to f.")


def field(label, role):
    """How Orca speaks a field as it gets the focus: its label, then its role."""
    return f"{label} {role}"


def main():
    started = time.time()
    work = opts.keep or tempfile.mkdtemp(prefix="scorvane-orca-settings-")
    os.makedirs(work, exist_ok=True)
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)

    subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "no"], stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    voice = Speech(work)
    orca = Orca(work)
    url = "https://api.example.org/v4/"
    ini = os.path.join(home, ".config", "scorvane.ini")
    os.makedirs(os.path.dirname(ini), exist_ok=True)
    # First run: the address is kept already; the token is not, so the focus starts there.
    first = [
        # The dialog opens: its title and sentence, then the focused field with its label.
        (None, Heard("the dialog opens", [f"{DIALOG} dialog {ABOUT}", field(TOKEN, "password text")])),
        ("shift+Tab", Heard("Shift+Tab to the address", [field(ADDRESS, "text")], allowed=[f"{url} selected"])),
        ("Tab", Heard("Tab to the token", [field(TOKEN, "password text")], allowed=["tab"])),
        ("alt+s", Heard("Alt+S to the address", [field(ADDRESS, "text")], allowed=[f"{url} selected", "left alt"])),
        ("alt+t", Heard("Alt+T to the token", [field(TOKEN, "password text")], allowed=["left alt"])),
        # A token too short: the box over the dialog is read out.
        ("Return", Heard("OK with a wrong token", ["alert Setting not usable", PROBLEM],
                         allowed=["return", "OK push button"])),
        # Back in the field, its (masked) text selected for typing anew.
        ("Return", Heard("the box closed: back in the token field", [field(TOKEN, "password text ● selected")],
                         allowed=["return", f"{DIALOG} dialog {ABOUT}"])),
        ("Escape", Heard("Escape closes the dialog", [], allowed=["escape"])),
    ]
    # Second run: a malformed token kept; why the dialog opened is said with
    # the field that has the focus first.
    reason = f"The access token, from the key token in {ini}, is not valid: it must be 32 characters long."
    second = [
        (None, Heard("a kept value is wrong: the reason with the dialog and with the first field",
                     [f"{DIALOG} dialog {reason} {ABOUT}", field(ADDRESS, "text"), reason],
                     allowed=[f"{url} selected"])),
        ("Escape", Heard("Escape closes it again", [], allowed=["escape"])),
    ]
    runs = [(f"base_url = {url}\n", first), (f"base_url = {url}\ntoken = 0123\n", second)]
    apps = []
    try:
        greeting = wait(lambda: voice.said(), 60)
        check("Orca starts and speaks", greeting, f"see {work}/orca.err")
        env = {k: v for k, v in os.environ.items() if not k.startswith("SCORVANE_")}
        # No keyring: the dialog's words do not depend on the machine's.
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.dirname(ini),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
        for text, steps in runs if greeting else []:
            with open(ini, "w") as f:
                f.write(text)
            begin(voice, steps[0][1])
            app = subprocess.Popen([os.path.join(opts.bin, "scorvane-settings")], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            apps.append(app)
            window = find_window(DIALOG)
            if not check(f"{steps[0][1].title}: the dialog appears", window is not None):
                continue
            xdotool("windowfocus", "--sync", str(window))
            listen(voice, None, steps[0][1])
            for key, heard in steps[1:]:
                if heard.title == "OK with a wrong token":
                    begin(voice, heard)
                    xdotool("type", "--delay", "15", "abc")
                listen(voice, key, heard)
            status, _, err = finish(app, speech.LIMIT)
            check("Escape ends scorvane-settings with status 0", status == 0, f"status {status}; {err[-400:]}")
            with open(ini) as f:
                check("and nothing was saved", f.read() == text)
    finally:
        for app in apps:
            if app.poll() is None:
                app.kill()
                app.wait()
        ended = datetime.datetime.now()
        said = orca.stop()
        voice.stop()

    # Typed characters are echoed; they are not what is checked here.
    report([h for _, h in first + second], said, ended, keep=lambda t: len(speech.plain(t)) > 1 or not t.strip())
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    if not opts.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
