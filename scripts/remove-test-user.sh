#!/usr/bin/env bash
# Removes what the vsftpd tests set up as root: the system user that logs in, its
# PAM service file and the folder holding its random password. The tests make
# them again when they next run.
set -u
[ "$(id -u)" -eq 0 ] || exit 0
if getent passwd ostrandftp >/dev/null; then
  pkill -u ostrandftp 2>/dev/null || true
  userdel ostrandftp 2>/dev/null || echo "remove-test-user: could not remove the user ostrandftp" >&2
fi
rm -f /etc/pam.d/ostrand-test-vsftpd
rm -rf /var/lib/ostrand-tests
