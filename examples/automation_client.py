#!/usr/bin/python3
"""Drives the Ostrand FTP client over the session bus: connects to a server,
lists the folder, downloads one file and prints the events it receives.

    python3 examples/automation_client.py HOST PORT USER PASSWORD FOLDER FILE DEST_FOLDER

The bus starts a program process for this client (run `ostrand -REGSERVER` once
so the bus knows the program). The process serves only this client and ends
when the client's connection closes.
"""
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

NAME = "org.teluran.Ostrand"
PATH = "/org/teluran/Ostrand"
# Members that may open a dialog hold their reply until it closes: allow for that.
LONG = 600


def main(argv):
    if len(argv) != 8:
        print(__doc__)
        return 2
    host, port, user, password, folder, wanted, dest = argv[1:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # get_object binds to the unique name of the process the bus starts.
    obj = bus.get_object(NAME, PATH)
    lifetime = dbus.Interface(obj, NAME + ".Lifetime")
    ostrand = dbus.Interface(obj, NAME)
    lifetime.Create()

    loop = GLib.MainLoop()
    state = {"listed": False, "result": 1}

    def on_log(line):
        print("log:", line)

    def on_logged_in():
        print("event: logged in")

    def on_cant_login():
        print("event: could not log in")
        loop.quit()

    def on_progress(name, done, total, files_done, files_total, bytes_done, bytes_total):
        print(f"progress: {name} {done}/{total} bytes")

    def on_item_completed(name, ok):
        print(f"event: {name} {'done' if ok else 'failed'}")
        state["result"] = 0 if ok else 1

    def on_all_completed():
        print("event: all transfers done")
        loop.quit()

    events = NAME + ".Events"
    for signal, handler in [("OnLog", on_log), ("OnLoggedIn", on_logged_in), ("OnCantLogin", on_cant_login),
                            ("OnProgress", on_progress), ("OnItemCompleted", on_item_completed),
                            ("OnAllItemsCompleted", on_all_completed)]:
        obj.connect_to_signal(signal, handler, dbus_interface=events)
    lifetime.Advise()

    ostrand.ConnectTo(host, int(port), user, password, "", folder)

    def poll_listing():
        # The listing arrives after the log-in; look for the wanted file.
        count = int(ostrand.ItemCount())
        names = [str(ostrand.ItemName(i)) for i in range(count)]
        if wanted not in names:
            return True  # look again
        print("listing:", ", ".join(names))
        index = names.index(wanted)
        print(f"{wanted}: {int(ostrand.ItemSize(index))} bytes")
        ostrand.SelectItem(index, True)
        ostrand.Download(dest, timeout=LONG)
        return False

    GLib.timeout_add(300, poll_listing)
    GLib.timeout_add_seconds(120, loop.quit)
    loop.run()
    lifetime.Release()
    return state["result"]


if __name__ == "__main__":
    sys.exit(main(sys.argv))
