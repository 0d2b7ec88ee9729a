#!/bin/sh
# Makes an installer: the korvande stub (exactly 32768 bytes) followed by an
# LHA archive of header level 1, e.g. one made with
#   lha c1 setup.lzh SETUP.EXE other files...     (add o6 or z for -lh6- or -lh0-)
# The archive must hold plain files (no folders) and a Linux program named
# SETUP32.EXE or SETUP.EXE, which the installer runs after unpacking.
#
# Usage: make-installer.sh STUB ARCHIVE OUTPUT
set -eu
if [ $# -ne 3 ]; then
    echo "usage: $0 STUB ARCHIVE OUTPUT" >&2
    exit 2
fi
stub=$1 archive=$2 output=$3
size=$(wc -c < "$stub")
if [ "$size" -ne 32768 ]; then
    echo "$0: $stub is $size bytes; the stub must be exactly 32768 bytes" >&2
    exit 1
fi
# The first member header must be level 1: its size byte, checksum, "-lh?-".
method=$(dd if="$archive" bs=1 skip=2 count=3 2>/dev/null)
level=$(od -An -tu1 -j20 -N1 "$archive" | tr -d ' ')
if [ "$method" != "-lh" ] || [ "$level" != 1 ]; then
    echo "$0: $archive is not an LHA archive with level-1 headers (make it with 'lha c1')" >&2
    exit 1
fi
tmp="$output.tmp.$$"
cat "$stub" "$archive" > "$tmp"
chmod 755 "$tmp"
mv -f "$tmp" "$output"
