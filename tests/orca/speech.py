"""What a blind user hears: the Orca screen reader runs beside the program,
the program is walked by key presses alone (the road of tests/atspi, with a
failed request on the way), and what Orca says after each key is checked
against what the service's documents say the screen holds.

Run inside session.sh (a PID namespace, a private home, X display, session
D-Bus and AT-SPI bus), with Debian's own python3:

    session.sh /usr/bin/python3 speech.py --bin BUILD/bin --data tests/atspi/data

Orca speaks to a speech-dispatcher of this run whose only output module
writes each utterance to a file instead of a sound card. That file tells when
Orca has spoken; the texts checked are Orca's own, from the "SPEECH OUTPUT"
lines of its debug log, which must agree with what reached the file.
Exit status 0 when every check passed."""
import argparse
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "atspi"))
sys.path.insert(0, os.path.dirname(HERE))
import expect  # noqa: E402
import road  # noqa: E402
from checks import Checks  # noqa: E402
from standin import Standin, start_program  # noqa: E402
from xdesk import close_window, find_window, finish, xdotool  # noqa: E402

ZONE = "Europe/Berlin"
QUIET = 0.5     # seconds of silence after the last expected utterance that end a step
LIMIT = 10.0    # the longest wait for what a key should make Orca say (the machine may be busy)
SERVICE_ERROR = ("An error has occurred and your request could not be processed at the current time. "
                 "Either something went wrong, or this data is not available. Sorry.")
WAITING = "Waiting for the service."
SLOW = 2.5           # seconds the stand-in holds back the team's answer: the wait box comes and goes
BOX = "box"          # a request fails: the error box opens
AFTER_BOX = "after"  # OK closes it: the screen that asked is in front again

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True, help="the folder with Scorvane and scorvane-standin")
parser.add_argument("--data", required=True, help="the stand-in's data folder")
parser.add_argument("--keep", help="keep the logs (speech, Orca's debug log) in this folder")
parser.add_argument("--rounds", type=int, default=0,
                    help="instead of the road: this many rounds of a refused start, a start, a first request "
                         "refused and the window closed (repeat.sh)")
opts = parser.parse_args()

check = Checks(False)


# ---------------------------------------------------------------- speech

class Speech:
    """speech-dispatcher with one output module, which appends each utterance
    to a file (time, tab, text) instead of sounding it."""

    def __init__(self, work):
        self.folder = os.path.join(work, "speechd")
        self.heard = os.path.join(work, "heard.tsv")
        self.languages = os.path.join(work, "languages.txt")   # the language of each utterance, in order
        os.makedirs(os.path.join(self.folder, "modules"))
        os.makedirs(os.path.join(self.folder, "log"))
        # speech-dispatcher 0.11 will not start without an audio output, and
        # with PulseAudio and no sound server it hangs (and Orca with it).
        with open(os.path.join(os.environ["HOME"], ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")
        # No symbol tables: what reaches the module is Orca's text as it sent it.
        with open(os.path.join(self.folder, "speechd.conf"), "w") as f:
            f.write(f'LogLevel 3\nLogDir "{self.folder}/log"\nAudioOutputMethod "alsa"\n'
                    'AddModule "capture" "sd_generic" "capture.conf"\nDefaultModule capture\n')
        # DEL (0x7f) as the only delimiter and stripped character, and a huge
        # chunk length, keep every utterance whole on one line.
        with open(os.path.join(self.folder, "modules", "capture.conf"), "w") as f:
            f.write(f"GenericExecuteSynth \"printf '%s\\\\t%s\\\\n' \\\"$(date +%s.%N)\\\" \\'$DATA\\' "
                    f">> {self.heard}; printf '%s\\\\n' \\'$LANGUAGE\\' >> {self.languages}\"\n"
                    'GenericLanguage "en" "en" "utf-8"\nGenericLanguage "en-us" "en-us" "utf-8"\n'
                    'GenericLanguage "de" "de" "utf-8"\n'
                    'AddVoice "en" "MALE1" "en"\nAddVoice "de" "MALE1" "de"\nGenericMaxChunkLength 100000\n'
                    'GenericDelimiters "\x7f"\nGenericStripPunctChars "\x7f"\n')
        open(self.heard, "w").close()
        open(self.languages, "w").close()
        socket = os.path.join(self.folder, "speechd.sock")
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self.proc = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0",
                                      "--config-dir", self.folder, "--socket-path", socket],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait(lambda: os.path.exists(socket), 10):
            raise SystemExit("speech-dispatcher did not start")

    def said(self):
        with open(self.heard, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n").split("\t", 1)[1] for line in f if "\t" in line]

    def languages_said(self):
        with open(self.languages, encoding="utf-8", errors="replace") as f:
            return [line.strip() for line in f]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def wait(condition, timeout):
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.02)
    return condition()


def plain(text):
    """An utterance as compared: Orca ends a sentence with a full stop when it has none."""
    return text.strip().rstrip(".")


class Orca:
    """Orca with default settings in a folder of its own, braille off; started
    and stopped through GSettings as a desktop does (an idle Orca acts on
    SIGTERM only once some event next runs its code)."""

    def __init__(self, work):
        self.log = os.path.join(work, "orca-debug.log")
        prefs = os.path.join(work, "orca-prefs")
        os.makedirs(prefs)
        self.gsettings(True)
        self.proc = subprocess.Popen(["orca", "--user-prefs", prefs, "--disable", "braille",
                                      "--debug-file", self.log],
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "orca.err"), "w"))

    @staticmethod
    def gsettings(on):
        subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.applications", "screen-reader-enabled",
                        "true" if on else "false"], check=True, timeout=30)

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        """Stops Orca so that it writes out its debug log; its utterances, in order."""
        self.gsettings(False)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.send_signal(signal.SIGKILL)
                self.proc.wait()
                print("Orca did not stop when asked; its debug log may be cut short")
        return utterances(self.log)


def utterances(log):
    """Orca's utterances from its debug log, (time, text), in order. A text
    that runs over several lines (a label's wrapped sentences) is one
    utterance, its line breaks read as spaces."""
    pattern = re.compile(r"^([0-9:.]+) - SPEECH OUTPUT: '(.*?)'(?: voice=[a-z]+)? *\{[^\n]*$", re.M | re.S)
    with open(log, encoding="utf-8", errors="replace") as f:
        text = f.read()
    return [(datetime.datetime.strptime(m.group(1), "%H:%M:%S.%f").time(), re.sub(r"\s*\n\s*", " ", m.group(2)))
            for m in pattern.finditer(text)]


# ---------------------------------------------------------------- what is said

class Heard:
    """What one key press should make Orca say, and what it did say."""

    def __init__(self, title, required, allowed=(), rows=None):
        self.title = title
        self.required = list(required)   # in this order, each exactly once
        self.allowed = set(allowed)      # may be said too
        self.rows = rows                 # the list's row count, when a table's size may be said
        self.first = 0                   # the first utterance heard in this step
        self.kind = None                 # what the step is, for the tallies of repeated rounds
        self.passed = False
        self.began = None                # when its key was pressed (datetime)

    def problems(self, said):
        texts = [plain(t) for t in said]
        wanted = [plain(t) for t in self.required]
        allowed = {plain(t) for t in self.allowed}
        out = []
        at = 0
        for want in wanted:
            try:
                at = texts.index(want, at) + 1
            except ValueError:
                out.append(f"{want!r} not said" + (" in this order" if want in texts else ""))
            if texts.count(want) > 1:
                out.append(f"{want!r} said {texts.count(want)} times")
        for text in texts:
            if text in wanted or text in allowed:
                continue
            size = re.fullmatch(r"table with (\d+) rows? 1 column", text)
            if size and self.rows is not None:
                if int(size.group(1)) != self.rows:
                    out.append(f"{text!r}, but the list has {self.rows} rows")
                continue
            out.append(f"{text!r} said as well")
        return out


def echo(key):
    """Orca's key echo: Return and Escape are spoken; the arrow, Home and End keys are not."""
    return {"Return": ["return"], "Escape": ["escape"]}.get(key, [])


def arrival(title, screen, row, key=None):
    """A list in front, anew or again: its name, then its current row."""
    return Heard(title, [screen.name, screen.rows[row]], echo(key), rows=len(screen.rows))


def starting(title, screen):
    """The program's first screen: the window's title as it opens, then the
    list's name and its first row, on every start."""
    return Heard(title, [expect.TITLE + " frame", screen.name, screen.rows[0]], rows=len(screen.rows))


def box(title, key=None):
    """The error box as it opens. Orca reads an alert as its role, then its
    name (the box's caption), then its text."""
    return Heard(title, ["alert Oh, no!", SERVICE_ERROR], echo(key) + ["OK push button"])


class Key:
    """One key press of the walk and what it should make Orca say."""

    def __init__(self, key, heard, kind, before=None):
        self.key, self.heard, self.kind, self.before = key, heard, kind, before


def plan(steps, docs, failing, path):
    """The road's key presses with what each should make Orca say. Just
    before the road's step `failing` (a screen that asks the service), the
    document it asks for is an error answer: Return opens the error box, OK
    closes it, the document comes back, and the road goes on with that step."""
    keys = []
    for i, step in enumerate(steps):
        if i == failing:
            below = steps[i - 1]
            good = docs.get(path)
            keys.append(Key("Return", box(f"{step.label}: the request fails", "Return"), BOX,
                            before=lambda: docs.put(path, {"errorCode": 500, "message": "refused by the test"})))
            again = arrival(f"{below.label}, again after OK", below.screen, below.row, "Return")
            again.allowed.add(expect.TITLE + " frame")   # the window, active again
            keys.append(Key("Return", again, AFTER_BOX, before=lambda: docs.put(path, good)))
        if step.kind == road.START:
            heard = starting(f"{step.label} at start", step.screen)
        elif step.kind == road.MOVE:
            heard = Heard(f"{step.label} after {step.key} to row {step.row}", [step.screen.rows[step.row]],
                          echo(step.key))
        elif step.kind in (road.FORWARD, road.REBUILT):
            heard = arrival(f"{step.label} as it opens", step.screen, 0, step.key)
            if step.label == "team":
                # The answer comes late: the box "Please wait" is told once, then the
                # window, active again, and the team's list with its first row.
                heard.title += ", after the wait box"
                heard.required.insert(0, WAITING)
                heard.allowed |= {"alert Please wait", "Please wait", "Cancel push button", "Cancel",
                                  expect.TITLE + " frame"}
        elif step.kind == road.BACK:
            heard = arrival(f"{step.label}, back from above", step.screen, step.row, step.key)
        else:
            heard = Heard("Exit.", [], echo(step.key))
        keys.append(Key(step.key, heard, step.kind, before=step.before))
    return keys


def report(steps, said, ended, keep=None):
    """Prints what Orca said in each step (from its beginning to the next
    step's, or `ended`), only the utterances `keep` takes when it is given,
    and checks that against what the step requires."""
    for n, h in enumerate(steps):
        if h.began is None:
            continue
        following = steps[n + 1].began if n + 1 < len(steps) else None
        began, until = h.began.time(), (following or ended).time()
        spoken = [t for when, t in said if began <= when < until and (keep is None or keep(t))]
        print(f"== {h.title}")
        for t in spoken:
            print(f"   {t}")
        problems = h.problems(spoken)
        h.passed = check(h.title, not problems, "\n    ".join(problems))


# ---------------------------------------------------------------- the program

def begin(speech, heard):
    """The step's speech starts now."""
    heard.first = len(speech.said())
    heard.began = datetime.datetime.now()


def listen(speech, key, heard):
    """Presses the key (None: nothing) and waits until Orca has said what
    `heard` requires, or LIMIT has passed, and then has been silent for QUIET.
    A step begun already (`begin`) keeps its beginning."""
    if heard.began is None:
        begin(speech, heard)
    if key is not None:
        xdotool("key", "--clearmodifiers", key)
    wanted = [plain(t) for t in heard.required]

    def complete():
        said = [plain(t) for t in speech.said()[heard.first:]]
        at = 0
        for want in wanted:
            if want not in said[at:]:
                return False
            at = said.index(want, at) + 1
        return bool(said) or not wanted

    wait(complete, LIMIT)
    count, changed = len(speech.said()), time.time()
    while time.time() - changed < QUIET:
        time.sleep(0.02)
        if len(speech.said()) != count:
            count, changed = len(speech.said()), time.time()


def open_program(speech, standin, heard, apps, extra=None):
    """Starts the program (with the environment variables `extra`) and hears
    its first screen: (process, window id or None)."""
    begin(speech, heard)
    app = start_program(opts.bin, standin, ZONE, extra=extra)
    apps.append(app)
    window = find_window(expect.TITLE)
    if window is not None:
        listen(speech, None, heard)
    return app, window


def walk(speech, orca, app, keys):
    for k in keys:
        if k.before is not None:
            k.before()
        if k.kind == road.EXIT:
            listen(speech, k.key, k.heard)
            status, out, err = finish(app, LIMIT)
            check("Exit. ends the program with status 0", status == 0, f"status {status}; {err[-400:]}")
            check("Orca keeps running after Exit.", orca.alive())
            check("no request failed but the one made to fail", out.count("http") == 1, out)
            return
        listen(speech, k.key, k.heard)
        if app.poll() is not None:
            check(f"{k.heard.title}: the program keeps running", False, f"status {app.returncode}")
            return
    check("the road ends with Exit.", False)


ROUND_KINDS = ("the box of a refused start", "the start announced", "the box of the first request refused",
               "the start after Exit. announced")


def refused_start(speech, standin, docs, label):
    """A start whose competition list is refused: the box's caption and text
    are spoken, and OK ends the program with status 0. The steps heard."""
    good = docs.get("competitions")
    docs.put("competitions", {"errorCode": 500, "message": "refused by the test"})
    refused = box(f"{label}a refused start")
    refused.kind = ROUND_KINDS[0]
    steps = [refused]
    begin(speech, refused)
    app = start_program(opts.bin, standin, ZONE)
    if check(f"{label}the box of a refused start appears", find_window("Oh, no!") is not None):
        listen(speech, None, refused)
        steps.append(Heard(f"{label}OK ends the refused start", [], echo("Return") + ["OK push button"]))
        listen(speech, "Return", steps[-1])
    status, _, err = finish(app, LIMIT)
    check(f"{label}a refused start ends with status 0", status == 0, f"status {status}; {err[-400:]}")
    docs.put("competitions", good)
    return steps


def rounds(speech, standin, docs, screen, apps):
    """Starts the program again and again, for the races of its first moments
    (repeat.sh). Each round: a start whose competition list is refused (its
    box, then OK ends the program); a good start; its first request refused
    (the competition in row 0 has no document: its box, then OK); Exit.;
    a good start again, while Orca still has the window of the run that
    Exit. ended in mind; and the window closed. The steps heard, in order."""
    heard = []

    def step(h, kind=None):
        h.kind = kind
        heard.append(h)
        return h

    for r in range(1, opts.rounds + 1):
        heard += refused_start(speech, standin, docs, f"round {r}: ")
        app, window = open_program(speech, standin, step(starting(f"round {r}: start", screen), ROUND_KINDS[1]),
                                   apps)
        if not check(f"round {r}: the window appears", window is not None):
            continue
        listen(speech, "Return", step(box(f"round {r}: the first request refused", "Return"), ROUND_KINDS[2]))
        again = step(arrival(f"round {r}: the competition list again after OK", screen, 0, "Return"))
        again.allowed.add(expect.TITLE + " frame")
        listen(speech, "Return", again)
        last = screen.rows[-1]
        listen(speech, "End", step(Heard(f"round {r}: End to {last}", [last], echo("End"))))
        listen(speech, "Return", step(Heard(f"round {r}: Exit.", [], echo("Return"))))
        status, _, err = finish(app, LIMIT)
        check(f"round {r}: Exit. ends the program with status 0", status == 0, f"status {status}; {err[-400:]}")
        app, window = open_program(speech, standin, step(starting(f"round {r}: start after Exit.", screen),
                                                         ROUND_KINDS[3]), apps)
        if not check(f"round {r}: the window appears after Exit.", window is not None):
            continue
        close_window(window)
        status, _, err = finish(app, LIMIT)
        check(f"round {r}: closing the window ends the program with status 0", status == 0,
              f"status {status}; {err[-400:]}")
    return heard


def main():
    started = time.time()
    work = opts.keep or tempfile.mkdtemp(prefix="scorvane-orca-")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(opts.data, data)
    docs = expect.Documents(data)

    steps = road.Road(docs, "FVL", 1, 1, ZONE, refresh=road.regrouped).steps
    groups = next(i for i, s in enumerate(steps) if s.kind == road.FORWARD and s.label == "group list")
    comp = docs.get("competitions/FVL")
    year = expect.season_year(comp["seasons"][1])
    keys = plan(steps, docs, groups, f"competitions/{comp['id']}/standings/?season={year}")
    # Closing the window, in a second run: the first screen, then the close.
    # This start comes while Orca still has the last run's window in mind.
    closing = [starting("competition list at start, second run", steps[0].screen)]
    steps_heard = [k.heard for k in keys] + closing

    subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "no"], stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    speech = Speech(work)
    orca = Orca(work)
    standin = Standin(opts.bin, data, "--fault", "stall:^teams/", "--stall-ms", str(int(SLOW * 1000)))
    apps = []
    try:
        greeting = wait(lambda: speech.said(), 60)
        check("Orca starts and speaks", greeting, f"see {work}/orca.err")
        walk_time = time.time()
        if greeting and opts.rounds:
            steps_heard = rounds(speech, standin, docs, steps[0].screen, apps)
        elif greeting:
            steps_heard = refused_start(speech, standin, docs, "") + steps_heard
            app, window = open_program(speech, standin, keys[0].heard, apps)
            if check("the window appears", window is not None):
                walk(speech, orca, app, keys[1:])
            walk_time = time.time() - walk_time

            app, window = open_program(speech, standin, closing[0], apps)
            if check("the window appears again", window is not None):
                close_window(window)
                status, _, err = finish(app, LIMIT)
                check("closing the window ends the program with status 0", status == 0, f"status {status}; {err[-400:]}")
                check("Orca keeps running after the window closed", orca.alive())
    finally:
        for app in apps:
            if app.poll() is None:
                app.kill()
                app.wait()
        standin.stop()
        ended = datetime.datetime.now()
        heard = speech.said()
        said = orca.stop()
        speech.stop()

    # Orca's own texts, step by step (by the time Orca logged them). What
    # was heard must be among them: Orca may cut an utterance short with the
    # next one (a key's echo, often) before it reaches the synthesizer.
    texts = [t for _, t in said]
    missing = [t for t in heard if plain(t) not in {plain(x) for x in texts}]
    check("everything heard is Orca's own text, unchanged", not missing, repr(missing[:5]))
    print(f"Orca: {texts[0] if texts else '(nothing)'}")
    report(steps_heard, said, ended)
    if opts.rounds:
        for kind in ROUND_KINDS:
            done = [h for h in steps_heard if h.kind == kind]
            print(f"{kind}: {sum(h.passed for h in done)} of {len(done)}")
    what = f"{opts.rounds} rounds" if opts.rounds else f"the road of {len(keys)} keys took {walk_time:.1f} s"
    print(f"{check.passed} passed, {check.failed} failed; {what}, everything {time.time() - started:.1f} s")
    if not opts.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if check.failed else 0


def session(name, standin_args=()):
    """A run's work folder (kept with --keep), a window manager, the speech
    capture, Orca, and the stand-in serving --data: (work, voice, orca, standin)."""
    work = opts.keep or tempfile.mkdtemp(prefix=f"scorvane-orca-{name}-")
    os.makedirs(work, exist_ok=True)
    subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "no"], stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    voice = Speech(work)
    orca = Orca(work)
    from standin import Standin
    return work, voice, orca, Standin(opts.bin, opts.data, *standin_args)


def run_and_report(voice, orca, standin, steps, work, started, language=None):
    """Starts the program once Orca speaks (the first step's key opens it),
    presses each later step's key and checks what Orca says, closes the
    window (status 0), then stops everything and reports; gives the exit
    status of the check."""
    import datetime
    import shutil
    import time
    from xdesk import close_window, finish
    apps = []
    try:
        greeting = wait(lambda: voice.said(), 60)
        check("Orca starts and speaks", greeting, f"see {work}/orca.err")
        if greeting:
            app, window = open_program(voice, standin, steps[0][1], apps)
            if check("the window appears", window is not None):
                for key, heard in steps[1:]:
                    listen(voice, key, heard)
                close_window(window)
                status, _, err = finish(app, LIMIT)
                check("closing the window ends the program with status 0", status == 0,
                      f"status {status}; {err[-400:]}")
    finally:
        for app in apps:
            if app.poll() is None:
                app.kill()
                app.wait()
        standin.stop()
        ended = datetime.datetime.now()
        said = orca.stop()
        voice.stop()

    if language:
        sent = voice.languages_said()
        check(f"everything was sent to the synthesizer in {language!r}", bool(sent) and set(sent) == {language},
              repr(sorted(set(sent))))
    report([h for _, h in steps], said, ended)
    print(f"{check.passed} passed, {check.failed} failed, {time.time() - started:.1f} s")
    if not opts.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
