#!/usr/bin/env bash
# Writes the functions of VX and of VX_Files that the idle one-second tick runs, hottest first,
# to cmake/tick_functions_VX.txt and cmake/tick_functions_VX_Files.txt. The linker lays the
# functions each file names side by side (cmake/VxTarget.cmake), so that a tick after a second
# asleep reaches its code through a few pages instead of forty-odd scattered ones.
#
# VX of a Release build runs under callgrind on a data folder of 10,000 tasks (none due) in a
# desktop session of its own; once it has settled, what its threads run over SECONDS (30) is
# counted. Run it again after changing what the tick does: a name the linker no longer finds is
# skipped, so a stale list costs only the layout.
#   bench/tick_functions.sh [BUILD_DIR] [DISPLAY_NUMBER]     (default build-rel, display 93)
# Environment: SECONDS_COUNTED (30), SETTLE_SECONDS (60: VX starts slowly under callgrind).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build-rel}" && pwd)"
number="${2:-93}"

if [ "${VX_IN_SESSION:-}" != 1 ]; then
  exec env VX_IN_SESSION=1 "$root/bench/desktop_session.sh" "$number" "$0" "$build" "$number"
fi

work="$(mktemp -d /tmp/vx-tick-functions-XXXXXX)"
pid=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

mkdir -m 700 "$work/data"
"$build/bin/bench_start_to_frame" --task-folder "$work/data" 10000 >/dev/null
# A first start makes the folder's other files, so that the counted run is a plain restart.
"$build/bin/VX" "Data=$work/data" >/dev/null 2>&1 &
pid=$!
sleep 5
kill -TERM "$pid"
wait "$pid" || true
pid=""

# Names as the linker sees them (not demangled), each thread in a file of its own.
valgrind --tool=callgrind --demangle=no --separate-threads=yes --dump-instr=no \
  --callgrind-out-file="$work/cg.%p" "$build/bin/VX" "Data=$work/data" >"$work/log" 2>&1 &
pid=$!
sleep "${SETTLE_SECONDS:-60}"
callgrind_control -z "$pid" >/dev/null 2>&1
sleep "${SECONDS_COUNTED:-30}"
callgrind_control -d "$pid" >/dev/null 2>&1
sleep 3

python3 - "$root/cmake" "$work"/cg.*.1-* <<'EOF'
"""Self cost by function of the counted part, for the program and the data library."""
import collections, re, sys

out_dir, paths = sys.argv[1], sys.argv[2:]
cost = collections.Counter()
for path in paths:
    objects, functions = {}, {}
    ob = fn = ""
    after_calls = False
    for line in open(path):
        m = re.match(r"^(c?ob|c?fn|c?f[lie])=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if m:
            kind, number, name = m.groups()
            table = objects if kind.endswith("ob") else functions if kind.endswith("fn") else None
            if table is not None and name is not None:
                table[number] = name
            if kind == "ob":
                ob = objects[number]
            elif kind == "fn":
                fn = functions[number]
            continue
        if line.startswith("calls="):
            after_calls = True  # the next cost line is the callee's, not this function's
        elif line[:1].isdigit() or line[:1] in "+-*":
            parts = line.split()
            if not after_calls and len(parts) >= 2:
                cost[(ob, re.sub(r"'\d+$", "", fn))] += int(parts[1])
            after_calls = False

targets = {"VX": "/bin/VX", "VX_Files": "/libVX_Files.so"}
for target, suffix in targets.items():
    names = [fn for (ob, fn), c in cost.most_common() if c and ob.endswith(suffix)]
    with open(f"{out_dir}/tick_functions_{target}.txt", "w") as f:
        f.write(f"# The functions of {target} that the idle one-second tick runs, hottest first, laid\n"
                "# out side by side by the linker. Written by bench/tick_functions.sh; do not edit.\n")
        f.writelines(name + "\n" for name in dict.fromkeys(names))
    print(f"{target}: {len(names)} functions")
EOF
