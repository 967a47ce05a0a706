"""How long the program's GUI thread stops answering, measured from outside.

The accessibility bridge answers on the GUI thread's main loop, so a call to
the program's accessible root comes back late by as long as that thread is
held up (this is also what a screen reader meets). A thread of the test asks
every 10 ms and keeps each round trip.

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


class StallMeter:
    def __init__(self, pid):
        self.pid = pid
        self.samples = []   # (asked, took) in time.monotonic() seconds
        self._stop = threading.Event()
        self._found = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def wait_found(self, timeout=20.0):
        """Whether the program's connection to the accessibility bus was found."""
        return self._found.wait(timeout)

    def stop(self):
        """Measuring ends."""
        self._stop.set()
        self._thread.join(timeout=60)

    def longest(self, since=None, windows_seen=()):
        """(seconds, when asked) of the longest round trip asked after `since`,
        apart from those that overlap the building of a window seen (by a
        poll) at one of the moments `windows_seen`; (0, None) when none."""
        kept = [(took, asked) for asked, took in self.samples
                if (since is None or asked >= since) and not _building(asked, took, windows_seen)]
        return max(kept, default=(0.0, None))

    def building(self, windows_seen):
        """The longest round trip that overlaps the building of a window seen at one of `windows_seen`."""
        spans = [took for asked, took in self.samples if _building(asked, took, windows_seen)]
        return max(spans, default=0.0)

    def _call(self, bus, name, path, interface, method, args, timeout_ms=60_000):
        return bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, timeout_ms, None)

    def _program_name(self, bus):
        names = self._call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListNames", None).unpack()[0]
        for name in names:
            if not name.startswith(":"):
                continue
            try:
                pid = self._call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,))).unpack()[0]
            except GLib.Error:
                continue
            if pid == self.pid:
                return name
        return None

    def _run(self):
        address = os.environ["AT_SPI_BUS_ADDRESS"]
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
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
                self._call(bus, name, ROOT, "org.freedesktop.DBus.Properties", "Get", args)
            except GLib.Error:   # the program ended
                return
            self.samples.append((asked, time.monotonic() - asked))
            time.sleep(INTERVAL)
