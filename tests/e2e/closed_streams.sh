#!/usr/bin/env bash
# A saver started with its standard streams closed, while another program
# holds the keyboard: the warning it gives must not end up in its display
# connection (which would take the number of the closed stderr), so SIGTERM
# still ends it with 0.
source "$(dirname "$0")/common.bash"
GRABBER=${E2E_GRAB_KEYBOARD:?the build names the keyboard grabber in E2E_GRAB_KEYBOARD}

start_xvfb 320x240
write_profile "Random Black Out"

rm -f "$WORK/grab.out"
"$GRABBER" >"$WORK/grab.out" &
STARTED+=("$!")
for ((i = 0; i < 200; i++)); do
  grep -qx grabbed "$WORK/grab.out" 2>/dev/null && break
  sleep 0.05
done
grep -qx grabbed "$WORK/grab.out" || fail "the grabber did not get the keyboard"

for closed in "2>&-" "<&- >&- 2>&-"; do
  eval "\"\$BIN/zellvane\" /s $closed &"
  SAVER=$!
  STARTED+=("$SAVER")
  for ((i = 0; i < 200; i++)); do
    saver_visible && break
    has_exited "$SAVER" && fail "streams $closed: the saver ended at start"
    sleep 0.05
  done
  saver_visible || fail "streams $closed: the saver window did not appear"
  sleep 1.5  # past the time it waits for the keyboard
  start=$(now_ms)
  kill -s TERM "$SAVER"
  wait_exit "$SAVER" "$start" 10000 || fail "streams $closed: SIGTERM did not end the saver"
  [[ $EXIT_CODE == 0 ]] || fail "streams $closed: exit code $EXIT_CODE"
  echo "ok: streams $closed: SIGTERM ended the saver with 0 in $ELAPSED ms"
done
