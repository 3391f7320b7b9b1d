#!/usr/bin/env bash
# zellvane-idle on a private session bus with a stand-in of GNOME's idle
# monitor, and beside it a stand-in saver that notes its PID in savers:
# whatever the saver or the session does, the ending signals end
# zellvane-idle at once, and its saver with it.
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
}
SAVER_ENDS="exec -a '$WORK/saver' sleep 600"
SAVER_STAYS="trap '' TERM INT HUP QUIT; $SAVER_ENDS"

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

# With HIDE_PROC=1: under an empty /proc, as in some sandboxes.
HIDE_PROC=
HIDDEN_PROC=(unshare --mount --propagation private sh -c 'mount -t tmpfs none /proc && exec "$@"' sh)
start_idle() {  # ARGUMENT...: its PID in IDLE; WAYLAND_DISPLAY passes on when set
  : >"$WORK/savers"
  ${HIDE_PROC:+"${HIDDEN_PROC[@]}"} env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" DBUS_SESSION_BUS_ADDRESS="$BUS" \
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

# Every signal whose default would end zellvane-idle ends its saver too;
# SIGPIPE ends neither.
stand_in "$SAVER_ENDS"
for case in "QUIT 0" "USR1 0" "USR2 0" "ALRM 0" "KILL 137"; do
  read -r signal code <<<"$case"
  start_idle 1
  wait_saver
  signal_ends_idle "$signal" 2000 "$code"
  ends_within "$SAVER" 2000 || fail "SIG$signal to zellvane-idle left its saver running"
  echo "ok: SIG$signal ended zellvane-idle and its saver"
done
start_idle 1
wait_saver
kill -s PIPE "$IDLE"
sleep 0.3
has_exited "$IDLE" && fail "SIGPIPE ended zellvane-idle"
has_exited "$SAVER" && fail "SIGPIPE to zellvane-idle ended its saver"
signal_ends_idle TERM 2000 0
echo "ok: SIGPIPE ends neither zellvane-idle nor its saver"

# Without /proc the saver started is still the one beside zellvane-idle,
# never a zellvane in the folder it was started from.
# A sanitizer's build cannot start without /proc at all.
if [[ $(id -u) == 0 ]] && unshare --mount true 2>/dev/null &&
  "${HIDDEN_PROC[@]}" "$WORK/bin/zellvane-idle" --version >/dev/null 2>&1; then
  mkdir "$WORK/plant"
  printf '#!/bin/sh\ntouch "%s/planted"\n' "$WORK" >"$WORK/plant/zellvane"
  chmod 755 "$WORK/plant/zellvane"
  cd "$WORK/plant" || exit 1
  HIDE_PROC=1 start_idle 1
  cd - >/dev/null || exit 1
  wait_saver
  [[ ! -e $WORK/planted ]] || fail "without /proc zellvane-idle ran the zellvane of its working folder"
  signal_ends_idle TERM 2000 0
  echo "ok: without /proc zellvane-idle started the saver beside it"
else
  echo "skipped: hiding /proc needs root and a mount namespace, and a build that runs without it"
fi

# When the idle monitor goes, zellvane-idle says so and waits; when it
# comes back, the saver starts after idle again.
stop_monitor
start_monitor answer
start_idle 2
wait_line "$WORK/monitor.out" 'call AddIdleWatch' 5000 >/dev/null || fail "zellvane-idle did not ask for an idle watch"
stop_monitor
wait_line "$WORK/idle.err" 'went away' 3000 >/dev/null || fail "zellvane-idle said nothing when the idle monitor went"
start_monitor answer
wait_line "$WORK/monitor.out" 'call AddIdleWatch' 5000 >/dev/null ||
  fail "zellvane-idle did not watch again when the idle monitor came back: $(cat "$WORK/idle.err")"
wait_saver
signal_ends_idle TERM 2000 0
[[ $(wc -l <"$WORK/idle.err") == 2 ]] || fail "zellvane-idle said more than a line each way: $(cat "$WORK/idle.err")"
echo "ok: the idle monitor went and came back: $(tr '\n' ' ' <"$WORK/idle.err")"

# An idle monitor that never answers, and a Wayland display that never
# answers, do not keep SIGTERM waiting.
stop_monitor
start_monitor silent
start_idle 600
wait_line "$WORK/monitor.out" 'call AddIdleWatch' 5000 >/dev/null || fail "zellvane-idle did not ask for an idle watch"
signal_ends_idle TERM 1000 0
[[ ! -s $WORK/idle.err ]] || fail "zellvane-idle ended by a signal said: $(cat "$WORK/idle.err")"
echo "ok: SIGTERM ended zellvane-idle waiting for an idle monitor that never answers in $ELAPSED ms"
stop_monitor

"$SILENT_SOCKET" "$WORK/runtime/wayland-silent" >"$WORK/silent.out" &
STARTED+=($!)
wait_line "$WORK/silent.out" '^ok' 5000 >/dev/null || fail "the silent display did not start"
export WAYLAND_DISPLAY=wayland-silent
start_idle 600
wait_line "$WORK/silent.out" connected 5000 >/dev/null || fail "zellvane-idle did not connect to the display"
signal_ends_idle TERM 1000 0
echo "ok: SIGTERM ended zellvane-idle waiting for a display that never answers in $ELAPSED ms"
start_idle 600
start=$(now_ms)
wait_exit "$IDLE" "$start" 10000 || fail "zellvane-idle waits for good on a display that never answers"
[[ $EXIT_CODE == 1 ]] || fail "zellvane-idle on a silent display: exit code $EXIT_CODE: $(cat "$WORK/idle.err")"
grep -q 'wayland-silent did not answer' "$WORK/idle.err" ||
  fail "zellvane-idle did not say the display was silent: $(cat "$WORK/idle.err")"
echo "ok: on a display that never answers zellvane-idle gave up after $ELAPSED ms: $(head -1 "$WORK/idle.err")"
