"""A test of the tests' own X helper: xdesk.close_window must deliver its
close request even while another client holds the X server grabbed, as a busy
desktop's clients now and then do. It sends 20 close requests to a plain
window while a second client grabs the server for a few milliseconds at a
time; all 20 must arrive. A sender that hangs up right after writing loses
some of them: the server sees the hang-up first and drops the request unread.

Run on a display of its own (tests/atspi/session.sh), with Debian's python3:

    session.sh /usr/bin/python3 test_xdesk.py"""
import os
import random
import sys
import threading
import time

from Xlib import X, display

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import xdesk  # noqa: E402

SENDS = 20


def main():
    check = Checks(False)
    receiver = display.Display()
    screen = receiver.screen()
    window = screen.root.create_window(0, 0, 100, 100, 0, screen.root_depth)
    delete = receiver.intern_atom("WM_DELETE_WINDOW")
    protocols = receiver.intern_atom("WM_PROTOCOLS")
    window.change_property(protocols, receiver.intern_atom("ATOM"), 32, [delete])
    window.map()
    receiver.sync()

    arrived = []

    def receive():
        while len(arrived) < SENDS:
            event = receiver.next_event()
            if event.type == X.ClientMessage and event.client_type == protocols and event.data[1][0] == delete:
                arrived.append(time.time())

    stop = threading.Event()
    grabs = [0]

    def grab():
        """Another client that holds the server for 1 to 8 ms at a time."""
        grabber = display.Display()
        rng = random.Random(18)
        while not stop.is_set():
            grabber.grab_server()
            grabber.sync()
            time.sleep(rng.uniform(0.001, 0.008))
            grabber.ungrab_server()
            grabber.sync()
            grabs[0] += 1
            time.sleep(rng.uniform(0.0, 0.002))
        grabber.close()

    listening = threading.Thread(target=receive, daemon=True)
    listening.start()
    grabbing = threading.Thread(target=grab, daemon=True)
    grabbing.start()
    try:
        for _ in range(SENDS):
            xdesk.close_window(window.id)
        listening.join(timeout=20)
    finally:
        stop.set()
        grabbing.join(timeout=10)
    check(f"all {SENDS} close requests arrive while another client grabs the server",
          len(arrived) == SENDS, f"{len(arrived)} of {SENDS} arrived")
    check("the server was grabbed while they were sent", grabs[0] >= 3, f"{grabs[0]} grabs")
    print(f"{check.passed} passed, {check.failed} failed; {len(arrived)} of {SENDS} arrived, {grabs[0]} grabs")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
