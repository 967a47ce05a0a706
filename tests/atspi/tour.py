"""A picture of every screen along the road of road.py, taken with key presses
only. Started by scripts/tour.sh, on a display that is already there.

    python3 tour.py --bin BUILD/bin --data DATA --out FOLDER [--competition ESD --season 3 --group 0]

Each picture holds the program's window alone. Exit status 0 when the road
ended with "Exit." and status 0."""
import argparse
import hashlib
import os
import secrets
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expect  # noqa: E402
import road  # noqa: E402
sys.path.insert(0, os.path.dirname(HERE))
from xdesk import find_window, xdotool  # noqa: E402

ZONE = "Europe/Berlin"

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True)
parser.add_argument("--data", required=True)
parser.add_argument("--out", required=True)
parser.add_argument("--competition", default="ESD")
parser.add_argument("--season", type=int, default=3)
parser.add_argument("--group", type=int, default=0)
opts = parser.parse_args()


def language_of_locale():
    """The catalogue the program will take from the locale (LANGUAGE,
    LC_ALL, LC_MESSAGES, LANG), so that the road finds its rows in that
    language; None for English."""
    locale_dir = os.path.join(opts.bin, os.pardir, "locale")
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(name, "").split(":")[0].split(".")[0]
        if value:
            for candidate in (value, value.split("_")[0]):
                if os.path.isdir(os.path.join(locale_dir, candidate)):
                    return candidate, locale_dir
            return None
    return None


if language_of_locale():
    expect.use_language(*language_of_locale())


def capture(window, path):
    subprocess.run(["import", "-window", str(window), path], check=True, capture_output=True, timeout=30)
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def settle(window, path, before, timeout=15.0):
    """Takes pictures until the window has changed from `before` and two
    pictures in a row are alike: the new screen has been drawn."""
    end = time.time() + timeout
    last = before
    while time.time() < end:
        time.sleep(0.2)
        now = capture(window, path)
        if now == last and now != before:
            return True
        last = now
    return False


def main():
    os.makedirs(opts.out, exist_ok=True)
    steps = road.Road(expect.Documents(opts.data), opts.competition, opts.season, opts.group, ZONE).steps
    token = secrets.token_hex(16)
    standin = subprocess.Popen([os.path.join(opts.bin, "scorvane-standin"), "--port", "0", "--data", opts.data],
                               env=dict(os.environ, SCORVANE_STANDIN_TOKEN=token), stdout=subprocess.PIPE, text=True)
    try:
        port = int(standin.stdout.readline().rsplit(":", 1)[1])
        env = {k: v for k, v in os.environ.items() if not k.startswith("SCORVANE_")}
        env.update(TZ=ZONE, SCORVANE_BASE_URL=f"http://127.0.0.1:{port}/v4/", SCORVANE_TOKEN=token)
        program = subprocess.Popen([os.path.join(opts.bin, "Scorvane")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = find_window(expect.TITLE)
        if window is None:
            print("tour: the window did not appear", file=sys.stderr)
            program.kill()
            return 1
        xdotool("windowfocus", "--sync", window)
        scratch = os.path.join(opts.out, ".before.png")
        for step in steps:
            shot = step.shot and step.kind in (road.START, road.FORWARD)
            before = capture(window, scratch) if shot and step.key else None
            if step.key is not None:
                xdotool("key", "--clearmodifiers", step.key)
            if step.kind == road.EXIT:
                break
            if shot:
                path = os.path.join(opts.out, step.shot)
                if not settle(window, path, before):
                    print(f"tour: {step.label} did not settle; its picture may be wrong", file=sys.stderr)
                print(path)
            else:
                time.sleep(0.05 if step.kind == road.MOVE else 0.5)
        if os.path.exists(scratch):
            os.remove(scratch)
        try:
            status = program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            program.kill()
            status = None
        if status != 0:
            print(f"tour: the program ended with status {status}", file=sys.stderr)
            return 1
        return 0
    finally:
        standin.terminate()
        standin.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
