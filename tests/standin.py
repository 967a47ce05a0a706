"""The stand-in service and the real program, started for the tests that
drive the program from outside."""
import json
import os
import secrets
import subprocess
import urllib.error
import urllib.request


class Standin:
    """The stand-in service on a free port of this computer, serving `data`
    to a token of its own."""

    def __init__(self, bin_dir, data, *extra):
        self.token = secrets.token_hex(16)
        env = dict(os.environ, SCORVANE_STANDIN_TOKEN=self.token)
        self.proc = subprocess.Popen([os.path.join(bin_dir, "scorvane-standin"), "--port", "0", "--data", data,
                                      *extra],
                                     env=env, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()   # "listening on 127.0.0.1:PORT"
        self.url = f"http://127.0.0.1:{int(line.rsplit(':', 1)[1])}/v4/"

    def get(self, path):
        """The stand-in's answer to a request path, as the program gets it."""
        request = urllib.request.Request(self.url + path, headers={"X-Auth-Token": self.token})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return json.load(answer)

    def has(self, path):
        try:
            self.get(path)
            return True
        except urllib.error.HTTPError:
            return False

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def start_program(bin_dir, standin, zone, home=None, extra=None):
    """Scorvane against the stand-in, in the time zone `zone`, reachable by
    assistive technology; with `home`, its settings folder is there; `extra`:
    environment variables of its own (SCORVANE_WATCH_SECONDS)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("SCORVANE_") and k != "NO_AT_BRIDGE"}
    if home is not None:
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    env.update(extra or {})
    env.update(TZ=zone, SCORVANE_BASE_URL=standin.url, SCORVANE_TOKEN=standin.token)
    return subprocess.Popen([os.path.join(bin_dir, "Scorvane")], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
