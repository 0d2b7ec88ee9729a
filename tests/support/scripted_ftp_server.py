"""A scripted FTP (and HTTP) peer for the tests: says exactly what a test tells it.

It listens on 127.0.0.1 with a free port (written to --port-file), and for every
connection plays the script given as a JSON file:

  {
    "welcome": ["220 Hello"],          # lines sent on connect (each ends in CR LF)
    "welcome_raw": "220 Hi\\r\\n",      # or exact bytes instead
    "welcome_action": "stall",         # after the welcome: "stall", "close", "reset" or none
    "welcome_drip": 0.0, "welcome_flood": "220-more", "welcome_flood_seconds": 10.0,
                                       # as "drip", "flood" and "flood_seconds" of a rule
    "rules": [                         # for each command line, the first matching rule answers
      {"match": "USER ",               # regular expression, matched at the start of the line
       "reply": ["331 Password"],      # lines to send (or "raw": exact bytes)
       "split": false,                 # send the reply one byte at a time
       "drip": 0.0,                    # or one byte every this many seconds
       "flood": "150-more",            # after the reply, send this line again and again
       "flood_seconds": 10.0,          # for this long (or until the client goes)
       "delay": 0.0,                   # seconds to wait before answering
       "hold": "name",                 # or wait until the test releases "name" (a file
                                       # "release-name" beside the script appears)
       "action": "close",              # after the reply: "stall", "close", "reset" or none
       "action_delay": 0.0,            # seconds to wait between the reply and the action
       "once": false,                  # the rule is used up after one match
       "cwd": false}                   # a CWD: the connection's folder becomes its argument
    ],                                 # ("{cwd}" in any reply stands for that folder, "/" at first)
    "default": ["502 Command not implemented."]
  }

Data connections: a rule with "pasv": true opens a listener and its reply's "{pasv}"
becomes "127,0,0,1,p1,p2" (default reply "227 Entering Passive Mode ({pasv})."); a rule
with "port": true takes the address of a PORT command. A rule with "data" then uses
that connection after its reply:
    "data": {"send": "text" | "size": n,  # what to send (n bytes of a fixed pattern)
             "chunk": 65536, "pause": 0.0, # in pieces of chunk bytes, pausing between
                                           # (a size above 64 MiB is made as it is sent)
             "hold_at": n, "hold": "name", # or stop after n bytes until the test releases "name"
             "receive": true,              # or read until the client closes; "DATA <n>" is recorded
             "then": "close" | "reset" | "stall" | "linger",
                                           # linger: end the sending, then wait for the client
                                           # to close before closing too (and only then give
                                           # the final reply); "DATA CLOSED BY CLIENT" is
                                           # recorded, or "DATA NOT CLOSED" after 30 s
             "none": true,                 # or open no data connection at all (after "pause",
             "hold": "name"},              # or once the test releases "name")
    "final": ["226 Done."]                  # sent once the data connection is over

Every line the client sends is appended to --record as "<connection number> <line>",
so a test can check what was sent. The server runs until killed.
"""
import argparse
import json
import os
import re
import socket
import struct
import sys
import threading
import time


RELEASE_DIR = "."


class Script:
    def __init__(self, data):
        self.data = data
        self.lock = threading.Lock()
        self.used = set()

    def rule_for(self, line):
        with self.lock:
            for index, rule in enumerate(self.data.get("rules", [])):
                if index in self.used:
                    continue
                if re.match(rule["match"], line):
                    if rule.get("once"):
                        self.used.add(index)
                    return rule
        return None


def reply_bytes(spec, lines_key="reply", raw_key="raw"):
    if spec.get(raw_key) is not None:
        return spec[raw_key].encode("latin-1")
    lines = spec.get(lines_key)
    if lines is None:
        return b""
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def hold(name):
    """Waits until the test releases the name (bounded, so a forgotten release ends)."""
    flag = os.path.join(RELEASE_DIR, "release-" + name)
    end = time.time() + 300
    while not os.path.exists(flag) and time.time() < end:
        time.sleep(0.005)


def send(conn, data, split, drip=0.0):
    if not data:
        return
    if split or drip:
        for i in range(len(data)):
            conn.sendall(data[i:i + 1])
            time.sleep(drip or 0.002)
    else:
        conn.sendall(data)


def flood(conn, line, seconds):
    """Sends one line again and again, never a final reply, for a bounded time."""
    if not line:
        return
    block = (line + "\r\n").encode("latin-1") * 256
    end = time.time() + seconds
    while time.time() < end:
        conn.sendall(block)


def finish(conn, action):
    """Carries out an action; returns False when the connection is over."""
    if action == "close":
        conn.shutdown(socket.SHUT_RDWR)
        conn.close()
        return False
    if action == "reset":
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
        return False
    if action == "stall":
        # Keep the connection open and say nothing more, whatever arrives.
        try:
            while conn.recv(4096):
                pass
        except OSError:
            pass
        return False
    return True


class Recorder:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def add(self, number, line):
        with self.lock:
            with open(self.path, "a", encoding="latin-1") as f:
                f.write("%d %s\n" % (number, line))


def pattern_bytes(size):
    block = bytes(range(256))
    return (block * (size // len(block) + 1))[:size]


LAZY_SIZE = 64 << 20


class PatternPayload:
    """The fixed pattern of a size too large to hold, made piece by piece as it is sent."""

    def __init__(self, size):
        self.size = size
        self.block = pattern_bytes((1 << 20) + 256)

    def __len__(self):
        return self.size

    def __getitem__(self, part):
        start, stop = part.start, min(part.stop, self.size)
        pieces = []
        while start < stop:
            offset = start % 256
            take = min(stop - start, len(self.block) - offset)
            pieces.append(self.block[offset:offset + take])
            start += take
        return b"".join(pieces)


def prepare_payloads(script):
    """Builds every payload the script sends before the server listens, so a reply
    is never followed by a pause while its data is made."""
    for rule in script.data.get("rules", []):
        spec = rule.get("data")
        if spec is not None and "payload" not in spec and not spec.get("receive") and not spec.get("none"):
            if "send" in spec:
                spec["payload"] = spec["send"].encode("latin-1")
            elif spec.get("size", 0) > LAZY_SIZE:
                spec["payload"] = PatternPayload(spec["size"])
            else:
                spec["payload"] = pattern_bytes(spec.get("size", 0))


class DataState:
    def __init__(self):
        self.listener = None
        self.port_target = None
        self.cwd = "/"

    def change_folder(self, argument):
        """Follows a CWD: an absolute or relative path, ".." steps up."""
        parts = [] if argument.startswith("/") else [p for p in self.cwd.split("/") if p]
        for part in argument.split("/"):
            if part in ("", "."):
                continue
            if part == "..":
                if parts:
                    parts.pop()
            else:
                parts.append(part)
        self.cwd = "/" + "/".join(parts)

    def open(self):
        if self.listener is not None:
            self.listener.settimeout(10)
            sock, _ = self.listener.accept()
            self.listener.close()
            self.listener = None
            return sock
        if self.port_target is not None:
            target, self.port_target = self.port_target, None
            return socket.create_connection(target, timeout=10)
        return None


def run_data(spec, state, number, recorder):
    if spec.get("none"):
        # The server never opens the data connection; it waits (or is held), then gives its final reply.
        if spec.get("hold"):
            hold(spec["hold"])
        else:
            time.sleep(spec.get("pause", 0))
        return
    sock = state.open()
    if sock is None:
        return
    try:
        if spec.get("receive"):
            total = 0
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    break
                total += len(chunk)
            recorder.add(number, "DATA %d" % total)
        else:
            payload = spec["payload"]
            step = spec.get("chunk", 65536)
            if spec.get("then") == "linger":
                # Held back until the end, so the data and its end arrive together.
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_CORK, 1)
            hold_at = spec.get("hold_at")
            for i in range(0, len(payload), step):
                if hold_at is not None and i <= hold_at < i + step:
                    sock.sendall(payload[i:hold_at])
                    hold(spec["hold"])
                    sock.sendall(payload[hold_at:i + step])
                else:
                    sock.sendall(payload[i:i + step])
                if spec.get("pause"):
                    time.sleep(spec["pause"])
        then = spec.get("then", "close")
        if then == "reset":
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        elif then == "linger":
            sock.shutdown(socket.SHUT_WR)
            sock.settimeout(30)
            try:
                while sock.recv(4096):
                    pass
                recorder.add(number, "DATA CLOSED BY CLIENT")
            except OSError:
                recorder.add(number, "DATA NOT CLOSED")
        elif then == "stall":
            try:
                while sock.recv(4096):
                    pass
            except OSError:
                pass
    except OSError:
        pass
    finally:
        try:
            sock.close()
        except OSError:
            pass


def serve(conn, number, script, recorder):
    data = script.data
    state = DataState()
    try:
        welcome = {"reply": data.get("welcome"), "raw": data.get("welcome_raw")}
        send(conn, reply_bytes(welcome), data.get("welcome_split", False), data.get("welcome_drip", 0.0))
        flood(conn, data.get("welcome_flood"), data.get("welcome_flood_seconds", 10.0))
        if not finish(conn, data.get("welcome_action")):
            return
        buffer = b""
        while True:
            chunk = conn.recv(4096)
            if not chunk:
                return
            buffer += chunk
            while b"\n" in buffer:
                raw, buffer = buffer.split(b"\n", 1)
                line = raw.rstrip(b"\r").decode("latin-1")
                recorder.add(number, line)
                rule = script.rule_for(line)
                if rule is None:
                    send(conn, reply_bytes({"reply": data.get("default", ["502 Command not implemented."])}), False)
                    continue
                if rule.get("delay"):
                    time.sleep(rule["delay"])
                if rule.get("hold"):
                    hold(rule["hold"])
                if rule.get("cwd"):
                    state.change_folder(line.split(" ", 1)[1] if " " in line else "/")
                if rule.get("port"):
                    parts = [int(x) for x in line.split(" ", 1)[1].split(",")]
                    state.port_target = ("%d.%d.%d.%d" % tuple(parts[:4]), parts[4] * 256 + parts[5])
                if rule.get("pasv"):
                    state.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                    state.listener.bind(("127.0.0.1", 0))
                    state.listener.listen(1)
                    p = state.listener.getsockname()[1]
                    text = "127,0,0,1,%d,%d" % (p // 256, p % 256)
                    lines = rule.get("reply") or ["227 Entering Passive Mode ({pasv})."]
                    fill = lambda l: l.replace("{pasv}", text).replace("{p1}", str(p // 256)).replace("{p2}", str(p % 256))
                    send(conn, "".join(fill(l) + "\r\n" for l in lines).encode("latin-1"), False)
                else:
                    send(conn, reply_bytes(rule).replace(b"{cwd}", state.cwd.encode("latin-1")),
                         rule.get("split", False), rule.get("drip", 0.0))
                flood(conn, rule.get("flood"), rule.get("flood_seconds", 10.0))
                if rule.get("data") is not None:
                    run_data(rule["data"], state, number, recorder)
                    send(conn, reply_bytes({"reply": rule.get("final")}), False)
                if rule.get("action_delay"):
                    time.sleep(rule["action_delay"])
                if not finish(conn, rule.get("action")):
                    return
    except OSError:
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--record", required=True)
    args = parser.parse_args()
    global RELEASE_DIR
    RELEASE_DIR = os.path.dirname(os.path.abspath(args.script))
    with open(args.script, encoding="utf-8") as f:
        script = Script(json.load(f))
    prepare_payloads(script)
    recorder = Recorder(args.record)
    open(args.record, "w").close()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(tmp, args.port_file)

    number = 0
    while True:
        conn, _ = listener.accept()
        number += 1
        threading.Thread(target=serve, args=(conn, number, script, recorder), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
