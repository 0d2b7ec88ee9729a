#!/usr/bin/python3
"""The automation service end to end: the program started by the session bus,
driven by a real bus client against pyftpdlib.

    automation_e2e.py OSTRAND_BINARY PYFTPD_SERVER_SCRIPT

Run inside its own session bus whose XDG_DATA_HOME is a test folder (the ctest
command does that). Prints one line per check and "N passed, N failed" last.
"""
import os
import subprocess
import sys
import tempfile
import time

import dbus

from e2e_support import NAME, PATH, LONG, check, summary, private_session_bus, run_loop_until, start_ftp_server


def pid_of(bus, name):
    return int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetConnectionUnixProcessID", "s", [name]))


def pid_alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def main(binary, ftpd_script):
    work = tempfile.mkdtemp(prefix="ostrand-automation-")
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "sub"))
    with open(os.path.join(root, "hello.txt"), "wb") as f:
        f.write(b"hello over the bus\n")
    big = bytes(range(256)) * 4096  # 1 MiB
    with open(os.path.join(root, "big.bin"), "wb") as f:
        f.write(big)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    upload_src = os.path.join(work, "to send.txt")
    with open(upload_src, "wb") as f:
        f.write(b"uploaded through the bus\n")

    # The program writes its settings and layout into the test folder.
    os.environ["OSTRAND_WRITABLE_DIR"] = os.path.join(work, "config")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

    reg = subprocess.run([binary, "-REGSERVER"], timeout=60)
    service_file = os.path.join(os.environ["XDG_DATA_HOME"], "dbus-1", "services", NAME + ".service")
    check("-REGSERVER writes the activation file", reg.returncode == 0 and os.path.exists(service_file))
    ftpd, port = start_ftp_server(ftpd_script, root, password="s3cret pw")
    try:
        bus = private_session_bus()
        obj = bus.get_object(NAME, PATH)  # starts the program and binds to its unique name
        server_name = obj.bus_name
        server_pid = pid_of(bus, server_name)
        lifetime = dbus.Interface(obj, NAME + ".Lifetime")
        ostrand = dbus.Interface(obj, NAME)
        lifetime.Create()
        check("Create binds this client", True)

        events = []
        for signal in ["OnConnected", "OnDisconnected", "OnLoggedIn", "OnLog", "OnCantLogin", "OnItemCompleted",
                       "OnAllItemsCompleted", "OnProgress", "OnCancel", "OnAccept"]:
            obj.connect_to_signal(signal, lambda *args, s=signal: events.append((s, [a for a in args])),
                                  dbus_interface=NAME + ".Events")
        lifetime.Advise()
        try:
            lifetime.Advise()
            check("a second Advise is refused", False)
        except dbus.DBusException as e:
            check("a second Advise is refused", "AdviseLimit" in e.get_dbus_name(), e.get_dbus_name())

        ostrand.ConnectTo("127.0.0.1", port, "tester", "s3cret pw", "", "/", timeout=LONG)
        names = []

        def listed():
            try:
                count = int(ostrand.ItemCount())
                names[:] = [str(ostrand.ItemName(i)) for i in range(count)]
            except dbus.DBusException:
                return False
            return "hello.txt" in names and "big.bin" in names

        run_loop_until(listed, 30)
        kinds = [e[0] for e in events]
        check("ConnectTo gives OnConnected and OnLoggedIn", "OnConnected" in kinds and "OnLoggedIn" in kinds, kinds)
        logs = [str(e[1][0]) for e in events if e[0] == "OnLog"]
        check("OnLog lines arrive", len(logs) > 0)
        check("no OnLog line holds the password", not any("s3cret" in line for line in logs))
        check("the items are the server's folder", sorted(n for n in names if n not in ("..",)) ==
              sorted(["big.bin", "hello.txt", "sub"]), names)
        index = {n: i for i, n in enumerate(names)}
        check("ItemIsFolder and ItemSize match", bool(ostrand.ItemIsFolder(index["sub"]))
              and not bool(ostrand.ItemIsFolder(index["big.bin"]))
              and int(ostrand.ItemSize(index["big.bin"])) == len(big))
        try:
            ostrand.ItemName(len(names))
            check("an index out of range is an error", False)
        except dbus.DBusException as e:
            check("an index out of range is an error", e.get_dbus_name() == NAME + ".Error.Unexpected",
                  e.get_dbus_name())

        # Another peer of the same user is refused.
        other = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        try:
            other.call_blocking(server_name, PATH, NAME, "ItemCount", "", [])
            check("another peer's call is refused", False)
        except dbus.DBusException as e:
            check("another peer's call is refused",
                  e.get_dbus_name() == "org.freedesktop.DBus.Error.AccessDenied", e.get_dbus_name())

        # Introspection and Peer answer anyone.
        try:
            xml = other.call_blocking(server_name, PATH, "org.freedesktop.DBus.Introspectable", "Introspect", "", [])
            other.call_blocking(server_name, PATH, "org.freedesktop.DBus.Peer", "Ping", "", [])
            check("introspection and Ping answer another peer", "ConnectTo" in str(xml))
        except dbus.DBusException as e:
            check("introspection and Ping answer another peer", False, e.get_dbus_name())

        # Names and folders with line breaks fail at once with the reason, and
        # nothing reaches the server (the file the smuggled command names stays).
        props = dbus.Interface(obj, "org.freedesktop.DBus.Properties")
        bad_local = os.path.join(work, "bad\nname.txt")
        with open(bad_local, "wb") as f:
            f.write(b"x\n")
        for what, action in (
                ("Upload with a line break in DestFileName",
                 lambda: ostrand.Upload(upload_src, "x\r\nDELE hello.txt", timeout=10)),
                ("Upload of a file whose name holds a line break", lambda: ostrand.Upload(bad_local, "", timeout=10)),
                ("setting CurrentFolder with a line break",
                 lambda: props.Set(NAME, "CurrentFolder", "/sub\r\nDELE hello.txt", timeout=10)),
                ("CreateFolder with a line break", lambda: ostrand.CreateFolder("new\r\nDELE hello.txt", timeout=10))):
            started = time.monotonic()
            try:
                action()
                check(what + " fails", False, "it succeeded")
            except dbus.DBusException as e:
                check(what + " fails at once with the reason",
                      e.get_dbus_name() == NAME + ".Error.Unexpected" and "line break" in e.get_dbus_message()
                      and time.monotonic() - started < 10, (e.get_dbus_name(), e.get_dbus_message()))
        # A port outside 1-65535 is refused with its reason; nothing connects elsewhere.
        # (The pane still listing its folder below shows no new tab was opened.)
        for port_value in (-1, 0, 70000, 65536 + port, 2**31 - 1):
            try:
                ostrand.ConnectTo("127.0.0.1", port_value, "tester", "s3cret pw", "", "/", timeout=10)
                check(f"ConnectTo port {port_value} fails", False, "it succeeded")
            except dbus.DBusException as e:
                check(f"ConnectTo port {port_value} fails with the reason",
                      e.get_dbus_name() == NAME + ".Error.Unexpected"
                      and f"port {port_value} is not a port" in e.get_dbus_message(),
                      (e.get_dbus_name(), e.get_dbus_message()))
        check("nothing reached the server", os.path.exists(os.path.join(root, "hello.txt"))
              and not any("new" in n for n in os.listdir(root)), os.listdir(root))
        check("the process still serves", int(ostrand.ItemCount()) == len(names))

        # One call of about 70 MB from another peer: refused, and the client is served on.
        try:
            other.call_blocking(server_name, PATH, NAME, "CreateFolder", "s", ["x" * (70 * 1024 * 1024)], timeout=LONG)
            check("a 70 MB call from another peer is refused", False)
        except dbus.DBusException as e:
            check("a 70 MB call from another peer is refused",
                  e.get_dbus_name() == "org.freedesktop.DBus.Error.AccessDenied", e.get_dbus_name())
        try:
            check("the client is served after the 70 MB call", int(ostrand.ItemCount(timeout=20)) == len(names))
        except dbus.DBusException as e:
            check("the client is served after the 70 MB call", False, e.get_dbus_name())

        # Download the selection into a folder.
        ostrand.SelectItem(index["big.bin"], True)
        check("SelectItem selects", bool(ostrand.ItemIsSelected(index["big.bin"])))
        events.clear()
        ostrand.Download(downloads, timeout=LONG)
        run_loop_until(lambda: any(e[0] == "OnAllItemsCompleted" for e in events), 60)
        kinds = [e[0] for e in events]
        done = [e[1] for e in events if e[0] == "OnItemCompleted"]
        check("Download fires OnProgress, OnItemCompleted(true) and OnAllItemsCompleted",
              "OnProgress" in kinds and done and bool(done[-1][1]) and "OnAllItemsCompleted" in kinds, kinds)
        path = os.path.join(downloads, "big.bin")
        check("the downloaded bytes arrive", os.path.exists(path) and open(path, "rb").read() == big)

        # Upload, with and without a destination name.
        for dest, expect in (("", "to send.txt"), ("renamed.txt", "renamed.txt")):
            events.clear()
            ostrand.Upload(upload_src, dest, timeout=LONG)
            run_loop_until(lambda: any(e[0] == "OnAllItemsCompleted" for e in events), 60)
            target = os.path.join(root, expect)
            check(f"Upload{' with DestFileName' if dest else ''} sends the file",
                  os.path.exists(target) and open(target, "rb").read() == open(upload_src, "rb").read(),
                  os.listdir(root))
        try:
            ostrand.Upload(os.path.join(work, "missing.txt"), "", timeout=LONG)
            check("Upload of a file that cannot be opened is an error", False)
        except dbus.DBusException as e:
            check("Upload of a file that cannot be opened is an error",
                  e.get_dbus_name() == NAME + ".Error.Unexpected", e.get_dbus_name())

        # Setting CurrentFolder stores the folder and lists nothing; RefreshFolder lists
        # it, and fails with the server's reply for a folder that is not there.
        def shown_names():
            return [str(ostrand.ItemName(i)) for i in range(int(ostrand.ItemCount()))]
        props.Set(NAME, "CurrentFolder", "/sub", timeout=10)
        check("setting CurrentFolder stores the folder", str(props.Get(NAME, "CurrentFolder")) == "/sub/",
              str(props.Get(NAME, "CurrentFolder")))
        check("setting CurrentFolder lists nothing", "hello.txt" in shown_names(), shown_names())
        ostrand.RefreshFolder(timeout=LONG)
        check("RefreshFolder lists the folder set", "hello.txt" not in shown_names(), shown_names())
        props.Set(NAME, "CurrentFolder", "/not-there", timeout=10)
        check("a folder that is not there is stored too", str(props.Get(NAME, "CurrentFolder")) == "/not-there/")
        try:
            ostrand.RefreshFolder(timeout=LONG)
            check("RefreshFolder of a folder that is not there fails", False, "it succeeded")
        except dbus.DBusException as e:
            check("RefreshFolder of a folder that is not there fails with the server's reply",
                  e.get_dbus_name() == NAME + ".Error.Unexpected" and "550" in e.get_dbus_message()
                  and "/not-there/" in e.get_dbus_message(), (e.get_dbus_name(), e.get_dbus_message()))

        # A second client gets a process of its own.
        second = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        second_obj = second.get_object(NAME, PATH)
        dbus.Interface(second_obj, NAME + ".Lifetime").Create()
        second_pid = pid_of(second, second_obj.bus_name)
        check("a second client gets a new process", second_pid != server_pid, (second_pid, server_pid))
        second.close()
        run_loop_until(lambda: not pid_alive(second_pid), 20)
        check("a client's exit ends its process", not pid_alive(second_pid))

        bus.close()
        run_loop_until(lambda: not pid_alive(server_pid), 20)
        check("the first client's exit ends its process", not pid_alive(server_pid))
    finally:
        ftpd.kill()
        ftpd.wait()
        unreg = subprocess.run([binary, "-UNREGSERVER"], timeout=60)
        check("-UNREGSERVER removes the activation file", unreg.returncode == 0 and not os.path.exists(service_file))
        subprocess.run(["rm", "-rf", work])
    return summary()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
