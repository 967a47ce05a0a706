"""The desktop's notification service, for the tests: owns
org.freedesktop.Notifications on the session bus, as a desktop's
notification daemon does, and writes each notification it is given as one
JSON line ({"id", "app", "summary", "body", "time"}) to the file --log names,
so that a test can read what the program told and when.

With --popups each notification is also shown as a small window whose
accessible has the notification role, for as long as the notification asks
(5 seconds by default), as a desktop shows it: that is what a screen reader
speaks of a notification.

    python3 notification_service.py --log FILE [--popups]

Prints "ready" on standard output once the name is owned; ends on SIGTERM,
or with status 1 when another process owns the name."""
import argparse
import json
import os
import signal
import subprocess
import sys
import time

import gi
from gi.repository import Gio, GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = f"""
<node>
  <interface name="{NAME}">
    <method name="GetCapabilities">
      <arg name="capabilities" type="as" direction="out"/>
    </method>
    <method name="Notify">
      <arg name="app_name" type="s" direction="in"/>
      <arg name="replaces_id" type="u" direction="in"/>
      <arg name="app_icon" type="s" direction="in"/>
      <arg name="summary" type="s" direction="in"/>
      <arg name="body" type="s" direction="in"/>
      <arg name="actions" type="as" direction="in"/>
      <arg name="hints" type="a{{sv}}" direction="in"/>
      <arg name="expire_timeout" type="i" direction="in"/>
      <arg name="id" type="u" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg name="id" type="u" direction="in"/>
    </method>
    <method name="GetServerInformation">
      <arg name="name" type="s" direction="out"/>
      <arg name="vendor" type="s" direction="out"/>
      <arg name="version" type="s" direction="out"/>
      <arg name="spec_version" type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg name="id" type="u"/>
      <arg name="reason" type="u"/>
    </signal>
    <signal name="ActionInvoked">
      <arg name="id" type="u"/>
      <arg name="action_key" type="s"/>
    </signal>
  </interface>
</node>"""
DEFAULT_MS = 5000
EXPIRED, CLOSED = 1, 3   # the reasons NotificationClosed gives


class Popups:
    """One undecorated window per notification on screen, its accessible of
    the notification role, holding the summary and the body as labels."""

    def __init__(self):
        gi.require_version("Gtk", "3.0")
        gi.require_version("Gdk", "3.0")
        gi.require_version("Atk", "1.0")
        from gi.repository import Atk, Gdk, Gtk
        self.Atk, self.Gdk, self.Gtk = Atk, Gdk, Gtk
        self.shown = {}

    def show(self, number, summary, body):
        self.hide(number)
        Gtk = self.Gtk
        window = Gtk.Window(type=Gtk.WindowType.POPUP)
        window.set_type_hint(self.Gdk.WindowTypeHint.NOTIFICATION)
        window.get_accessible().set_role(self.Atk.Role.NOTIFICATION)
        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=4, margin=8)
        for text in (summary, body):
            label = Gtk.Label(label=text)
            label.set_line_wrap(True)
            box.add(label)
        window.add(box)
        window.move(900, 40)
        window.show_all()
        self.shown[number] = window

    def hide(self, number):
        window = self.shown.pop(number, None)
        if window is not None:
            window.destroy()


class Service:
    def __init__(self, log, popups):
        self.log = open(log, "a", encoding="utf-8")
        self.popups = popups
        self.last = 0
        self.timers = {}
        self.connection = None

    def call(self, connection, sender, path, interface, method, args, invocation):
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("scorvane-tests", "Scorvane", "1.0", "1.2")))
        elif method == "Notify":
            app, replaces, _icon, summary, body, _actions, _hints, timeout = args.unpack()
            if replaces and replaces in self.timers:
                number = replaces
            else:
                self.last += 1
                number = self.last
            self.log.write(json.dumps({"id": number, "app": app, "summary": summary, "body": body,
                                       "time": time.time()}, ensure_ascii=False) + "\n")
            self.log.flush()
            self._forget(number)
            if self.popups is not None:
                self.popups.show(number, summary, body)
            ms = DEFAULT_MS if timeout < 0 else timeout
            self.timers[number] = GLib.timeout_add(ms, self._expire, number) if ms > 0 else None
            invocation.return_value(GLib.Variant("(u)", (number,)))
        elif method == "CloseNotification":
            (number,) = args.unpack()
            if number in self.timers:
                self._close(number, CLOSED)
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def _forget(self, number):
        timer = self.timers.pop(number, None)
        if timer:
            GLib.source_remove(timer)

    def _expire(self, number):
        self.timers[number] = None   # this timer ends with this call
        self._close(number, EXPIRED)
        return False

    def _close(self, number, reason):
        self._forget(number)
        if self.popups is not None:
            self.popups.hide(number)
        self.connection.emit_signal(None, PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (number, reason)))


class Running:
    """This service, started by a test on the session bus it runs in."""

    def __init__(self, log, popups=False):
        self.log = log
        open(log, "w").close()
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--log", log]
                                     + (["--popups"] if popups else []), stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            self.proc.wait(timeout=10)
            raise SystemExit("the notification service did not start")

    def notes(self):
        """Every notification so far, in the order they came."""
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.endswith("\n")]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True, help="the file each notification is appended to, one JSON line each")
    parser.add_argument("--popups", action="store_true", help="show each notification in an accessible window")
    opts = parser.parse_args()

    service = Service(opts.log, Popups() if opts.popups else None)
    loop = GLib.MainLoop()
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    status = []

    def acquired(connection, name):
        print("ready", flush=True)

    def lost(connection, name):
        print("notification_service: the name is owned by another process", file=sys.stderr)
        status.append(1)
        loop.quit()

    def on_bus(connection, name):
        service.connection = connection
        connection.register_object(PATH, info, service.call, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_bus, acquired, lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or False)
    loop.run()
    return status[0] if status else 0


if __name__ == "__main__":
    sys.exit(main())
