#!/usr/bin/env bash
# zellvane-idle on a private session bus with a stand-in of GNOME's idle
# monitor, and beside it a stand-in saver that notes its PID in savers:
# whatever the saver does, SIGTERM ends zellvane-idle at once, and its saver
# with it.
set -u
BIN=${1:?usage: $0 BIN_DIR}
source "$(dirname "$0")/../processes.bash"
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is not installed"; exit 77; }

mkdir -m 700 "$WORK/bin" "$WORK/home" "$WORK/runtime"
cp "$BIN/zellvane-idle" "$WORK/bin/"
BUS=unix:path=$WORK/bus

# Stand-in savers are zellvane-idle's children, not ours: any left running
# (their command line names the work folder) are ended on the way out.
end_savers() {
  local pid
  [[ -f $WORK/savers ]] || return 0
  while read -r pid; do
    [[ $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null) == "$WORK/saver "* ]] && kill -9 "$pid"
  done <"$WORK/savers"
}
trap 'end_savers; cleanup' EXIT

stand_in() {  # SHELL: what the saver does after noting its PID
  cat >"$WORK/bin/zellvane" <<SCRIPT
#!/bin/bash
echo \$\$ >>"$WORK/savers"
$1
SCRIPT
  chmod 755 "$WORK/bin/zellvane"
  : >"$WORK/savers"
}
SAVER_STAYS="trap '' TERM INT HUP QUIT; exec -a '$WORK/saver' sleep 600"

# The line of FILE that matches the pattern, waited for.
wait_line() {  # FILE PATTERN LIMIT_MS
  local start line
  start=$(now_ms)
  until line=$(grep -m1 -e "$2" "$1" 2>/dev/null); do
    (($(now_ms) - start > $3)) && return 1
    sleep 0.02
  done
  echo "$line"
}

dbus-daemon --session --nofork --address="$BUS" --print-address=1 >"$WORK/bus.address" 2>"$WORK/bus.err" &
STARTED+=($!)
wait_line "$WORK/bus.address" unix: 10000 >/dev/null || { cat "$WORK/bus.err"; echo "skipped: no dbus-daemon"; exit 77; }

MONITOR=
start_monitor() {  # answer|silent
  DBUS_SESSION_BUS_ADDRESS=$BUS "$FAKE_MONITOR" "$1" >"$WORK/monitor.out" 2>&1 &
  MONITOR=$!
  STARTED+=("$MONITOR")
  wait_line "$WORK/monitor.out" '^ready' 5000 >/dev/null || fail "the stand-in monitor did not start: $(cat "$WORK/monitor.out")"
}
stop_monitor() {
  [[ -n $MONITOR ]] || return 0
  kill "$MONITOR"
  wait "$MONITOR"
  MONITOR=
}

start_idle() {  # ARGUMENT...: its PID in IDLE; WAYLAND_DISPLAY passes on when set
  env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" DBUS_SESSION_BUS_ADDRESS="$BUS" \
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} "$WORK/bin/zellvane-idle" "$@" 2>"$WORK/idle.err" &
  IDLE=$!
  STARTED+=("$IDLE")
}

# zellvane-idle ends within LIMIT ms of SIGNAL with CODE.
signal_ends_idle() {  # SIGNAL LIMIT_MS CODE
  local start
  start=$(now_ms)
  kill -s "$1" "$IDLE"
  wait_exit "$IDLE" "$start" "$2" || fail "SIG$1 did not end zellvane-idle within $2 ms: $(cat "$WORK/idle.err")"
  [[ $EXIT_CODE == "$3" ]] || fail "SIG$1: zellvane-idle exit code $EXIT_CODE, not $3: $(cat "$WORK/idle.err")"
}

wait_saver() { SAVER=$(wait_line "$WORK/savers" . 10000) || fail "zellvane-idle started no saver: $(cat "$WORK/idle.err")"; }

# A saver that does not end on SIGTERM does not keep zellvane-idle, nor
# outlive it.
start_monitor answer
stand_in "$SAVER_STAYS"
start_idle 1
wait_saver
signal_ends_idle TERM 2000 0
ends_within "$SAVER" 1000 || fail "a saver that stays on SIGTERM outlived zellvane-idle"
echo "ok: SIGTERM ended zellvane-idle in $ELAPSED ms and its saver that stays on SIGTERM"
