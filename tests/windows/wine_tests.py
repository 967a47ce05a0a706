#!/usr/bin/env python3
"""The Windows build under wine: the unit tests, the real Scorvane.exe driven
by key presses and read back through MSAA as a Windows screen reader reads
it, settings and exit statuses, the user's proxy settings, the news on the
desktop, the portable zip and the installer.

Run by scripts/test-windows.sh, which gives it a fresh wine prefix (WINEPREFIX)
and an X display (Xvfb). The stand-in service is the Linux program of the
native build, reached on 127.0.0.1. Exit status 0 when every check passed."""
import argparse
import copy
import http.server
import json
import os
import re
import secrets
import shutil
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "atspi"))
sys.path.insert(0, os.path.dirname(HERE))
import expect  # noqa: E402
import road  # noqa: E402
from xdesk import find_window, xdotool  # noqa: E402

ZONE = "Europe/Berlin"
WAIT = 30.0          # seconds for a screen to answer (wine on a busy machine is slow)
TITLE = expect.TITLE

parser = argparse.ArgumentParser()
parser.add_argument("--build", required=True, help="build-windows/: Scorvane.exe, tests/, the packages")
parser.add_argument("--standin", required=True, help="the Linux stand-in service program")
parser.add_argument("--data", required=True, help="the data of the key-press walk (tests/atspi/data)")
parser.add_argument("--demo-data", required=True, help="the stand-in's demo data")
parser.add_argument("--only", default="",
                    help="comma-separated parts to run (unit,walk,program,network,notify,zip,installer,language)")
opts = parser.parse_args()
ONLY = set(filter(None, opts.only.split(",")))

passed = failed = 0
timings = {}


def check(name, condition, detail=""):
    global passed, failed
    if condition:
        passed += 1
        print(f"ok {name}", flush=True)
    else:
        failed += 1
        print(f"FAILED {name} {detail}", flush=True)
    return condition


def wanted(part):
    return not ONLY or part in ONLY


PREFIX = os.environ["WINEPREFIX"]
USER = None   # the Windows user of the prefix, known once the prefix is made


def prefix_user():
    users = [u for u in os.listdir(os.path.join(PREFIX, "drive_c", "users")) if u.lower() != "public"]
    return users[0] if users else os.environ.get("USER", "root")


def drive_c(*parts):
    return os.path.join(PREFIX, "drive_c", *parts)


def appdata():
    return drive_c("users", USER, "AppData", "Roaming")


def wine_env(extra=None):
    """The environment of a Windows program: nothing of the program's own settings unless given."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("SCORVANE_")}
    env.update(TZ=ZONE)
    env.update(extra or {})
    return env


class WineRun:
    """A Windows program under wine. Its output goes to files, not pipes:
    wine's own helper programs (the desktop, services), started by the first
    program that needs them, would hold a pipe open long after it ended."""

    def __init__(self, args, extra=None):
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(["wine", *args], env=wine_env(extra), stdin=subprocess.DEVNULL,
                                     stdout=self.out, stderr=self.err)

    def poll(self):
        return self.proc.poll()

    def kill(self):
        self.proc.kill()

    def finish(self, timeout=WAIT):
        """(exit status or None when it had to be killed, stdout, stderr)."""
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            status = None
        texts = []
        for f in (self.out, self.err):
            f.seek(0)
            texts.append(f.read().decode("utf-8", "replace"))
            f.close()
        return status, texts[0], texts[1]


def wine(args, extra=None):
    return WineRun(args, extra)


def wine_run(args, extra=None, timeout=300):
    return WineRun(args, extra).finish(timeout)


def wait_wineserver():
    subprocess.run(["wineserver", "-w"], timeout=300)


def start_wineserver():
    """A wine server of this run's own, kept running until the end. Were it
    started by a wine command whose output the test reads, it would hold that
    output open, and the test would wait for its end for ever."""
    server = subprocess.Popen(["wineserver", "-f", "-p"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    time.sleep(1)
    return server


def poll(condition, timeout=WAIT, every=0.2):
    end = time.time() + timeout
    while True:
        value = condition()
        if value or time.time() > end:
            return value
        time.sleep(every)


class Standin:
    def __init__(self, data, *extra):
        self.token = secrets.token_hex(16)
        # In the zone the programs under wine have, so that "today" is the same day for both.
        env = dict(os.environ, SCORVANE_STANDIN_TOKEN=self.token, TZ=ZONE)
        self.proc = subprocess.Popen([opts.standin, "--port", "0", "--data", data, *extra], env=env,
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        self.url = f"http://127.0.0.1:{int(line.rsplit(':', 1)[1])}/v4/"
        self.settings = {"SCORVANE_BASE_URL": self.url, "SCORVANE_TOKEN": self.token}

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Reader:
    """accname.exe, kept running: what MSAA says about the program's lists."""

    def __init__(self):
        self.proc = subprocess.Popen(["wine", os.path.join(opts.build, "tests", "accname.exe")], env=wine_env(),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, encoding="utf-8")

    def lists(self, title=TITLE):
        self.proc.stdin.write(title + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        try:
            return json.loads(line.strip())
        except ValueError:
            return []

    def focused(self, title=TITLE):
        found = [entry for entry in self.lists(title) if entry.get("focused")]
        return found[0] if len(found) == 1 else None

    def stop(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=20)


def keys(window, *names):
    for name in names:
        # With no window manager a key reaches only a window that was given the focus.
        xdotool("windowfocus", "--sync", str(window))
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.15)


def lines(text):
    return text.replace("\r\n", "\n")


# ---------------------------------------------------------------- the unit tests

def unit_tests(standin):
    exe = os.path.join(opts.build, "tests", "unit_tests.exe")
    started = time.time()
    status, out, _ = wine_run([exe, "--gtest_filter=-WindowsLocalZone.WithoutTZ*:WindowsNetwork.*:WindowsToday.*"], {
        "SCORVANE_TEST_SERVICE": standin.url, "SCORVANE_TEST_TOKEN": standin.token})
    timings["unit tests"] = time.time() - started
    out = lines(out)
    summary = [ln for ln in out.splitlines() if ln.startswith(("[  PASSED  ]", "[  FAILED  ]", "[  SKIPPED ]",
                                                               "[==========]"))]
    print("\n".join(summary))
    check("the unit tests pass under wine", status == 0 and "[  PASSED  ]" in out, f"status {status}\n{out[-3000:]}")
    check("no unit test is skipped under wine", "[  SKIPPED ]" not in out, out[-1500:])
    # Against the same stand-in: the top scorers chosen from a competition's menu.
    check("the top scorers from the Go menu on a season's menu, their caption, name and rows, under wine",
          "[       OK ] WindowsWho.TheTopScorersFromACompetitionsMenu" in out, out[-2500:])
    # The menu bar and today's matches, against a stand-in with a matchday moved onto today.
    today = Standin(opts.demo_data, "--today")
    try:
        status, out, _ = wine_run([exe, "--gtest_filter=WindowsToday.*"], {
            "SCORVANE_TEST_TODAY_SERVICE": today.url, "SCORVANE_TEST_TOKEN": today.token})
    finally:
        today.stop()
    out = lines(out)
    check("the menus, Today's matches from the Go menu and their rows under wine",
          status == 0 and "[  PASSED  ] 1 test" in out, out[-2500:])
    # Without TZ the program follows Windows' own zone. Wine makes Windows'
    # zone from the host's TZ, choosing the first Windows zone with the same
    # rules: for New York and Tokyo that is the one Windows itself uses there.
    for zone in ("America/New_York", "Asia/Tokyo"):
        status, out, _ = wine_run([exe, "--gtest_filter=WindowsLocalZone.WithoutTZ*"],
                                  {"TZ": zone, "SCORVANE_EXPECT_MACHINE_ZONE": zone})
        out = lines(out)
        check(f"with Windows in the zone of {zone} and no TZ, that zone is found",
              status == 0 and "[  PASSED  ] 1 test" in out, out[-1500:])


# ---------------------------------------------------------------- the walk

MSAA = {"across processes": None}   # whether wine hands the list's IAccessible to another program


def msaa_across_processes(reader):
    """Wine 8 cannot: its oleacc has no proxy for IAccessible, so
    ObjectFromLresult in another process fails (E_NOINTERFACE). The name is
    then read inside the process by the unit tests (WindowsListName)."""
    if MSAA["across processes"] is None:
        seen = poll(lambda: reader.lists(), timeout=WAIT)
        MSAA["across processes"] = bool(seen) and all("error" not in entry for entry in seen)
        if not MSAA["across processes"]:
            print(f"note: MSAA cannot be read from another process under this wine: {seen}")
    return MSAA["across processes"]


def dismiss(box, run):
    """Return on a message box whose closing ends the program; again when a
    key was lost (it can be, under wine with no window manager)."""
    for _ in range(4):
        keys(box, "Return")
        try:
            run.proc.wait(timeout=5)
            return
        except subprocess.TimeoutExpired:
            continue


def same_screen(seen, screen, row):
    """The focused list as MSAA shows it against the expected screen; rows
    only when MSAA gives them."""
    if seen is None or seen.get("name") != screen.name:
        return False
    if seen.get("rows"):
        return seen["rows"] == screen.rows and seen.get("focused_row") == row
    return True


def walk(standin, reader, exe):
    data = standin.data_copy
    docs = expect.Documents(data)

    def refresh(standings):
        fresh = copy.deepcopy(standings)
        fresh["standings"][-1]["stage"] = "RELEGATION_ROUND"
        return fresh

    steps = road.Road(docs, "FVL", 1, 1, ZONE, refresh=refresh).steps
    proc = wine([exe], standin.settings)
    window = find_window(TITLE, timeout=90)
    if not check("the window appears", window is not None):
        proc.finish(1)
        return
    started = time.time()
    msaa = msaa_across_processes(reader)
    lists = {}      # level -> the window handle of the list open at that level
    rows_seen = False
    names_checked = 0
    for step in steps:
        if step.before is not None:
            step.before()
        if step.key is not None:
            keys(window, step.key)
        where = f"{step.label} ({step.kind}, key {step.key})"
        if step.kind == road.EXIT:
            status, out, err = proc.finish(WAIT)
            check("the whole road by keyboard, then Exit.: Scorvane.exe ends with status 0", status == 0,
                  f"status {status}; {err[-400:]}")
            check("the season list was built on the road", "Competition members: [" in out, out[-300:])
            check("no request failed on the road", "http" not in out, out)
            check("the token is never printed", standin.token not in out + err)
            break
        if not msaa:
            # Without MSAA from outside, the screen cannot be watched: give
            # each screen time to come, and judge the road by its end.
            time.sleep(0.3 if step.kind == road.MOVE else 2.5)
            continue
        if step.kind == road.MOVE and not rows_seen:
            continue
        seen = poll(lambda: (lambda f: f if same_screen(f, step.screen, step.row) else None)(reader.focused()))
        if not check(f"{where}: the focused list is named {step.screen.name!r}", seen is not None,
                     f"MSAA shows {reader.lists()}"):
            proc.finish(1)
            return
        names_checked += 1
        rows_seen = rows_seen or bool(seen.get("rows"))
        if step.kind == road.BACK:
            check(f"{where}: the list below has the focus again", seen["hwnd"] == lists.get(step.level),
                  f"{seen['hwnd']} against {lists.get(step.level)}")
        elif step.kind in (road.FORWARD, road.REBUILT, road.START):
            check(f"{where}: a new list has the focus", seen["hwnd"] not in lists.values())
            check(f"{where}: the list's role is a list (MSAA)", seen.get("role") == 0x21, f"role {seen.get('role')}")
        lists[step.level] = seen["hwnd"]
        for level in [lv for lv in lists if lv > step.level]:
            del lists[level]
    timings["walk"] = time.time() - started
    if msaa:
        print(f"the walk read {names_checked} screens through MSAA; rows {'with' if rows_seen else 'without'} text")
        check("MSAA names were read on at least two screens", names_checked >= 2)


# ---------------------------------------------------------------- the program from outside

def program_runs(standin, reader, exe):
    # The window's icon, and closing the window.
    proc = wine([exe], standin.settings)
    window = find_window(TITLE, timeout=90)
    if check("the window appears again", window is not None):
        time.sleep(3)
        keys(window, "End", "Return")
    status, out, err = proc.finish(WAIT)
    check("Exit. on the competition list: status 0", status == 0, f"status {status}")

    # A failed request at start: the box, then status 0, and no main window.
    bad_token = secrets.token_hex(16)
    proc = wine([exe], {"SCORVANE_BASE_URL": standin.url, "SCORVANE_TOKEN": bad_token})
    box = find_window("Oh, no!", timeout=90)
    check('a refused start shows the "Oh, no!" box', box is not None)
    check("no main window behind the error box", find_window(TITLE, timeout=0.5) is None)
    if box:
        dismiss(box, proc)
    status, out, err = proc.finish(WAIT)
    check("a refused start ends with status 0", status == 0, f"status {status}")
    check("the refused URL is printed, in a Windows line", out == standin.url + "competitions\r\n"
          or out == standin.url + "competitions\n", repr(out))
    check("a refused token is never printed", bad_token not in out + err)

    # No service at all.
    proc = wine([exe], {"SCORVANE_BASE_URL": "http://127.0.0.1:9/v4/", "SCORVANE_TOKEN": standin.token})
    box = find_window("Oh, no!", timeout=90)
    check("no connection at start shows the box", box is not None)
    if box:
        dismiss(box, proc)
    status, out, err = proc.finish(WAIT)
    check("no connection at start: status 0, nothing printed", status == 0 and out == "", f"status {status} {out!r}")

    # Malformed settings from the environment: a box that says what to set, status 2.
    for name, env in [("malformed token", {"SCORVANE_BASE_URL": standin.url, "SCORVANE_TOKEN": "ABC"}),
                      ("plain http to another host",
                       {"SCORVANE_BASE_URL": "http://192.0.2.1/v4/", "SCORVANE_TOKEN": standin.token})]:
        proc = wine([exe], env)
        box = find_window("Scorvane settings", timeout=90)
        check(f"{name}: a settings box appears", box is not None)
        if box:
            dismiss(box, proc)
        status, out, err = proc.finish(WAIT)
        check(f"{name}: status 2", status == 2, f"status {status}")
        check(f"{name}: the token is never shown", standin.token not in out + err)

    settings_dialog(standin, exe)

    # %APPDATA%\scorvane.ini when the environment says nothing.
    ini = os.path.join(appdata(), "scorvane.ini")
    os.makedirs(appdata(), exist_ok=True)
    with open(ini, "w", newline="\r\n") as f:
        f.write(f"base_url = {standin.url}\ntoken = {standin.token}\n")
    proc = wine([exe])
    window = find_window(TITLE, timeout=90)
    check(r"settings from %APPDATA%\scorvane.ini reach the service", window is not None)
    if window:
        if msaa_across_processes(reader):
            seen = poll(lambda: reader.focused())
            check("the competition list is read through MSAA",
                  seen is not None and seen.get("name") == "Competition List.", str(seen))
        else:
            time.sleep(3)
        keys(window, "End", "Return")
    status, out, err = proc.finish(WAIT)
    check(r"Exit. after settings from %APPDATA%\scorvane.ini", status == 0, f"status {status}")
    os.remove(ini)

    # A service that does not answer: "Please wait" after a second, and
    # Escape cancels (at start: the program ends with 0 and no error box).
    for pattern, at_start in (("^competitions$", True), ("^competitions/", False)):
        stalled = Standin(opts.data, "--fault", f"stall:{pattern}", "--stall-ms", "120000")
        try:
            proc = wine([exe], stalled.settings)
            where = "at start" if at_start else "on a competition"
            window = None
            if not at_start:
                window = find_window(TITLE, timeout=90)
                if not check("the window appears before the stalled request", window is not None):
                    proc.kill()
                    continue
                time.sleep(1)
                keys(window, "Return")
            box = find_window("Please wait", timeout=60)
            check(f"a stalled answer {where} brings the box Please wait", box is not None)
            if box:
                for _ in range(4):
                    keys(box, "Escape")
                    if poll(lambda: find_window("Please wait", timeout=0.1) is None, timeout=5):
                        break
                check(f"Escape closes the box {where}", find_window("Please wait", timeout=0.1) is None)
                check(f"no error box after Cancel {where}", find_window("Oh, no!", timeout=1) is None)
                if window:
                    keys(window, "End", "Return")
            status, out, err = proc.finish(WAIT)
            check(f"after Cancel {where} the program ends with 0 and prints nothing", status == 0 and out == "",
                  f"status {status} {out!r}")
        finally:
            stalled.stop()

    # A launcher without its library says so and fails.
    lonely = tempfile.mkdtemp(prefix="scorvane-lonely-", dir=drive_c())
    shutil.copy(exe, os.path.join(lonely, "Scorvane.exe"))
    proc = wine([os.path.join(lonely, "Scorvane.exe")])
    box = find_window("Scorvane", timeout=60)
    check("a missing program.dll is told in a box", box is not None)
    if box:
        dismiss(box, proc)
    status, out, err = proc.finish(WAIT)
    check("a missing program.dll gives a non-zero status", status not in (0, None), f"status {status}")
    shutil.rmtree(lonely, ignore_errors=True)


def credential_kept():
    """Whether wine's Credential Manager holds the credential "Scorvane"."""
    _, query, _ = wine_run(["reg", "query", r"HKCU\Software\Wine\Credential Manager"], timeout=60)
    return "Scorvane" in query


def settings_dialog(standin, exe):
    r"""No settings at start: the settings dialog, filled by key presses; the
    token goes to Credential Manager and the address to %APPDATA%\scorvane.ini;
    the next start uses them; ScorvaneSettings.exe opens the same dialog."""
    ini = os.path.join(appdata(), "scorvane.ini")
    proc = wine([exe])
    dialog = find_window("Scorvane settings", timeout=90)
    check("no settings: the settings dialog appears", dialog is not None)
    if dialog:
        keys(dialog, "Escape")
    status, _, _ = proc.finish(WAIT)
    check("no settings: Cancel ends with status 2", status == 2, f"status {status}")
    check("no settings: Cancel saves nothing", not os.path.exists(ini) and not credential_kept())

    proc = wine([exe])
    dialog = find_window("Scorvane settings", timeout=90)
    if dialog:
        xdotool("windowfocus", "--sync", str(dialog))
        xdotool("type", "--delay", "30", standin.url)
        keys(dialog, "Tab")
        xdotool("type", "--delay", "30", standin.token)
        keys(dialog, "Return")
    window = find_window(TITLE, timeout=90)
    check("the settings dialog filled by keys leads to the competition list", window is not None)
    if window:
        time.sleep(3)
        keys(window, "End", "Return")
    status, out, err = proc.finish(WAIT)
    check("after the settings dialog, Exit. gives status 0", status == 0, f"status {status}")
    check("the token is never printed", standin.token not in out + err)
    text = open(ini, encoding="utf-8").read() if os.path.exists(ini) else ""
    check(r"%APPDATA%\scorvane.ini holds the address, not the token",
          f"base_url = {standin.url}" in text and standin.token not in text, text)
    check("Credential Manager holds the credential Scorvane", credential_kept())

    proc = wine([exe])
    window = find_window(TITLE, timeout=90)
    check("the next start uses the kept settings", window is not None)
    check("with no dialog", find_window("Scorvane settings", timeout=0.5) is None)
    if window:
        time.sleep(3)
        keys(window, "End", "Return")
    status, _, _ = proc.finish(WAIT)
    check("the next start ends with status 0", status == 0, f"status {status}")

    settings_exe = os.path.join(os.path.dirname(exe), "ScorvaneSettings.exe")
    for what, key in (("OK", "Return"), ("Cancel", "Escape")):
        proc = wine([settings_exe])
        dialog = find_window("Scorvane settings", timeout=90)
        check(f"ScorvaneSettings.exe opens the dialog ({what})", dialog is not None)
        if dialog:
            time.sleep(1)
            keys(dialog, key)
        status, _, _ = proc.finish(WAIT)
        check(f"ScorvaneSettings.exe: {what} ends with status 0", status == 0, f"status {status}")
        after = open(ini, encoding="utf-8").read() if os.path.exists(ini) else ""
        check(f"ScorvaneSettings.exe: {what} keeps the settings as they were", after == text and credential_kept(),
              after)
    os.remove(ini)
    wine_run(["reg", "delete", r"HKCU\Software\Wine\Credential Manager", "/f"], timeout=60)


# ---------------------------------------------------------------- the network of the system

SERVICE_NAME = "scorvane-service.test"   # known to no resolver: only the test's proxies reach it
INTERNET_SETTINGS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"


class CountingProxy:
    """A small HTTP proxy on 127.0.0.1 that counts the CONNECTs it is asked
    for and tunnels each to one port on this computer, whatever name was
    asked: the service's name resolves nowhere, so a request that reaches the
    service came through here."""

    def __init__(self, target_port):
        proxy = self
        self.connects = []
        self.others = []
        self.lock = threading.Lock()

        class Handler(socketserver.BaseRequestHandler):
            def handle(self):
                head = b""
                while b"\r\n\r\n" not in head and len(head) < 65536:
                    chunk = self.request.recv(4096)
                    if not chunk:
                        return
                    head += chunk
                line = head.split(b"\r\n", 1)[0].decode("latin-1")
                parts = line.split()
                if len(parts) < 2 or parts[0] != "CONNECT":
                    with proxy.lock:
                        proxy.others.append(line)
                    self.request.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
                    return
                with proxy.lock:
                    proxy.connects.append(parts[1])
                upstream = socket.create_connection(("127.0.0.1", target_port))
                self.request.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
                pump(self.request, upstream)

        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.address = f"127.0.0.1:{self.port}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def take(self):
        """What was asked since the last call: (CONNECT targets, other request lines)."""
        with self.lock:
            seen = (self.connects, self.others)
            self.connects, self.others = [], []
        return seen

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def pump(a, b):
    """Copies bytes both ways until either side closes."""
    def one_way(src, dst):
        try:
            while True:
                data = src.recv(65536)
                if not data:
                    break
                dst.sendall(data)
        except OSError:
            pass
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
    t = threading.Thread(target=one_way, args=(b, a), daemon=True)
    t.start()
    one_way(a, b)
    t.join(timeout=60)
    a.close()
    b.close()


def make_service_certificate(folder):
    """A self-signed certificate for the service's name whose revocation list
    lies on a server that cannot be reached (nothing listens on port 9)."""
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", f"/CN={SERVICE_NAME}",
                    "-addext", f"subjectAltName=DNS:{SERVICE_NAME}",
                    "-addext", "crlDistributionPoints=URI:http://127.0.0.1:9/scorvane.crl",
                    "-keyout", key, "-out", cert], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def set_internet_settings(values):
    """The user's proxy settings as the settings pages and group policies
    write them; a value of None is removed."""
    for name, value in values.items():
        if value is None:
            wine_run(["reg", "delete", INTERNET_SETTINGS, "/v", name, "/f"], timeout=60)
        elif isinstance(value, int):
            wine_run(["reg", "add", INTERNET_SETTINGS, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f"],
                     timeout=60)
        else:
            wine_run(["reg", "add", INTERNET_SETTINGS, "/v", name, "/t", "REG_SZ", "/d", value, "/f"], timeout=60)


def network(standin):
    folder = tempfile.mkdtemp(prefix="scorvane-tls-")
    cert, key = make_service_certificate(folder)
    token = secrets.token_hex(16)
    secure = subprocess.Popen([opts.standin, "--port", "0", "--data", opts.demo_data, "--tls-cert", cert,
                               "--tls-key", key], env=dict(os.environ, SCORVANE_STANDIN_TOKEN=token),
                              stdout=subprocess.PIPE, text=True)
    port = int(secure.stdout.readline().rsplit(":", 1)[1])
    service = f"https://{SERVICE_NAME}:{port}/v4/"
    settings_proxy, env_proxy, script_proxy = CountingProxy(port), CountingProxy(port), CountingProxy(port)
    proxies = {settings_proxy: "the settings' proxy", env_proxy: "the environment's proxy",
               script_proxy: "the script's proxy"}
    # The automatic configuration script, served on this computer: the script's proxy for the service.
    script = ("function FindProxyForURL(url, host) {\n"
              f"  if (host == \"{SERVICE_NAME}\") return \"PROXY {script_proxy.address}\";\n"
              "  return \"DIRECT\";\n}\n").encode()
    script_fetches = []

    class ScriptHandler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            script_fetches.append(self.path)
            self.send_response(200)
            self.send_header("Content-Type", "application/x-ns-proxy-autoconfig")
            self.send_header("Content-Length", str(len(script)))
            self.end_headers()
            self.wfile.write(script)

        def log_message(self, *args):
            pass

    script_server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), ScriptHandler)
    threading.Thread(target=script_server.serve_forever, daemon=True).start()
    script_url = f"http://127.0.0.1:{script_server.server_address[1]}/proxy.pac"
    exe = os.path.join(opts.build, "tests", "unit_tests.exe")
    started = time.time()
    try:
        # (what, the user's settings, the environment, what comes back, the proxy that carries it)
        cases = [
            ("the proxy of the user's settings", {"ProxyEnable": 1, "ProxyServer": settings_proxy.address,
                                                  "ProxyOverride": "<local>"}, {}, "document", settings_proxy),
            ("a proxy by scheme", {"ProxyServer": f"http=127.0.0.1:9;https={settings_proxy.address}"}, {},
             "document", settings_proxy),
            ("https_proxy of the environment wins", {}, {"https_proxy": f"http://{env_proxy.address}"},
             "document", env_proxy),
            ("no_proxy of the environment wins", {}, {"no_proxy": SERVICE_NAME}, "not sent", None),
            ("the bypass list of the settings", {"ProxyOverride": "<local>;*.test"}, {}, "not sent", None),
            ("the proxy turned off", {"ProxyEnable": 0, "ProxyOverride": "<local>"}, {}, "not sent", None),
            ("the configuration script", {"AutoConfigURL": script_url}, {}, "document", script_proxy),
            ("the configuration script before the fixed proxy", {"ProxyEnable": 1}, {}, "document", script_proxy),
            ("no script to be had: the fixed proxy", {"AutoConfigURL": "http://127.0.0.1:9/proxy.pac"}, {},
             "document", settings_proxy),
        ]
        for what, values, environment, expected, carrier in cases:
            set_internet_settings(values)
            script_fetches.clear()
            run_started = time.time()
            status, out, _ = wine_run([exe, "--gtest_filter=WindowsNetwork.*"], {
                "SCORVANE_TEST_PROXIED_SERVICE": service, "SCORVANE_TEST_TOKEN": token,
                "SCORVANE_TEST_PROXIED_EXPECT": expected, **environment})
            took = time.time() - run_started
            out = lines(out)
            seen = {proxy: proxy.take() for proxy in proxies}
            check(f"{what}: {expected} ({took:.1f} s)", status == 0 and "[  PASSED  ] 1 test" in out, out[-1500:])
            for proxy, name in proxies.items():
                connects, others = seen[proxy]
                if proxy is carrier:
                    check(f"{what}: {name} carried the requests as CONNECTs to the service",
                          connects and all(c == f"{SERVICE_NAME}:{port}" for c in connects) and not others,
                          f"{connects} {others}")
                else:
                    check(f"{what}: {name} was not asked", not connects and not others, f"{connects} {others}")
            if carrier is script_proxy:
                check(f"{what}: the script was fetched", len(script_fetches) >= 1, str(script_fetches))
        # A configuration script whose server takes the connection and never answers:
        # Cancel gives the caller back at once all the same.
        silent = socket.socket()
        silent.bind(("127.0.0.1", 0))
        silent.listen(8)
        held = []
        stop_silent = threading.Event()

        def hold():
            silent.settimeout(0.2)
            while not stop_silent.is_set():
                try:
                    held.append(silent.accept()[0])
                except OSError:
                    pass
        threading.Thread(target=hold, daemon=True).start()
        set_internet_settings({"ProxyEnable": 0, "AutoConfigURL": f"http://127.0.0.1:{silent.getsockname()[1]}/proxy.pac"})
        status, out, _ = wine_run([exe, "--gtest_filter=WindowsNetwork.CancelIsAtOnce*"], {
            "SCORVANE_TEST_HANGING_SERVICE": service}, timeout=120)
        out = lines(out)
        given = re.search(r"cancel given back in ([0-9.]+) ms", out)
        check(f"a configuration script that never comes: Cancel at once "
              f"({given.group(1) if given else '?'} ms; the script's server was asked {len(held)} times)",
              status == 0 and "[  PASSED  ] 1 test" in out, out[-1500:])
        stop_silent.set()
        for connection in held:
            connection.close()
        silent.close()
        set_internet_settings({"AutoConfigURL": None})

        # With the proxy of the settings on, the stand-in on this computer is reached direct.
        set_internet_settings({"ProxyEnable": 1, "ProxyServer": settings_proxy.address, "ProxyOverride": None})
        status, out, _ = wine_run([exe, "--gtest_filter=WindowsService.*"], {
            "SCORVANE_TEST_SERVICE": standin.url, "SCORVANE_TEST_TOKEN": standin.token})
        connects, others = settings_proxy.take()
        check("this computer is reached direct past the proxy of the settings",
              status == 0 and "[  PASSED  ]" in out and not connects and not others,
              f"{connects} {others} {lines(out)[-800:]}")

        # The program itself, through the proxy of the settings, to the competition list and Exit.
        proc = wine([os.path.join(opts.build, "Scorvane.exe")], {"SCORVANE_BASE_URL": service, "SCORVANE_TOKEN": token})
        window = find_window(TITLE, timeout=90)
        if check("Scorvane.exe reaches the service through the proxy of the user's settings", window is not None):
            time.sleep(3)
            keys(window, "End", "Return")
        status, out, err = proc.finish(WAIT)
        connects, others = settings_proxy.take()
        check("Scorvane.exe through the proxy: Exit. gives status 0", status == 0, f"status {status}")
        check("Scorvane.exe's requests went to the service as CONNECTs through the proxy",
              connects and all(c == f"{SERVICE_NAME}:{port}" for c in connects) and not others, f"{connects} {others}")
        check("the token is never printed", token not in out + err)
    finally:
        set_internet_settings({"ProxyEnable": None, "ProxyServer": None, "ProxyOverride": None,
                               "AutoConfigURL": None})
        for proxy in proxies:
            proxy.stop()
        script_server.shutdown()
        script_server.server_close()
        secure.terminate()
        secure.wait(timeout=10)
        shutil.rmtree(folder, ignore_errors=True)
    timings["network"] = time.time() - started


# ---------------------------------------------------------------- the news on the desktop

def shown_windows():
    """The visible X windows: id -> (name, x, y, width, height)."""
    found = {}
    for line in xdotool("search", "--onlyvisible", "--name", "").stdout.split():
        geometry = subprocess.run(["xwininfo", "-id", line], capture_output=True, text=True).stdout
        numbers = dict(re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)", geometry))
        name = xdotool("getwindowname", line).stdout.strip()
        found[int(line)] = (name, *(int(numbers.get(k, 0)) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                                                      "Width", "Height")))
    return found


def notifications():
    """One piece of news told as Scorvane tells it (start_notifications(),
    tell_desktop()) by the unit tests' program, with what this wine offers:
    it has no toasts and no UI Automation notification, so the news must go
    out as a balloon of the notification area, which wine's own tray shows
    as a window of its own. The screen is pictured while the balloon is up."""
    exe = os.path.join(opts.build, "tests", "unit_tests.exe")
    before = set(shown_windows())
    run = wine([exe, "--gtest_filter=WindowsNotifyHere.StartAndTell*"], {"SCORVANE_TEST_NOTIFY_HOLD": "8"})

    def output():
        return lines(os.pread(run.out.fileno(), 1 << 20, 0).decode("utf-8", "replace"))
    up = poll(lambda: "notification up" in output(), timeout=90)
    balloon = None
    if up:
        def new_popup():
            # Wine's balloon: a nameless window of the tray's process, wider than tall.
            fresh = {w: g for w, g in shown_windows().items() if w not in before and not g[0]}
            return next(((w, g) for w, g in fresh.items() if g[3] > 2 * g[4] > 0), None)
        balloon = poll(new_popup, timeout=6)
        picture = os.path.join(opts.build, "tests", "notification-under-wine.png")
        subprocess.run(["import", "-window", "root", picture], timeout=60)
        print(f"the screen with the notification: {picture}")
    status, out, _ = run.finish(90)
    out = lines(out)
    for line in out.splitlines():
        if line.startswith(("notifications here:", "told:", "this system")):
            print(line)
    check("start_notifications() and tell_desktop() under wine: no crash, no wait, something shown",
          status == 0 and "[  PASSED  ] 1 test" in out and up, out[-1500:])
    check("wine has neither toasts nor UI Automation's notification: the news go out as a balloon",
          "toasts no, UI Automation notification no" in out, out[-800:])
    check("the balloon shows on the screen", balloon is not None,
          f"no new popup window; shown: {shown_windows()}")
    if balloon:
        print(f"the balloon: a window of {balloon[1][3]}x{balloon[1][4]} at {balloon[1][1]},{balloon[1][2]}")


# ---------------------------------------------------------------- the packages

def reaches_competition_list(reader, exe, standin, what):
    proc = wine([exe], standin.settings)
    window = find_window(TITLE, timeout=90)
    ok = window is not None
    if ok:
        if msaa_across_processes(reader):
            seen = poll(lambda: reader.focused())
            ok = seen is not None and seen.get("name") == "Competition List."
        else:
            time.sleep(3)
        keys(window, "End", "Return")
    status, out, err = proc.finish(WAIT)
    check(f"{what}: starts and reaches the competition list", ok)
    check(f"{what}: Exit. gives status 0", status == 0, f"status {status}; {err[-300:]}")


def tree(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)


def portable_zip(standin, reader, version):
    zip_file = os.path.join(opts.build, f"Scorvane-{version}-windows-x64.zip")
    if not check("the portable zip exists", os.path.isfile(zip_file), zip_file):
        return
    # A folder whose name has a blank and a letter beyond ASCII, as users' folders do.
    where = tempfile.mkdtemp(prefix="zip-", dir=drive_c())
    place = os.path.join(where, "Mein Ordner é")
    os.makedirs(place)
    subprocess.run(["unzip", "-q", zip_file, "-d", place], check=True)
    folder = os.path.join(place, "Scorvane")
    before = tree(folder)
    check("the zip holds the program, its library, the settings dialog and the zone data",
          {"Scorvane.exe", "ScorvaneSettings.exe", "program.dll"} <= set(before) and any(p.startswith("tzdata") for p in before), str(before))
    reaches_competition_list(reader, os.path.join(folder, "Scorvane.exe"), standin, "the program from the zip")
    check("the portable program writes nothing beside itself", tree(folder) == before)
    shutil.rmtree(where, ignore_errors=True)


def installer(standin, reader, version):
    setup = os.path.join(opts.build, f"Scorvane-{version}-windows-x64-setup.exe")
    if not check("the installer exists", os.path.isfile(setup), setup):
        return
    started = time.time()
    # Wine's own notes of what its shell was asked, for the shortcut's identity.
    status, _, notes = wine_run([setup, "/S"], {"WINEDEBUG": "fixme+shell"}, timeout=300)
    target = drive_c("users", USER, "AppData", "Local", "Programs", "Scorvane")
    poll(lambda: os.path.isfile(os.path.join(target, "Uninstall.exe")), timeout=60)
    timings["silent install"] = time.time() - started
    installed = tree(target) if os.path.isdir(target) else []
    check("silent install for the user (no administrator) puts the program in %LOCALAPPDATA%\\Programs\\Scorvane",
          status == 0 and {"Scorvane.exe", "program.dll", "Uninstall.exe"} <= set(installed),
          f"status {status}; {installed[:10]}")
    shortcut = os.path.join(appdata(), "Microsoft", "Windows", "Start Menu", "Programs", "Scorvane.lnk")
    check("a Start-menu entry is made", os.path.isfile(shortcut), shortcut)
    # Wine's shortcuts accept the property without keeping it (its calls are
    # stubs that say so): that they were called shows the installer's COM
    # calls reach the shortcut's property store.
    check("the installer gives the Start-menu entry the identity toasts are shown under (the property set and committed)",
          "propertystore_SetValue" in notes and "propertystore_Commit" in notes, notes[-800:])
    settings_shortcut = os.path.join(os.path.dirname(shortcut), "Scorvane settings.lnk")
    check("and one named Scorvane settings", os.path.isfile(settings_shortcut), settings_shortcut)
    check("the installed folder holds ScorvaneSettings.exe", "ScorvaneSettings.exe" in installed)
    key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Scorvane"
    _, query, _ = wine_run(["reg", "query", key], timeout=60)
    check("the program is listed among installed programs", "Uninstall.exe" in query, query[-500:])
    if os.path.isfile(os.path.join(target, "Scorvane.exe")):
        reaches_competition_list(reader, os.path.join(target, "Scorvane.exe"), standin, "the installed program")

    started = time.time()
    wine_run([os.path.join(target, "Uninstall.exe"), "/S"], timeout=300)
    # The uninstaller goes on in a copy of itself, after the first has ended.
    gone = poll(lambda: not os.path.exists(target), timeout=120)
    timings["silent uninstall"] = time.time() - started
    check("silent uninstall leaves the folder gone", gone, str(tree(target) if os.path.isdir(target) else ""))
    check("silent uninstall removes the Start-menu entries",
          not os.path.exists(shortcut) and not os.path.exists(settings_shortcut))
    _, query, _ = wine_run(["reg", "query", key], timeout=60)
    check("silent uninstall removes the entry among installed programs", "Uninstall.exe" not in query)


def in_german(standin, reader, exe):
    """The language chosen in the settings file, in the real Scorvane.exe: the
    window's German title, and, where MSAA can be read from another process,
    the competition list and a competition's seasons in German, the dates as
    Windows' own locale data writes them. (The unit test WindowsInGerman
    reads the same screens inside the process.)"""
    ini = os.path.join(appdata(), "scorvane.ini")
    kept = open(ini, encoding="utf-8").read() if os.path.exists(ini) else None
    with open(ini, "w", encoding="utf-8") as f:
        f.write("language = de\n")
    expect.use_language("de", os.path.join(opts.build, "locale"))
    try:
        docs = expect.Documents(standin.data_copy)
        first = expect.competition_list(docs.get("competitions"))
        proc = wine([exe], standin.settings)
        window = find_window(expect.TITLE, timeout=90)
        if check("in German: the window has its German title", window is not None, expect.TITLE) and \
                msaa_across_processes(reader):
            seen = poll(lambda: (lambda f: f if same_screen(f, first, 0) else None)(reader.focused(expect.TITLE)))
            check("in German: the competition list as MSAA reads it", seen is not None,
                  f"MSAA shows {reader.lists(expect.TITLE)}, expected {first.name!r} {first.rows[-1]!r}")
            codes = [c["code"] for c in docs.get("competitions")["competitions"]]
            keys(window, *["Down"] * codes.index("FVL"), "Return")
            seasons = expect.season_list(docs.get("competitions/FVL"))
            seen = poll(lambda: (lambda f: f if f and f.get("name") == seasons.name else None)(reader.focused(expect.TITLE)))
            rows = (seen or {}).get("rows") or []
            check("in German: the season list by its German name", seen is not None, f"MSAA shows {reader.lists(expect.TITLE)}")
            german = ("Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
                      "November", "Dezember")
            english = tuple(expect.MONTHS)
            if rows:
                check("in German: the seasons' dates have German month names and no English ones",
                      all(any(m in r for m in german) and not any(m in r for m in english if m not in german)
                          for r in rows[:-1]), repr(rows))
                check("in German: the last row is the German Back.", rows[-1] == seasons.rows[-1], repr(rows[-1]))
            keys(window, "Escape")
        if window is not None:
            keys(window, "End", "Return")
        status, _, err = proc.finish(WAIT)
        check("in German: Beenden. ends Scorvane.exe with status 0", status == 0, f"status {status}; {err[-300:]}")
    finally:
        expect.use_language(None, None)
        if kept is None:
            os.remove(ini)
        else:
            with open(ini, "w", encoding="utf-8") as f:
                f.write(kept)


def main():
    started = time.time()
    version = open(os.path.join(opts.build, "version.txt")).read().strip()
    exe = os.path.join(opts.build, "Scorvane.exe")

    t = time.time()
    subprocess.run(["wine", "wineboot", "--init"], env=wine_env(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    wait_wineserver()
    timings["fresh wine prefix"] = time.time() - t
    server = start_wineserver()
    global USER
    USER = prefix_user()

    work = tempfile.mkdtemp(prefix="scorvane-wine-data-")
    walk_data = os.path.join(work, "data")
    shutil.copytree(opts.data, walk_data)
    walk_standin = Standin(walk_data)
    walk_standin.data_copy = walk_data
    demo_standin = Standin(opts.demo_data)
    reader = Reader()
    try:
        if wanted("unit"):
            unit_tests(demo_standin)
        if wanted("walk"):
            walk(walk_standin, reader, exe)
        if wanted("program"):
            program_runs(demo_standin, reader, exe)
        if wanted("network"):
            network(demo_standin)
        if wanted("notify"):
            notifications()
        if wanted("zip"):
            portable_zip(demo_standin, reader, version)
        if wanted("installer"):
            installer(demo_standin, reader, version)
        if wanted("language"):
            in_german(walk_standin, reader, exe)
    finally:
        reader.stop()
        walk_standin.stop()
        demo_standin.stop()
        shutil.rmtree(work, ignore_errors=True)
        subprocess.run(["wineserver", "-k"], timeout=60)
        server.wait(timeout=60)
    timings["all"] = time.time() - started
    print("times: " + ", ".join(f"{k} {v:.1f} s" for k, v in timings.items()))
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
