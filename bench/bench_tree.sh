# Sourced by the tree benches after they set bench_name: a work folder with root/
# for the server, removed at exit together with the server the caller starts
# (server_pid), the timing helper, and make_tree.
work=$(mktemp -d "/tmp/ostrand-$bench_name-bench-XXXXXX")
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/root"

# Seconds a command takes; its output goes to $work/out.
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >>"$work/out" 2>&1; t1=$(date +%s.%N); awk "BEGIN{print $t1 - $t0}"; }

# make_tree DIR FILES FOLDERS [flat]: FILES files of 1 to 64 KiB spread over FOLDERS
# folders, the same for every run; with "flat" and one folder, every file of 1 KiB
# straight in DIR.
make_tree() {
  /usr/bin/python3 - "$1" "$2" "$3" "${4:-}" <<'PY'
import os, random, sys
root, files, folders, flat = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "flat"
rnd = random.Random(2026)
for i in range(files):
    one = flat and folders <= 1
    folder = root if one else os.path.join(root, "folder%02d" % (i % folders))
    os.makedirs(folder, exist_ok=True)
    size = 1024 if one else rnd.randint(1, 64) * 1024
    with open(os.path.join(folder, "file%04d.bin" % i), "wb") as f:
        f.write(rnd.randbytes(size))
PY
}
