"""FTP and HTTP servers for the queue tests, on 127.0.0.1 with free ports.

pyftpdlib serves --root to two users (their passwords are given on the command line)
and appends a line to --connections for every control connection it accepts
(--max-cons-per-ip turns away further ones from one address);
Python's http.server serves --root too. "FTPPORT HTTPPORT" is written to --port-file
once both listen; the servers run until killed.
"""
import argparse
import functools
import http.server
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--connections", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", default=None)
    parser.add_argument("--max-cons-per-ip", type=int, default=0)
    args = parser.parse_args()

    logging.basicConfig(filename=args.log or os.devnull, level=logging.INFO)

    authorizer = DummyAuthorizer()
    for user in ("first", "second"):
        authorizer.add_user(user, args.password, args.root, perm="elradfmwMT")

    class CountingHandler(FTPHandler):
        def on_connect(self):
            with open(args.connections, "a") as f:
                f.write("connect\n")

    CountingHandler.authorizer = authorizer
    CountingHandler.banner = "queue test server ready."
    CountingHandler.auth_failed_timeout = 0.01

    ftp = FTPServer(("127.0.0.1", 0), CountingHandler)
    ftp.max_cons_per_ip = args.max_cons_per_ip
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=args.root)
    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=web.serve_forever, daemon=True).start()

    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d %d" % (ftp.socket.getsockname()[1], web.server_address[1]))
    os.rename(tmp, args.port_file)
    ftp.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
