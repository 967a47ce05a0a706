"""The accessibility bus as the outside tests read it: its events handled,
the program's application found in the registry's desktop, what lies below
an object, and a condition waited for."""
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


def wait_for(condition, timeout, every=0.05):
    """Handles the bus's events until `condition()` gives something true, and
    gives that; after `timeout` seconds, its last value. An object that goes
    away while the condition reads it counts as not there yet."""
    end = time.time() + timeout
    while True:
        pump()
        try:
            found = condition()
        except GLib.Error:
            found = None
        if found or time.time() >= end:
            return found
        time.sleep(every)


def descendants(acc):
    """Every object below `acc`, depth first."""
    for child in acc:
        if child is None:
            continue
        yield child
        yield from descendants(child)
