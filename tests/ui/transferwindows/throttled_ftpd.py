"""pyftpdlib for the transfer window tests: one user, one root folder, a free port on
127.0.0.1, and optionally a limit on how fast files are sent (bytes per second), so a
test can act in the middle of a download. Python's http.server serves the same folder.
"FTPPORT HTTPPORT" goes to --port-file once both listen.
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
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--send-limit", type=int, default=0)
    args = parser.parse_args()

    logging.basicConfig(filename=os.devnull, level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "pyftpdlib ready."
    if args.send_limit > 0:
        dtp = ThrottledDTPHandler
        dtp.write_limit = args.send_limit
        handler.dtp_handler = dtp

    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    web_handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=args.root)
    web_handler.func.log_message = lambda *a, **k: None
    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), web_handler)
    threading.Thread(target=web.serve_forever, daemon=True).start()
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d %d" % (port, web.server_address[1]))
    os.rename(tmp, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
