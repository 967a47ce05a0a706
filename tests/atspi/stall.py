"""How long the program's GUI thread stops answering, measured from outside.

The accessibility bridge answers on the GUI thread's main loop, so a call to
the program's accessible root comes back late by as long as that thread is
held up (this is also what a screen reader meets). A thread of the test asks
every 10 ms and keeps the longest round trip."""
import os
import threading
import time

from gi.repository import Gio, GLib

ROOT = "/org/a11y/atspi/accessible/root"
INTERVAL = 0.010


class StallMeter:
    def __init__(self, pid):
        self.pid = pid
        self.longest = 0.0   # seconds, the longest round trip seen
        self.longest_at = None   # time.monotonic() when it was asked
        self.answers = 0
        self._stop = threading.Event()
        self._found = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def wait_found(self, timeout=20.0):
        """Whether the program's connection to the accessibility bus was found."""
        return self._found.wait(timeout)

    def stop(self):
        """The longest round trip in seconds; measuring ends."""
        self._stop.set()
        self._thread.join(timeout=60)
        return self.longest

    def reset(self):
        self.longest = 0.0
        self.answers = 0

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
            took = time.monotonic() - asked
            self.answers += 1
            if took > self.longest:
                self.longest, self.longest_at = took, asked
            time.sleep(INTERVAL)
