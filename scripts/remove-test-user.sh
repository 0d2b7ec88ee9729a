#!/usr/bin/env bash
# Removes what the vsftpd tests set up as root: the system user that logs in, its
# PAM service file and the folder holding its random password. The tests make
# them again when they next run.
# Every live vsftpd test server (and bench server) holds the lock below shared;
# while anyone holds it the user stays, so one test run's clean-up never logs out
# another run's tests. A later server makes the user again if it is gone.
set -u
[ "$(id -u)" -eq 0 ] || exit 0
lock=/run/lock/ostrand-test-user.lock
mkdir -p "$(dirname "$lock")"
exec 8>>"$lock"
if ! flock -n -x 8; then
  echo "remove-test-user: another test run still uses the user ostrandftp; left in place" >&2
  exit 0
fi
if getent passwd ostrandftp >/dev/null; then
  pkill -u ostrandftp 2>/dev/null || true
  userdel ostrandftp 2>/dev/null || echo "remove-test-user: could not remove the user ostrandftp" >&2
fi
rm -f /etc/pam.d/ostrand-test-vsftpd
rm -rf /var/lib/ostrand-tests
