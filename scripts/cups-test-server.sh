#!/usr/bin/env bash
# The print scheduler (cupsd) the printer-list tests read during one ctest run (the fixture tests
# cups_server_start and cups_server_stop run it), with its configuration, socket, spool and logs
# all in one folder, so it never touches the machine's own print set-up.
#
#   cups-test-server.sh start FOLDER   start it on FOLDER/cups.sock and 127.0.0.1 on a free
#                                      port, with two queues that print to /dev/null (the
#                                      second the default); FOLDER/info then holds "server=",
#                                      "printers=" and "default="
#   cups-test-server.sh stop FOLDER    stop it and remove FOLDER
#
# The scheduler never runs as root: started by root (as CI is), it runs as the system user nobody.
set -euo pipefail

command=${1:?start or stop}
folder=${2:?folder}
printers=(vx-test-laser vx-test-pdf)
default=vx-test-pdf

stop() {
  if [ -f "$folder/pid" ]; then
    pid=$(cat "$folder/pid")
    # Nothing it holds outlives the run, so it is not asked to tidy up first.
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
}

case $command in
  start)
    stop
    mkdir -m 700 "$folder"
    mkdir "$folder"/{spool,cache,state,tmp,ppd}
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat >"$folder/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Listen $folder/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    # FileDevice lets a queue print to a file (file:///dev/null), so no back end program runs.
    cat >"$folder/cups-files.conf" <<EOF
ServerRoot $folder
RequestRoot $folder/spool
CacheDir $folder/cache
StateDir $folder/state
TempDir $folder/tmp
ErrorLog $folder/error_log
AccessLog $folder/access_log
PageLog $folder/page_log
FileDevice Yes
Sandboxing Relaxed
EOF
    [ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$folder"
    # In the foreground of its own session, its output in the folder: ctest does not wait on it,
    # and the pid kept is the scheduler's own (setsid and setpriv each run it in their place).
    runner=()
    [ "$(id -u)" -eq 0 ] && runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    setsid "${runner[@]}" /usr/sbin/cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" \
      </dev/null >>"$folder/server.out" 2>&1 &
    echo $! >"$folder/pid"
    export CUPS_SERVER="$folder/cups.sock"
    # lpstat -r answers 0 either way: its words say whether the scheduler takes requests yet.
    for _ in $(seq 100); do
      [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
      sleep 0.1
    done
    for p in "${printers[@]}"; do
      lpadmin -p "$p" -E -v file:///dev/null -D "Varnodex test queue $p" 2>>"$folder/setup.log"
    done
    lpadmin -d "$default" 2>>"$folder/setup.log"
    if [ "$(lpstat -e 2>/dev/null | sort | tr '\n' ' ')" != "${printers[*]} " ]; then
      cat "$folder/setup.log" "$folder/error_log" >&2
      stop
      exit 1
    fi
    printf 'server=%s\nprinters=%s\ndefault=%s\n' "$CUPS_SERVER" "${printers[*]}" "$default" \
      >"$folder/info"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
