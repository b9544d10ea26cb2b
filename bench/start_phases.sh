#!/usr/bin/env bash
# Where a start's time goes, phase by phase, for VX and for the minimal Qt program it is measured
# against (bench_frame_twin), in the rounds of BM_StartBesideQtTwin.
#
# BM_StartBesideQtTwin says how long each start took; this says where: probes on the system's
# own functions mark, in every start of both programs, the end of the dynamic loader's work
# (libraries mapped, their symbols bound and their constructors run), `main`, the application's
# constructor and its return, and the first request to map a window. The medians of each phase
# over all starts are printed side by side, in milliseconds from the program's exec. The window
# manager's part (framing and mapping the window, some 3 ms for either program) follows the map
# request and is not shown.
#
# Needs root (the probes are the kernel's user-space probes) and perf (Debian's linux-perf).
#   bench/start_phases.sh [BUILD_DIR] [DISPLAY_NUMBER]     (default build-rel, display 94)
# Environment: RUNS (3), the benchmark runs recorded, 13 starts of each program a run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/perf_session.sh" 94 "$@"

work="$(mktemp -d /tmp/vx-start-phases-XXXXXX)"
recorder=""
finish() {
  if [ -n "$recorder" ]; then kill -INT "$recorder" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  perf probe -q -d 'vxstart:*' >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT

libc="$(ldd "$build/bin/VX" | awk '$1 == "libc.so.6" {print $3}')"
widgets="$(ldd "$build/bin/VX" | awk '$1 == "libQt6Widgets.so.6" {print $3}')"
xcb="$(ldd "$build/bin/VX" | awk '$1 == "libxcb.so.1" {print $3}')"
perf probe -q -d 'vxstart:*' >/dev/null 2>&1 || true
perf probe -q -x "$libc" -a 'vxstart:loaded=__libc_start_main'
perf probe -q -x "$build/bin/VX" -a 'vxstart:main=main'
perf probe -q -x "$build/bin/bench_frame_twin" -a 'vxstart:twin_main=main'
perf probe -q -x "$widgets" --no-demangle -a 'vxstart:app=_ZN12QApplicationC1ERiPPci'
perf probe -q -x "$widgets" --no-demangle -a 'vxstart:app_made=_ZN12QApplicationC1ERiPPci%return'
perf probe -q -x "$xcb" -a 'vxstart:map=xcb_map_window'

perf record -q -e 'vxstart:*' -e sched:sched_process_exec -a -o "$work/phases.data" \
  -- sleep 100000 >/dev/null 2>&1 &
recorder=$!
sleep 1
for _ in $(seq "${RUNS:-3}"); do
  "$build/bin/bench_start_to_frame" --benchmark_filter='BM_StartBesideQtTwin' >/dev/null 2>&1
done
kill -INT "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=""

perf script -i "$work/phases.data" -F pid,tid,time,event,trace 2>/dev/null | python3 -c '
import re, statistics, sys
starts = {}
for line in sys.stdin:
    m = re.match(r"\s*(\d+)/(\d+)\s+([\d.]+):\s+(\S+):\s*(.*)", line)
    if not m:
        continue
    pid, tid, when, event, rest = int(m[1]), int(m[2]), float(m[3]), m[4], m[5]
    if event == "sched:sched_process_exec":
        name = rest.split()[0]
        if name.endswith("/VX") or name.endswith("/bench_frame_twin"):
            starts[pid] = {"who": "twin" if "twin" in name else "VX", "exec": when}
        continue
    mark = event.split(":")[1].replace("twin_", "").replace("__return", "")
    if pid in starts and tid == pid:
        starts[pid].setdefault(mark, when)
marks = ["exec", "loaded", "main", "app", "app_made", "map"]
phases = [("loader and library constructors", "exec", "loaded"),
          ("the program'"'"'s constructors", "loaded", "main"),
          ("main -> the application", "main", "app"),
          ("the application'"'"'s constructor", "app", "app_made"),
          ("-> the first map request", "app_made", "map"),
          ("exec -> the first map request", "exec", "map")]
done = {who: [s for s in starts.values() if s["who"] == who and all(k in s for k in marks)]
        for who in ("VX", "twin")}
print("medians in ms over %d starts of VX and %d of the twin" % (len(done["VX"]), len(done["twin"])))
print("%-36s %8s %8s %8s" % ("phase", "VX", "twin", "VX-twin"))
for title, a, b in phases:
    vx, twin = (statistics.median([1000 * (s[b] - s[a]) for s in done[w]]) if done[w] else float("nan")
                for w in ("VX", "twin"))
    print("%-36s %8.2f %8.2f %+8.2f" % (title, vx, twin, vx - twin))
'
