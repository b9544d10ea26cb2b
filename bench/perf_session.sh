# Sourced by the scripts that record the built VX's starts with perf in a desktop session of
# their own (start_phases.sh, start_waits.sh), with the caller's arguments and its default
# display number: `source perf_session.sh DEFAULT_DISPLAY "$@"`. Sets `root` (the source tree),
# `build` (the build folder, the first argument or build-rel) and `number` (the display, the
# second argument or the default); stops when the caller is not root or perf is missing; and,
# unless the caller already runs inside it, runs the caller again in a session of
# desktop_session.sh (Xvfb, openbox, a tray host), where it carries on.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${2:-$root/build-rel}" && pwd)"
number="${3:-$1}"

if [ "$(id -u)" != 0 ] || ! command -v perf >/dev/null; then
  echo "$(basename "$0"): needs root and perf (apt-get install linux-perf)" >&2
  exit 1
fi
if [ "${VX_IN_SESSION:-}" != 1 ]; then
  exec env VX_IN_SESSION=1 "$root/bench/desktop_session.sh" "$number" "$0" "$build" "$number"
fi
