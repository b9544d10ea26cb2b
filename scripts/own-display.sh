#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb on a display number the server picks itself
# (-displayfd, so two started at once never take the same one), gone when the command ends.
# The window tests run each under one, side by side, instead of taking turns on a shared display.
set -uo pipefail
[ "$#" -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENTS...]" >&2; exit 2; }

number_file="$(mktemp)"
trap 'rm -f "$number_file"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
xvfb=$!
# The server writes its number once it takes connections.
for _ in $(seq 1 200); do
  [ -s "$number_file" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "$0: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$number_file" ] || { echo "$0: Xvfb gave no display number within 10 s" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$number_file")"
"$@"
