#!/usr/bin/python3
"""Abort, then ConnectTo at once, from a real bus client, fifty times over: what the
stopped log-in still had to say reaches the client before ConnectTo's answer or not
at all, never after it, where it would seem to be the new log-in's.

    stop_then_connect_e2e.py OSTRAND_BINARY

Run inside its own session bus whose XDG_DATA_HOME is a test folder (the ctest
command does that). The host is a loopback port on which nothing listens, retried
after a long delay. Prints one line per check and "N passed, N failed" last.
"""
import os
import socket
import subprocess
import sys
import tempfile

import dbus

from e2e_support import NAME, PATH, LONG, check, summary, private_session_bus, run_loop_until

ROUNDS = 50


def main(binary):
    work = tempfile.mkdtemp(prefix="ostrand-stop-connect-")
    config = os.path.join(work, "config")
    os.makedirs(config)
    os.environ["OSTRAND_WRITABLE_DIR"] = config
    os.environ["XDG_CONFIG_HOME"] = config
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    # A client's log-in makes three attempts; half a minute between them keeps each
    # one under way until the client stops it.
    with open(os.path.join(config, "ostrand.ini"), "w") as f:
        f.write("[Connection]\nRetryDelay=30\nPromptForPass=0\n")
    # Bound and never listening: refused, and nobody else takes the port meanwhile.
    refusing = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    refusing.bind(("127.0.0.1", 0))
    port = refusing.getsockname()[1]

    reg = subprocess.run([binary, "-REGSERVER"], timeout=60)
    service_file = os.path.join(os.environ["XDG_DATA_HOME"], "dbus-1", "services", NAME + ".service")
    check("-REGSERVER writes the activation file", reg.returncode == 0 and os.path.exists(service_file))
    try:
        bus = private_session_bus()
        # The program is started by the bus, with the bus's environment: it reads the
        # settings above only when the bus hands it their folder.
        bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "UpdateActivationEnvironment", "a{ss}",
                          [{"OSTRAND_WRITABLE_DIR": config, "XDG_CONFIG_HOME": config}])
        obj = bus.get_object(NAME, PATH)
        lifetime = dbus.Interface(obj, NAME + ".Lifetime")
        ostrand = dbus.Interface(obj, NAME)
        lifetime.Create()
        # Signals and the answers of the calls, in the order the bus delivered them.
        # The calls do not wait for their answers: signals that came in while a
        # client waited would be dispatched only once something else arrives.
        events = []
        for signal in ["OnConnected", "OnDisconnected", "OnLoggedIn", "OnLog", "OnCantLogin"]:
            obj.connect_to_signal(signal, lambda *args, s=signal: events.append((s, [str(a) for a in args])),
                                  dbus_interface=NAME + ".Events")
        lifetime.Advise()

        def answered(what):
            return lambda *args: events.append((what, []))

        def failed(what):
            return lambda e: events.append((what + " failed", [e.get_dbus_name()]))

        def attempt_one_after(index):
            return any(e[0] == "OnLog" and "attempt 1" in e[1][0] for e in events[index + 1:])

        def position(what):
            return next((i for i, e in enumerate(events) if e[0] == what), None)

        for round in range(ROUNDS):
            events.clear()
            ostrand.ConnectTo("127.0.0.1", port, "user", "secret", "", "/", reply_handler=answered("ConnectTo"),
                              error_handler=failed("ConnectTo"), timeout=LONG)
            if not check(f"round {round}: the log-in is under way", run_loop_until(lambda: attempt_one_after(-1), 30)):
                break
            events.clear()
            # Abort and ConnectTo back to back, neither waiting for the other's answer.
            ostrand.Abort(reply_handler=answered("Abort"), error_handler=failed("Abort"), timeout=LONG)
            ostrand.ConnectTo("127.0.0.1", port, "user", "secret", "", "/", reply_handler=answered("ConnectTo"),
                              error_handler=failed("ConnectTo"), timeout=LONG)
            # The new log-in's first line comes behind all the stopped one said.
            run_loop_until(lambda: position("ConnectTo") is not None and attempt_one_after(position("ConnectTo")), 30)
            at = position("ConnectTo")
            if not check(f"round {round}: ConnectTo answers and its log-in begins",
                         at is not None and attempt_one_after(at), repr(events)):
                break
            first = next(i for i in range(at + 1, len(events))
                         if events[i][0] == "OnLog" and "attempt 1" in events[i][1][0])
            late = [e for e in events[at + 1:first] if e[0] in ("OnCantLogin", "OnDisconnected")
                    or (e[0] == "OnLog" and "aborted" in e[1][0])]
            if not check(f"round {round}: nothing of the stopped log-in comes after ConnectTo's answer", not late,
                         repr(events)):
                break
            # The new log-in is stopped in turn: its pane says "Disconnected" first. (A tab
            # of its own, made because the stopped one's pane was still busy, closes
            # then, and what it says after that reaches nobody.)
            events.clear()
            ostrand.Abort(reply_handler=answered("Abort"), error_handler=failed("Abort"), timeout=LONG)
            if not check(f"round {round}: Abort stops the new log-in",
                         run_loop_until(lambda: any(e[0] == "OnLog" and e[1][0] == "Disconnected" for e in events), 30),
                         repr(events)):
                break
    finally:
        refusing.close()
        unreg = subprocess.run([binary, "-UNREGSERVER"], timeout=60)
        check("-UNREGSERVER removes the activation file", unreg.returncode == 0 and not os.path.exists(service_file))
        subprocess.run(["rm", "-rf", work])
    return summary()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
