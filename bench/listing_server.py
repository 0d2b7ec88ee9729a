"""A small FTP server for listing_bench.sh: every LIST sends one file's bytes.

    python3 listing_server.py --listing FILE --port-file PATH [--events PATH] [--empty-root]

Listens on 127.0.0.1 with a free port (written to --port-file), takes any user and
password, and answers the few commands a log-in and a passive listing need. The
listing file is sent as it is (sendfile), so a listing of millions of entries costs
the server nothing but the copy. With --events, each reply, the moment the listing's
last byte was handed to the data connection ("listing-sent") and the control
connection's end are appended there as "<what> <seconds since 1970>". With
--empty-root, the folder "/" lists empty and every other folder lists the file, so
a client can log in and settle before the large listing is asked for.
"""
import argparse
import os
import socket
import threading
import time

events_file = None


def note(what):
    if events_file:
        with open(events_file, "a") as out:
            out.write("%s %.6f\n" % (what, time.time()))


def serve(conn, listing, empty_root):
    f = conn.makefile("rb")
    data_listener = None
    folder = "/"

    def reply(text):
        conn.sendall((text + "\r\n").encode())
        note("reply-" + text.split(" ", 1)[0])

    reply("220 Listing bench ready.")
    for raw in f:
        line = raw.decode("latin-1").rstrip("\r\n")
        verb = line.split(" ", 1)[0].upper()
        if verb == "USER":
            reply("331 Password required.")
        elif verb == "PASS":
            reply("230 Logged in.")
        elif verb == "SYST":
            reply("215 UNIX Type: L8")
        elif verb == "PWD":
            reply('257 "%s" is the current folder.' % folder)
        elif verb == "CWD":
            target = line.split(" ", 1)[1] if " " in line else "/"
            folder = os.path.normpath(os.path.join(folder, target)).replace("//", "/")
            reply("250 OK.")
        elif verb in ("TYPE", "NOOP", "MODE", "STRU"):
            reply("200 OK.")
        elif verb == "PASV":
            data_listener = socket.socket()
            data_listener.bind(("127.0.0.1", 0))
            data_listener.listen(1)
            port = data_listener.getsockname()[1]
            reply("227 Entering Passive Mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))
        elif verb in ("LIST", "NLST") and data_listener:
            reply("150 Here comes the listing.")
            data, _ = data_listener.accept()
            data_listener.close()
            data_listener = None
            with open(os.devnull if empty_root and folder == "/" else listing, "rb") as src:
                size = os.fstat(src.fileno()).st_size
                sent = 0
                try:
                    while sent < size:
                        n = os.sendfile(data.fileno(), src.fileno(), sent, size - sent)
                        if n == 0:
                            break
                        sent += n
                except OSError:
                    pass
            note("listing-sent")
            data.close()
            reply("226 Transfer complete." if sent == size else "426 Connection closed; transfer aborted.")
        elif verb == "QUIT":
            note("quit")
            reply("221 Goodbye.")
            break
        else:
            reply("502 Command not implemented.")
    note("closed")
    conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listing", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--events", default=None)
    parser.add_argument("--empty-root", action="store_true")
    args = parser.parse_args()
    global events_file
    events_file = args.events
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(args.port_file + ".tmp", "w") as out:
        out.write(str(listener.getsockname()[1]))
    os.rename(args.port_file + ".tmp", args.port_file)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, args.listing, args.empty_root), daemon=True).start()


if __name__ == "__main__":
    main()
