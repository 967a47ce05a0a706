"""The accessibility bus as the outside tests read it: its events handled,
and the program's application found in the registry's desktop."""
import time

import pyatspi
from gi.repository import GLib


def pump(seconds=0.0):
    """Handles the events that have come in, then for `seconds` more."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.time() >= end:
            return
        time.sleep(0.01)


def find_application(pid):
    """The application of process `pid` on the bus, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None
