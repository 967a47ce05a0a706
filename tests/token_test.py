#!/usr/bin/env python3
"""The access token goes nowhere but into the request header.

Runs, all with one known token: the fault tests (every screen that sends a
request, under every fault), a random walk over all screens with failed
requests among them, and the program itself against the stand-in started
with each of its command-line faults, over plain HTTP and over HTTPS. Then
looks for the token in everything these runs wrote: their standard output
and standard error, and every file under the fresh home, configuration,
data, cache, state, runtime and temporary folders they were given. It must
appear nowhere."""
import argparse
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time

args = argparse.ArgumentParser()
args.add_argument("--bin", required=True)
args.add_argument("--data", required=True)
args.add_argument("--walk-steps", type=int, default=3000)
args.add_argument("--walk-seed", type=int, default=7)
opts = args.parse_args()

SCORVANE = os.path.join(opts.bin, "Scorvane")
STANDIN = os.path.join(opts.bin, "scorvane-standin")
TITLE = "Scorvane. By Tellurim"
BOX = "Oh, no!"

token = secrets.token_hex(16)
root = tempfile.mkdtemp(prefix="scorvane-token-")
folders = {name: os.path.join(root, name) for name in
           ("home", "config", "data", "cache", "state", "runtime", "tmp")}
for path in folders.values():
    os.makedirs(path, mode=0o700)

# Everything the runs printed, by run.
outputs = []
failures = []


def check(name, condition, detail=""):
    if condition:
        print(f"ok {name}")
    else:
        failures.append(name)
        print(f"FAILED {name} {detail}")


def environment(**extra):
    env = {k: v for k, v in os.environ.items()
           if k in ("PATH", "DISPLAY", "XAUTHORITY", "LANG", "LC_ALL", "TZ",
                    "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")}
    env.update(HOME=folders["home"], XDG_CONFIG_HOME=folders["config"], XDG_DATA_HOME=folders["data"],
               XDG_CACHE_HOME=folders["cache"], XDG_STATE_HOME=folders["state"],
               XDG_RUNTIME_DIR=folders["runtime"], TMPDIR=folders["tmp"], TZ="Europe/Berlin")
    env.update(extra)
    return env


def run_test_program(name, extra_env, timeout):
    started = time.monotonic()
    try:
        done = subprocess.run([os.path.join(opts.bin, name)], env=environment(**extra_env),
                              capture_output=True, timeout=timeout)
        status, out, err = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as e:
        status, out, err = None, e.stdout or b"", e.stderr or b""
    seconds = time.monotonic() - started
    outputs.append((name, out, err))
    # A failed check's lines, wherever they are in the output, and its end.
    lines = out.decode(errors="replace").splitlines()
    failures = [line for i, line in enumerate(lines) if any(": Failure" in x for x in lines[max(0, i - 12):i + 1])]
    check(f"{name} passes with the known token ({seconds:.0f} s)", status == 0,
          f"status {status}\n" + "\n".join(failures[:60]) +
          f"\n{err.decode(errors='replace')[-2000:]}\n{out.decode(errors='replace')[-3000:]}")
    return out


def xdotool(*words):
    try:
        return subprocess.run(["xdotool", *words], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return ""


def find_window(name, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = xdotool("search", "--name", f"^{name}$").split()
        if found:
            return found[-1]
        time.sleep(0.1)
    return None


def keys(window, *names):
    xdotool("windowfocus", "--sync", window)
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.3)


class Standin:
    def __init__(self, *options, accept=None):
        env = environment(SCORVANE_STANDIN_TOKEN=accept or token)
        self.proc = subprocess.Popen([STANDIN, "--port", "0", "--data", opts.data, *options], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        line = self.proc.stdout.readline().decode()
        self.port = int(line.rsplit(":", 1)[1])
        scheme = "https" if "--tls-cert" in options else "http"
        self.url = f"{scheme}://127.0.0.1:{self.port}/v4/"

    def stop(self, name):
        self.proc.terminate()
        out, err = self.proc.communicate(timeout=20)
        outputs.append((f"stand-in for {name}", out, err))


def run_program(name, base_url, expect_box):
    """The program with the known token; closes the error box, or walks a
    little and leaves by "Back." and "Exit."; gives its exit status and output."""
    env = environment(SCORVANE_BASE_URL=base_url, SCORVANE_TOKEN=token)
    proc = subprocess.Popen([SCORVANE], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    window = find_window(BOX if expect_box else TITLE, 30)
    if window:
        if expect_box:
            keys(window, "Return")
        else:
            keys(window, "Return")          # the first competition
            keys(window, "End", "Return")   # "Back." on its season list
            keys(window, "End", "Return")   # "Exit."
    try:
        out, err = proc.communicate(timeout=30)
        status = proc.returncode
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        status = None
    outputs.append((f"program, {name}", out, err))
    check(f"program, {name}: {'the error box' if expect_box else 'the window'} showed", window is not None)
    check(f"program, {name}: ended with status 0", status == 0,
          f"status {status} {err.decode(errors='replace')[-500:]}")
    return out


def scan(needle):
    """Every place the needle is found: (what, where)."""
    found = []
    forms = {needle.encode(), needle.upper().encode()}
    for name, out, err in outputs:
        for stream, data in (("standard output", out), ("standard error", err)):
            if any(form in data for form in forms):
                found.append((name, stream))
    files = 0
    for folder, _, names in os.walk(root):
        for file in names:
            path = os.path.join(folder, file)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            files += 1
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except OSError:
                continue
            if any(form in data for form in forms):
                found.append(("file", os.path.relpath(path, root)))
    return found, files


try:
    # The scan finds the token where it is.
    control = os.path.join(folders["tmp"], "control")
    with open(control, "w") as f:
        f.write(f"x{token.upper()}x")
    found, _ = scan(token)
    check("the search finds the token where it is", found == [("file", os.path.relpath(control, root))], found)
    os.remove(control)

    # In-process: every road under every fault, and a walk over all screens.
    run_test_program("fault_tests", {"SCORVANE_TEST_TOKEN": token}, 900)
    walk = run_test_program("random_walk", {"SCORVANE_TEST_TOKEN": token,
                                            "SCORVANE_WALK_STEPS": str(opts.walk_steps),
                                            "SCORVANE_WALK_SEED": str(opts.walk_seed)}, 900)
    for line in walk.decode(errors="replace").splitlines():
        if line.startswith("random walk:"):
            print(line)

    # The program itself, against the stand-in's command-line faults at start.
    started = time.monotonic()
    other = Standin(accept=secrets.token_hex(16))  # another origin, with a token of its own
    faults = [
        ("reset", ["--fault", "reset"], False),
        ("html", ["--fault", "html"], False),
        ("empty", ["--fault", "empty"], False),
        ("bad-chunked", ["--fault", "bad-chunked"], False),
        ("redirect-loop", ["--fault", "redirect-loop"], False),
        ("redirect-away", ["--fault", "redirect-away", "--redirect-to", other.url], True),
        ("status-429", ["--fault", "status-429"], True),
        ("text-429", ["--fault", "text-429"], False),
        ("status-500", ["--fault", "status-500"], True),
        ("text-503", ["--fault", "text-503"], False),
    ]
    for name, options, service_error in faults:
        standin = Standin(*options)
        out = run_program(name, standin.url, True)
        standin.stop(name)
        printed = out.decode(errors="replace")
        expected = (other.url if name == "redirect-away" else standin.url) + "competitions\n"
        check(f"program, {name}: {'the URL' if service_error else 'nothing'} on standard output",
              printed == (expected if service_error else ""), printed)

    # HTTPS with a self-signed certificate, and from there a redirect to plain HTTP.
    keys_dir = os.path.join(folders["tmp"], "keys")
    os.makedirs(keys_dir)
    cert, key = os.path.join(keys_dir, "cert.pem"), os.path.join(keys_dir, "key.pem")
    made = subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                           "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                           "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert], capture_output=True)
    check("a self-signed certificate was made", made.returncode == 0, made.stderr.decode(errors="replace"))
    plain = Standin()
    for name, options in (("self-signed certificate", []),
                          ("https to http", ["--fault", "redirect-away", "--redirect-to", plain.url])):
        secure = Standin("--tls-cert", cert, "--tls-key", key, *options)
        out = run_program(name, secure.url, True)
        secure.stop(name)
        check(f"program, {name}: nothing on standard output", out == b"", out)
    plain.stop("https to http")
    shutil.rmtree(keys_dir)

    # And with no fault: the window, a competition, "Back." and "Exit.".
    standin = Standin()
    out = run_program("no fault", standin.url, False)
    standin.stop("no fault")
    check("program, no fault: a competition was opened", b"Competition members: [" in out, out)
    other.stop("redirect-away")
    print(f"program runs: {time.monotonic() - started:.0f} s")

    # Nowhere.
    found, files = scan(token)
    check(f"the token is in none of {len(outputs)} outputs and {files} files", not found, found)
finally:
    shutil.rmtree(root, ignore_errors=True)

print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
