# Sourced by the bench scripts: starts a server on loopback over $work/root and
# sets user, pass, port, server_pid (the caller's clean-up stops the server) and
# remote_root, what the server calls $work/root in paths (vsftpd keeps the
# system's paths: it is not shut in its root).
# BENCH_SERVER picks it: pyftpdlib (the default, user "bench") or vsftpd (root
# only; the system user the vsftpd tests log in, made the way they make it).
case "${BENCH_SERVER:-pyftpdlib}" in
vsftpd)
  [ "$(id -u)" = 0 ] || { echo "vsftpd runs only as root" >&2; exit 1; }
  user=ostrandftp
  # Held while this bench runs: a test run's clean-up leaves the user alone meanwhile.
  mkdir -p /run/lock
  exec {user_hold_fd}>>/run/lock/ostrand-test-user.lock
  flock -s "$user_hold_fd"
  remote_root=$work/root
  state=/var/lib/ostrand-tests
  mkdir -p "$state" && chmod 700 "$state"
  if [ ! -s "$state/vsftpd-password" ] || ! id "$user" >/dev/null 2>&1; then
    id "$user" >/dev/null 2>&1 || useradd --no-create-home --home-dir / --shell /usr/sbin/nologin "$user"
    head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$state/vsftpd-password"
    echo "$user:$(cat "$state/vsftpd-password")" | chpasswd
    chmod 600 "$state/vsftpd-password"
  fi
  pass=$(cat "$state/vsftpd-password")
  [ -f /etc/pam.d/ostrand-test-vsftpd ] ||
    printf 'auth required pam_unix.so\naccount required pam_unix.so\nsession required pam_unix.so\n' \
      > /etc/pam.d/ostrand-test-vsftpd
  mkdir -p /var/run/vsftpd/empty
  chmod 711 "$work"
  chown -R "$user" "$work/root"
  port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
local_root=$work/root
chroot_local_user=NO
pam_service_name=ostrand-test-vsftpd
check_shell=NO
userlist_enable=NO
seccomp_sandbox=NO
pasv_enable=YES
port_enable=YES
connect_from_port_20=NO
xferlog_enable=NO
max_per_ip=0
max_clients=0
secure_chroot_dir=/var/run/vsftpd/empty
CONF
  /usr/sbin/vsftpd "$work/vsftpd.conf" &
  server_pid=$!
  for _ in $(seq 100); do
    /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1',$port),1)" 2>/dev/null && break
    sleep 0.1
  done
  ;;
*)
  user=bench; pass=bench-$$
  remote_root=
  /usr/bin/python3 tests/support/pyftpd_server.py --root "$work/root" --user $user --password $pass \
    --port-file "$work/port" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  port=$(cat "$work/port")
  ;;
esac

# The server closes each data connection first, so its TIME_WAIT stays on the
# server's side, on a port its kernel picked: in active mode when vsftpd binds
# before connecting back, in both modes with pyftpdlib, which binds its passive
# sockets to port 0. The kernel searches past every such port for the next data
# socket, so the runs after the first would measure the earlier runs' leftovers:
# thousands of them make every file several milliseconds slower, whatever the
# client. Such a run therefore starts, as a user's download does, with the
# loopback's closed connections gone (the kernel keeps them 60 s). vsftpd picks
# its passive ports itself and needs no wait.
needs_settling() { [ "$1" = "--active" ] || [ "${BENCH_SERVER:-pyftpdlib}" != vsftpd ]; }
wait_for_closed_connections_to_clear() {
  local waited=0
  while [ "$(ss -Htan state time-wait src 127.0.0.1 | wc -l)" -gt 500 ] && [ "$waited" -lt 180 ]; do
    sleep 1; waited=$((waited + 1))
  done
}
