"""The X desktop as a user has it, for the tests that drive the real program
from outside: key presses through xdotool, finding a window by its title,
and closing it as a window manager's close button does."""
import subprocess
import time

from Xlib import X, display, protocol


def xdotool(*words):
    return subprocess.run(["xdotool", *(str(w) for w in words)], capture_output=True, text=True, timeout=30)


def find_window(title, timeout=20.0):
    """The X window id of the newest shown window with exactly this title, or
    None. The toolkit may give the title to a window it never shows, too;
    closing that one would ask nothing of the program."""
    end = time.time() + timeout
    while time.time() < end:
        found = xdotool("search", "--onlyvisible", "--name", f"^{title}$").stdout.split()
        if found:
            return int(found[-1])
        time.sleep(0.1)
    return None


def close_window(window):
    """Asks the window to close, as a window manager's close button does."""
    d = display.Display()
    w = d.create_resource_object("window", window)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(event, event_mask=X.NoEventMask)
    # A round trip before hanging up: an X server that notices the hang-up
    # before it has read the request (one busy with another client, or one
    # that holds the server grabbed) drops the request unread.
    d.sync()
    d.close()


def finish(proc, timeout=20.0):
    """(exit status or None when it had to be killed, stdout, stderr) of a started program."""
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        return None, out, err
    return proc.returncode, out, err
