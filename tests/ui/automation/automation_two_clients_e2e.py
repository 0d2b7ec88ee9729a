#!/usr/bin/python3
"""Two automation clients that start at the same moment: each gets a process of its
own, though the bus hands both the one process it starts for the first.

    automation_two_clients_e2e.py OSTRAND_BINARY PYFTPD_SERVER_SCRIPT

Run inside its own session bus whose XDG_DATA_HOME is a test folder (the ctest
command does that). Prints one line per check and "N passed, N failed" last.
"""
import os
import subprocess
import sys
import tempfile
import threading

import dbus
import dbus.mainloop.glib

from e2e_support import NAME, PATH, LONG, check, summary, run_loop_until, start_ftp_server


def program_processes(bus, binary):
    """The pids of the program's processes on the bus."""
    pids = set()
    names = bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "ListNames", "", [])
    for name in names:
        if not str(name).startswith(":"):
            continue
        try:
            pid = int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "GetConnectionUnixProcessID", "s", [name]))
            if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(binary):
                pids.add(pid)
        except (dbus.DBusException, OSError):
            pass
    return pids


class Client:
    """One bus client on a connection of its own, as a separate program would be."""

    def __init__(self):
        self.bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        self.bus.set_exit_on_disconnect(False)
        self.events = []
        self.error = None

    def start(self, barrier):
        # Both look the name up and bind at the same moment.
        try:
            barrier.wait()
            self.obj = self.bus.get_object(NAME, PATH)
            self.lifetime = dbus.Interface(self.obj, NAME + ".Lifetime")
            self.ostrand = dbus.Interface(self.obj, NAME)
            self.lifetime.Create(timeout=LONG)
        except dbus.DBusException as e:
            self.error = (e.get_dbus_name(), e.get_dbus_message())

    def listen(self):
        for signal in ["OnLoggedIn", "OnLog"]:
            self.obj.connect_to_signal(signal, lambda *args, s=signal: self.events.append((s, list(args))),
                                       dbus_interface=NAME + ".Events")
        self.lifetime.Advise()


def main(binary, ftpd_script):
    work = tempfile.mkdtemp(prefix="ostrand-two-clients-")
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "one"))
    os.makedirs(os.path.join(root, "two"))
    os.environ["OSTRAND_WRITABLE_DIR"] = os.path.join(work, "config")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    subprocess.run([binary, "-REGSERVER"], timeout=60, check=True)
    ftpd, port = start_ftp_server(ftpd_script, root)
    try:
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        watcher = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        watcher.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "ReloadConfig", "", [])
        clients = [Client(), Client()]
        barrier = threading.Barrier(len(clients))
        threads = [threading.Thread(target=c.start, args=(barrier,)) for c in clients]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for i, c in enumerate(clients):
            check(f"client {i + 1}'s Create succeeds", c.error is None, c.error)
        if any(c.error for c in clients):
            return 1
        check("two processes serve them", len(program_processes(watcher, binary)) == 2,
              program_processes(watcher, binary))

        # Each drives its own window: its own connection, folder and events.
        props = [dbus.Interface(c.obj, "org.freedesktop.DBus.Properties") for c in clients]
        for c in clients:
            c.listen()
        for c, folder in zip(clients, ("/one", "/two")):
            c.ostrand.ConnectTo("127.0.0.1", port, "tester", "pw", "", folder, timeout=LONG)
        check("each client hears its own log-in", run_loop_until(
            lambda: all(any(e[0] == "OnLoggedIn" for e in c.events) for c in clients), 60),
            [[e[0] for e in c.events] for c in clients])
        run_loop_until(lambda: all(str(p.Get(NAME, "CurrentFolder")) in ("/one/", "/two/") for p in props), 60)
        check("each client's pane shows its own folder",
              [str(p.Get(NAME, "CurrentFolder")) for p in props] == ["/one/", "/two/"],
              [str(p.Get(NAME, "CurrentFolder")) for p in props])
        error = None
        try:
            clients[1].lifetime.Advise()
        except dbus.DBusException as e:
            error = e.get_dbus_name()
        check("a second Advise of the same client is refused as ever", error == NAME + ".Error.AdviseLimit", error)

        # The first client leaves: the second is served on; when it leaves too, no
        # process of the program is left.
        clients[0].bus.close()
        try:
            clients[1].ostrand.ItemCount(timeout=30)
            check("the second client is served after the first has gone", True)
        except dbus.DBusException as e:
            check("the second client is served after the first has gone", False, e.get_dbus_name())
        clients[1].bus.close()
        check("no process is left once both clients have gone",
              run_loop_until(lambda: not program_processes(watcher, binary), 30), program_processes(watcher, binary))
    finally:
        ftpd.kill()
        ftpd.wait()
        subprocess.run([binary, "-UNREGSERVER"], timeout=60)
        subprocess.run(["rm", "-rf", work])
    return summary()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
