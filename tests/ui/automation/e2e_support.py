"""What the automation end-to-end scripts share: the service's names, the checks and
their count, waiting on the GLib loop for an event, a private bus connection, and a
pyftpdlib to drive."""
import os
import subprocess
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

NAME = "org.teluran.Ostrand"
PATH = "/org/teluran/Ostrand"
LONG = 120

results = {"passed": 0, "failed": 0}


def check(what, ok, detail=""):
    results["passed" if ok else "failed"] += 1
    print(("ok   " if ok else "FAIL ") + what + (f" ({detail})" if detail and not ok else ""), flush=True)
    return ok


def summary():
    """Prints the count of the checks; the script's exit status."""
    print(f"{results['passed']} passed, {results['failed']} failed")
    return 0 if results["failed"] == 0 else 1


def private_session_bus():
    """A connection of the script's own to the session bus, once the bus has read the
    activation file -REGSERVER wrote."""
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus(private=True)
    # Closing this connection must end the program, not this client: libdbus exits
    # a process whose bus connection closes unless told not to.
    bus.set_exit_on_disconnect(False)
    bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "ReloadConfig", "", [])
    return bus


def run_loop_until(condition, seconds):
    # The limit only ends a test that would otherwise hang; every wait is for an event.
    loop = GLib.MainLoop()
    deadline = time.monotonic() + seconds

    def tick():
        if condition() or time.monotonic() > deadline:
            loop.quit()
            return False
        return True

    GLib.timeout_add(20, tick)
    loop.run()
    return condition()


def start_ftp_server(script, root, *extra, password="pw"):
    """The server's process and port; extra goes to the server's command line."""
    port_file = os.path.join(root, "..", "port")
    proc = subprocess.Popen(["/usr/bin/python3", script, "--root", root, "--user", "tester",
                             "--password", password, "--port-file", port_file, *extra])
    # The port file appears whole once the server listens; a busy machine may take seconds.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and proc.poll() is None:
        if os.path.exists(port_file):
            with open(port_file) as f:
                return proc, int(f.read().split()[0])
        time.sleep(0.05)
    raise RuntimeError("the FTP server did not start")
