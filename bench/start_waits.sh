#!/usr/bin/env bash
# What a start waits for, for VX and for the minimal Qt program it is measured against
# (bench_frame_twin), in the rounds of BM_StartBesideQtTwin.
#
# start_phases.sh says where a start's time goes; this says what its GUI thread waited for while
# it was not running, from the scheduler's own events: each sleep of the GUI thread between the
# program's exec and its frame on the screen, by the thread that woke it (Qt's X event thread
# handing over a reply, the X server itself, one of the program's own threads, another
# process), and each time the GUI thread woke the X server, how long the server took to run. A
# server that found the processor it was put on busy with one of the started program's own
# threads waited there for that thread's turn to end: those waits are counted apart. The X
# server is the session's Xvfb (bench/desktop_session.sh).
#
# Needs root and perf (Debian's linux-perf).
#   bench/start_waits.sh [BUILD_DIR] [DISPLAY_NUMBER]     (default build-rel, display 93)
# Environment: RUNS (2), the benchmark runs recorded, 12 measured starts of each program a run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/perf_session.sh" 93 "$@"

work="$(mktemp -d /tmp/vx-start-waits-XXXXXX)"
trap 'rm -rf "$work"' EXIT

for run in $(seq "${RUNS:-2}"); do
  # The benchmark prints each measured start's time to the frame (VX_BENCH_PAIRS), in the order
  # the starts were made: that time bounds the start's window in the recording.
  perf record -q -a -e sched:sched_switch -e sched:sched_waking -e sched:sched_process_exec \
    -o "$work/run$run.data" -- env VX_BENCH_PAIRS=1 "$build/bin/bench_start_to_frame" \
    --benchmark_filter='BM_StartBesideQtTwin' >"$work/run$run.txt" 2>&1
  perf script -i "$work/run$run.data" -F comm,pid,tid,cpu,time,event,trace 2>/dev/null \
    >"$work/run$run.events"
done

python3 - "$work" <<'EOF'
import collections, glob, re, statistics, sys

# Who woke the GUI thread, in the order they are printed.
REPLIES, SERVER, OWN, OTHERS = ("X replies (Qt's event thread)", "the X server",
                                "the program's own threads", "other processes")
KINDS = (REPLIES, SERVER, OWN, OTHERS)
line_re = re.compile(r"^\s*(\S.*?)\s+(\d+)/(\d+)\s+\[(\d+)\]\s+([\d.]+):\s+(\S+):\s*(.*)$")
waits = {w: collections.defaultdict(list) for w in ("VX", "twin")}   # waker kind -> ms per start
server = {w: [] for w in ("VX", "twin")}                             # latencies in microseconds
behind_own = {w: 0.0 for w in ("VX", "twin")}                        # ms the server queued behind
starts = {w: 0 for w in ("VX", "twin")}

for events in sorted(glob.glob(sys.argv[1] + "/run*.events")):
    times = {"ours": [], "twin": []}
    for text in open(events[:-len(".events")] + ".txt"):
        m = re.match(r"  (ours|twin) ([\d.]+) ms", text)
        if m:
            times[m[1]].append(float(m[2]) / 1000)
    rows = []
    for text in open(events, errors="replace"):
        m = line_re.match(text)
        if m:
            rows.append((m[1], int(m[2]), int(m[3]), int(m[4]), float(m[5]), m[6], m[7]))
    # Each program's first start is not measured (it warms the caches); the others are, in order.
    window, made = {}, {"ours": 0, "twin": 0}
    for comm, pid, tid, cpu, when, event, rest in rows:
        if event != "sched:sched_process_exec":
            continue
        name = rest.split()[0]
        who = "ours" if name.endswith("/VX") else "twin" if name.endswith("bench_frame_twin") else None
        if who is None:
            continue
        made[who] += 1
        if 1 < made[who] <= len(times[who]) + 1:
            window[pid] = ("VX" if who == "ours" else "twin", when, when + times[who][made[who] - 2])
    for who, _, _ in window.values():
        starts[who] += 1
    per_start = collections.defaultdict(lambda: collections.defaultdict(float))
    asleep, woken_by, running, pending = {}, {}, {}, None
    for comm, pid, tid, cpu, when, event, rest in rows:
        if event == "sched:sched_waking":
            target = int(re.search(r" pid=(\d+)", rest)[1])
            if target in window:
                woken_by[target] = (comm, pid)
            if "comm=Xvfb" in rest and pid in window and tid == pid:
                who, begin, end = window[pid]
                if begin <= when <= end:
                    pending = (who, pid, when, dict(running))
            continue
        if event != "sched:sched_switch":
            continue
        prev = re.search(r"prev_comm=(.*?) prev_pid=(\d+) prev_prio=\d+ prev_state=(\S+)", rest)
        following = re.search(r"next_comm=(.*?) next_pid=(\d+)", rest)
        prev_tid, next_tid = int(prev[2]), int(following[2])
        running[cpu] = (following[1], next_tid)
        if prev_tid in window and not prev[3].startswith("R"):
            asleep[prev_tid] = when
        if next_tid in window and next_tid in asleep:
            who, begin, end = window[next_tid]
            since = asleep.pop(next_tid)
            if begin <= since <= end:
                waker, waker_pid = woken_by.get(next_tid, ("?", 0))
                kind = (REPLIES if waker == "QXcbEventQueue" else SERVER if waker == "Xvfb"
                        else OWN if waker_pid == next_tid else OTHERS)
                per_start[next_tid][kind] += 1000 * (min(when, end) - since)
        if pending and following[1] == "Xvfb":
            who, pid, since, running_then = pending
            micro = 1e6 * (when - since)
            server[who].append(micro)
            # The server took over its processor from one of VX's own threads (not the GUI
            # thread) that had held it since the server was woken: it queued behind that thread.
            holder = (prev[1], prev_tid)
            if (micro > 200 and who == "VX" and prev[1] == "VX" and prev_tid != pid
                    and running_then.get(cpu) == holder):
                behind_own[who] += micro / 1000
            pending = None
    for pid, kinds in per_start.items():
        who = window[pid][0]
        for kind in KINDS:
            waits[who][kind].append(kinds.get(kind, 0.0))

def median(values):
    return statistics.median(values) if values else float("nan")

print("the GUI thread asleep, median ms a start, over %d starts of VX and %d of the twin"
      % (starts["VX"], starts["twin"]))
print("%-34s %8s %8s %8s" % ("woken by", "VX", "twin", "VX-twin"))
for kind in KINDS:
    vx, twin = median(waits["VX"][kind]), median(waits["twin"][kind])
    print("%-34s %8.2f %8.2f %+8.2f" % (kind, vx, twin, vx - twin))
print()
print("the X server woken by the GUI thread: microseconds until it ran")
for who in ("VX", "twin"):
    values = sorted(server[who])
    if not values:
        continue
    pick = lambda share: values[int(share * (len(values) - 1))]
    print("  %-4s %5.0f a start, p50 %4.0f, p90 %4.0f, p99 %5.0f; over 200 us: %.2f ms a start%s"
          % (who, len(values) / max(1, starts[who]), pick(0.5), pick(0.9), pick(0.99),
             sum(v for v in values if v > 200) / 1000 / max(1, starts[who]),
             ", %.2f ms of it queued behind the program's own threads"
             % (behind_own[who] / max(1, starts[who])) if who == "VX" else ""))
EOF
