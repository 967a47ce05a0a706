"""How long the program's GUI thread stops answering, measured from outside.

The accessibility bridge answers on the GUI thread's main loop, so a call to
the program's accessible root comes back late by as long as that thread is
held up (this is also what a screen reader meets). A thread of the test asks
every 10 ms and keeps each round trip.

On a loaded machine every process now and then waits 100 ms and more for a
processor, the test and the bus included. A second thread therefore asks the
bus itself, all along; of each round trip to the program, the part the bus's
own answers were late by as well is the machine's, not the program's.

Building a window is work of the GUI thread, not waiting: the first window of
a run (GTK loading its theme and fonts) takes 80-250 ms on a loaded machine.
So the moments a window appeared can be left out of the longest stall, and
are told on their own."""
import os
import threading
import time

from gi.repository import Gio, GLib

ROOT = "/org/a11y/atspi/accessible/root"
INTERVAL = 0.010
# Before a window is seen by a poll, it was built within this long.
BUILT_WITHIN = 0.6


def _building(asked, took, windows_seen):
    return any(asked < seen and asked + took > seen - BUILT_WITHIN for seen in windows_seen)


def _connect():
    return Gio.DBusConnection.new_for_address_sync(
        os.environ["AT_SPI_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def _call(bus, name, path, interface, method, args):
    return bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 60_000, None)


def _bus_call(bus, method, args=None):
    return _call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, args)


class StallMeter:
    def __init__(self, pid):
        self.pid = pid
        self.samples = []     # round trips to the program: (asked, took) in time.monotonic() seconds
        self.reference = []   # round trips to the bus itself, meanwhile
        self._stop = threading.Event()
        self._found = threading.Event()
        self._threads = [threading.Thread(target=self._run, daemon=True),
                         threading.Thread(target=self._run_reference, daemon=True)]
        for thread in self._threads:
            thread.start()

    def wait_found(self, timeout=20.0):
        """Whether the program's connection to the accessibility bus was found."""
        return self._found.wait(timeout)

    def stop(self):
        """Measuring ends."""
        self._stop.set()
        for thread in self._threads:
            thread.join(timeout=60)

    def _stalled(self, asked, took):
        """How much longer than the bus's own answers meanwhile the program took."""
        machine = max((t for a, t in self.reference if a < asked + took and a + t > asked), default=0.0)
        return max(0.0, took - machine)

    def longest(self, since=None, windows_seen=()):
        """(seconds, when asked) of the program's longest stall in a round trip
        asked after `since`, apart from those that overlap the building of a
        window seen (by a poll) at one of the moments `windows_seen`; (0, None)
        when none."""
        kept = [(self._stalled(asked, took), asked) for asked, took in self.samples
                if (since is None or asked >= since) and not _building(asked, took, windows_seen)]
        return max(kept, default=(0.0, None))

    def building(self, windows_seen):
        """The longest stall in a round trip that overlaps the building of a window seen at one of `windows_seen`."""
        return max((self._stalled(asked, took) for asked, took in self.samples
                    if _building(asked, took, windows_seen)), default=0.0)

    def _program_name(self, bus):
        for name in _bus_call(bus, "ListNames").unpack()[0]:
            if not name.startswith(":"):
                continue
            try:
                pid = _bus_call(bus, "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,))).unpack()[0]
            except GLib.Error:
                continue
            if pid == self.pid:
                return name
        return None

    def _run(self):
        bus = _connect()
        name = None
        while name is None and not self._stop.is_set():
            name = self._program_name(bus)
            if name is None:
                time.sleep(0.02)
        if name is None:
            return
        self._found.set()
        args = GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name"))
        while not self._stop.is_set():
            asked = time.monotonic()
            try:
                _call(bus, name, ROOT, "org.freedesktop.DBus.Properties", "Get", args)
            except GLib.Error:   # the program ended
                return
            self.samples.append((asked, time.monotonic() - asked))
            time.sleep(INTERVAL)

    def _run_reference(self):
        bus = _connect()
        while not self._stop.is_set():
            asked = time.monotonic()
            _bus_call(bus, "GetId")
            self.reference.append((asked, time.monotonic() - asked))
            time.sleep(INTERVAL)
