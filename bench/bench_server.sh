# Sourced by the bench scripts: starts pyftpdlib on loopback over $work/root with
# user "bench", and sets user, pass, port and server_pid (the caller's clean-up
# stops the server).
user=bench; pass=bench-$$
/usr/bin/python3 tests/support/pyftpd_server.py --root "$work/root" --user $user --password $pass \
  --port-file "$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
