#!/usr/bin/python3
"""Automation calls while a download has the pane's connection: the program started
by the session bus, driven by a real bus client against a throttled pyftpdlib.

    automation_busy_e2e.py OSTRAND_BINARY PYFTPD_SERVER_SCRIPT

Run inside its own session bus whose XDG_DATA_HOME is a test folder (the ctest
command does that). Prints one line per check and "N passed, N failed" last.
"""
import os
import subprocess
import sys
import tempfile

import dbus

from e2e_support import NAME, PATH, LONG, check, summary, private_session_bus, run_loop_until, start_ftp_server

# Shorter than the bus's own reply time-out: a call that waits behind the transfer
# fails the check with NoReply instead of hanging the test.
SHORT = 15


def call_error(action):
    """The bus error name and message of a call, or None when it succeeded."""
    try:
        action()
        return None
    except dbus.DBusException as e:
        return e.get_dbus_name(), e.get_dbus_message()


def main(binary, ftpd_script):
    work = tempfile.mkdtemp(prefix="ostrand-automation-busy-")
    root = os.path.join(work, "root")
    os.makedirs(root)
    # At 20 KB/s this takes minutes: the checks below run while it is under way.
    with open(os.path.join(root, "slow.bin"), "wb") as f:
        f.write(os.urandom(4 * 1024 * 1024))
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    os.environ["OSTRAND_WRITABLE_DIR"] = os.path.join(work, "config")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

    subprocess.run([binary, "-REGSERVER"], timeout=60, check=True)
    ftpd, port = start_ftp_server(ftpd_script, root, "--send-limit", "20480")
    try:
        bus = private_session_bus()
        obj = bus.get_object(NAME, PATH)
        lifetime = dbus.Interface(obj, NAME + ".Lifetime")
        ostrand = dbus.Interface(obj, NAME)
        lifetime.Create()
        events = []
        for signal in ["OnLoggedIn", "OnItemCompleted", "OnAllItemsCompleted", "OnProgress"]:
            obj.connect_to_signal(signal, lambda *args, s=signal: events.append((s, list(args))),
                                  dbus_interface=NAME + ".Events")
        lifetime.Advise()

        ostrand.ConnectTo("127.0.0.1", port, "tester", "pw", "", "/", timeout=LONG)
        names = []

        def listed():
            try:
                names[:] = [str(ostrand.ItemName(i)) for i in range(int(ostrand.ItemCount()))]
            except dbus.DBusException:
                return False
            return "slow.bin" in names

        check("the folder is listed", run_loop_until(listed, 60), names)
        ostrand.SelectItem(names.index("slow.bin"), True)
        ostrand.Download(downloads, timeout=LONG)
        check("the download is under way",
              run_loop_until(lambda: any(e[0] == "OnProgress" and int(e[1][1]) > 0 for e in events), 60))

        # Calls that need the connection for themselves fail at once, saying why.
        for what, action in (("RefreshFolder", lambda: ostrand.RefreshFolder(timeout=SHORT)),
                             ("CreateFolder", lambda: ostrand.CreateFolder("made", timeout=SHORT)),
                             ("RenameItem", lambda: ostrand.RenameItem(names.index("slow.bin"), "renamed.bin",
                                                                       timeout=SHORT))):
            error = call_error(action)
            check(what + " during the download fails at once as busy",
                  error is not None and error[0] == NAME + ".Error.Unexpected" and "busy" in error[1], error)
        # Calls that need no server answer as ever.
        check("ItemCount answers during the download", int(ostrand.ItemCount(timeout=SHORT)) == len(names))

        # Stopping the download drops nothing that was reported done.
        events.clear()
        ostrand.Abort(timeout=SHORT)
        check("Abort ends the download", run_loop_until(
            lambda: any(e[0] == "OnItemCompleted" for e in events), 60), events)
        # The busy answer tells callers to wait for this: the queue lets go of the
        # connection after the item's own end.
        check("the queue says all items ended", run_loop_until(
            lambda: any(e[0] == "OnAllItemsCompleted" for e in events), 60), events)
        check("no folder was made while the call said busy", not os.path.exists(os.path.join(root, "made")))
        check("nothing was renamed", os.path.exists(os.path.join(root, "slow.bin")))

        # With the connection free, CreateFolder answers once the server has made it.
        error = call_error(lambda: ostrand.CreateFolder("made", timeout=LONG))
        check("CreateFolder on a free connection succeeds", error is None, error)
        check("the folder is there when the call returns", os.path.isdir(os.path.join(root, "made")))
        error = call_error(lambda: ostrand.CreateFolder("made", timeout=LONG))
        check("CreateFolder of a folder that exists fails with the server's reply",
              error is not None and error[0] == NAME + ".Error.Unexpected" and "550" in error[1], error)
        error = call_error(lambda: ostrand.RefreshFolder(timeout=LONG))
        check("RefreshFolder on a free connection succeeds", error is None, error)
        listed_now = [str(ostrand.ItemName(i)) for i in range(int(ostrand.ItemCount()))]
        check("the new folder is listed", "made" in listed_now, repr(listed_now))
        lifetime.Release()
        bus.close()
    finally:
        ftpd.kill()
        ftpd.wait()
        subprocess.run([binary, "-UNREGSERVER"], timeout=60)
        subprocess.run(["rm", "-rf", work])
    return summary()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
