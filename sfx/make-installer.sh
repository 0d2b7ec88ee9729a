#!/bin/sh
# Makes an installer: the korvande stub (exactly 32768 bytes) followed by an
# LHA archive of header level 1, e.g. one made with
#   lha c1 setup.lzh SETUP.EXE other files...     (add o6 or z for -lh6- or -lh0-)
# The archive must hold plain files (no folders), packed with -lh0-, -lh4-,
# -lh5- or -lh6-, each name once in any letter case, and a Linux program named
# SETUP32.EXE or SETUP.EXE, which the installer runs after unpacking. Archives
# the installer could not unpack are refused here, with the reason, rather
# than when the installer runs. Needs perl (part of every Debian system).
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
# Walks the member headers the way the installer reads them.
perl -e '
use strict;
use warnings;
my ($script, $path) = @ARGV;
sub refuse { print STDERR "$script: $path: $_[0]\n"; exit 1 }
open(my $file, "<:raw", $path) or refuse("cannot be read: $!");
my $fileSize = -s $file;
sub bytesAt {
    my ($offset, $count) = @_;
    my $bytes = "";
    seek($file, $offset, 0) and read($file, $bytes, $count);
    return $bytes;
}
my ($at, $setup, %names) = (0, 0);
for (my $index = 1; ; ++$index) {
    my $size = ord(bytesAt($at, 1) . "\0");
    last if $size == 0;
    my $where = "member $index (at byte $at)";
    refuse("$where is not an LHA member header; make the archive with \"lha c1\"")
        if bytesAt($at + 2, 5) !~ /^-l..-$/s;
    my $level = ord(bytesAt($at + 20, 1) . "\0");
    refuse("$where has a level-$level header; make the archive with \"lha c1\"") if $level != 1;
    my $header = bytesAt($at + 1, $size + 1);
    refuse("$where: the header is cut short") if length($header) != $size + 1;
    my ($checksum, $bytes) = (ord($header), substr($header, 1));
    refuse("$where: the header checksum is wrong; the archive is damaged") if unpack("%8C*", $bytes) != $checksum;
    refuse("$where is not an LHA member header") if $size < 25 || 25 + ord(substr($bytes, 19, 1)) > $size;
    my ($method, $packed, $original) = unpack("a5 V V", $bytes);
    (my $name = substr($bytes, 20, ord(substr($bytes, 19, 1)))) =~ s/\0.*//s;
    # Extended headers: a type byte, data, the next one'\''s size; a directory
    # header (type 2) puts the member in a folder unless it names only ".".
    my ($extended, $data, $folder) = (unpack("v", substr($bytes, $size - 2, 2)), $at + 2 + $size, "");
    while ($extended != 0) {
        refuse("$where: an extended header has an impossible size; the archive is damaged")
            if $extended < 3 || $extended > $packed;
        my $block = bytesAt($data, $extended);
        refuse("$where: the archive ends inside its headers") if length($block) != $extended;
        if (ord($block) == 2) {
            ($folder = substr($block, 1, $extended - 3)) =~ tr/\xFF\\/\/\//;
            $folder = "" if !grep { $_ ne "" && $_ ne "." } split(/\//, $folder);
        }
        $packed -= $extended;
        $data += $extended;
        $extended = unpack("v", substr($block, -2));
    }
    $where = "member $index (\"$folder$name\")";
    refuse("$where is a folder; the installer unpacks plain files only, into one folder") if $method eq "-lhd-";
    refuse("$where is in a folder; the installer unpacks plain files only, into one folder") if $folder ne "";
    refuse("$where is packed with $method, which the installer cannot unpack; use -lh5- (lha c1), -lh6- (o6), -lh4- or -lh0- (z)")
        if $method !~ /^-lh[0456]-$/;
    refuse("$where: \"$name\" cannot be a file name (empty, \".\", \"..\", control characters, / \\ or :)")
        if $name eq "" || $name eq "." || $name eq ".." || $name =~ /[\x00-\x1F\x7F\/\\\\:]/;
    refuse("$where: the stored data is shorter than the file; the archive is damaged")
        if $method eq "-lh0-" && $original > $packed;
    (my $key = $name) =~ tr/A-Z/a-z/;
    refuse("$where: \"$names{$key}\" comes before it; the installer unpacks each name once, whatever its letter case")
        if exists $names{$key};
    $names{$key} = $name;
    $setup = 1 if $key eq "setup.exe" || $key eq "setup32.exe";
    $at = $data + $packed;
    refuse("$where: the archive ends inside its data") if $at > $fileSize;
}
refuse("it is not an LHA archive with level-1 headers (make it with \"lha c1\")") if $at == 0;
refuse("it holds no setup program (SETUP32.EXE or SETUP.EXE)") if !$setup;
' "$0" "$archive"
tmp="$output.tmp.$$"
cat "$stub" "$archive" > "$tmp"
chmod 755 "$tmp"
mv -f "$tmp" "$output"
