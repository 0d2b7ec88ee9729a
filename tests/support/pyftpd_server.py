"""pyftpdlib for the tests, on 127.0.0.1 with a free port, serving one root folder.

  --user NAME (repeatable) logs in with --password; every user sees --root as "/".
  --http also serves --root over HTTP (Python's http.server) on a second free port.
  --send-limit N sends files no faster than N bytes a second (a test can act in the
    middle of a download).
  --connections FILE gets a line for every control connection accepted;
    --max-cons-per-ip N turns away further ones from one address.
  --auth-failed-delay S is how long a failed log-in waits before its reply.
  --retr-delay S is how long each RETR waits before the server takes it up (a slow
    server, seen from many small files).

Once everything listens, the ports go to --port-file ("FTPPORT" or "FTPPORT HTTPPORT",
written whole at once); the servers run until killed.
"""
import argparse
import functools
import http.server
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", action="append", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", default=None)
    parser.add_argument("--http", action="store_true")
    parser.add_argument("--send-limit", type=int, default=0)
    parser.add_argument("--address", default="127.0.0.1", help="the loopback address to listen on (::1 for IPv6)")
    parser.add_argument("--connections", default=None)
    parser.add_argument("--max-cons-per-ip", type=int, default=0)
    parser.add_argument("--auth-failed-delay", type=float, default=None)
    parser.add_argument("--retr-delay", type=float, default=0.0)
    parser.add_argument("--read-only", action="append", default=[],
                        help="a folder under the root where the users may list and read only")
    args = parser.parse_args()

    logging.basicConfig(filename=args.log or os.devnull, level=logging.INFO)

    authorizer = DummyAuthorizer()
    for user in args.user:
        authorizer.add_user(user, args.password, args.root, perm="elradfmwMT")
        for folder in args.read_only:
            path = os.path.join(args.root, folder)
            os.makedirs(path, exist_ok=True)
            authorizer.override_perm(user, path, perm="elr", recursive=True)

    class Handler(FTPHandler):
        def on_connect(self):
            if args.connections:
                with open(args.connections, "a") as f:
                    f.write("connect\n")

        def ftp_RETR(self, file):
            if args.retr_delay <= 0:
                return FTPHandler.ftp_RETR(self, file)
            # Later, from the server's loop: other connections are served meanwhile.
            self.ioloop.call_later(args.retr_delay, self._retr_now, file)

        def _retr_now(self, file):
            if self.connected:
                FTPHandler.ftp_RETR(self, file)

    Handler.authorizer = authorizer
    Handler.banner = "pyftpdlib ready."
    if args.auth_failed_delay is not None:
        Handler.auth_failed_timeout = args.auth_failed_delay
    if args.send_limit > 0:
        class Throttled(ThrottledDTPHandler):
            write_limit = args.send_limit
        Handler.dtp_handler = Throttled

    ftp = FTPServer((args.address, 0), Handler)
    ftp.max_cons_per_ip = args.max_cons_per_ip
    ports = [ftp.socket.getsockname()[1]]
    if args.http:
        web_handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=args.root)
        web_handler.func.log_message = lambda *a, **k: None
        web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), web_handler)
        threading.Thread(target=web.serve_forever, daemon=True).start()
        ports.append(web.server_address[1])

    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(" ".join(str(p) for p in ports))
    os.rename(tmp, args.port_file)
    ftp.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
