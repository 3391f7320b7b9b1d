#!/usr/bin/env bash
# Short of memory: where an output's buffers do not fit, the saver covers it
# in black and says so, and never leaves the live desktop showing; a key
# still ends it with 0. The limit on the saver's address space is what a
# saver of this size takes at most, less half of one buffer.
source "$(dirname "$0")/common.bash"
command -v prlimit >/dev/null || { echo "skipped: prlimit is not installed"; exit 77; }
WIDTH=1280 HEIGHT=960

start_sway ${WIDTH}x$HEIGHT
write_profile "Random Black Out"
start_saver
peak=$(awk '/^VmPeak:/ { print $2 }' "/proc/$SAVER/status")
start=$(now_ms)
kill -s TERM "$SAVER"
wait_exit "$SAVER" "$start" 3000 || fail "SIGTERM did not end the saver"
[[ -n $peak ]] || fail "no VmPeak for the saver"

limit=$(((peak - WIDTH * HEIGHT * 4 / 1024 / 2) * 1024))
as_user exec prlimit --as="$limit" "$BIN/zellvane" /s 2>"$WORK/saver.err" &
SAVER=$!
STARTED+=("$SAVER")
for ((i = 0; i < 200; i++)); do
  [[ -s $WORK/saver.err ]] && break
  has_exited "$SAVER" && break
  sleep 0.05
done
has_exited "$SAVER" && fail "short of memory the saver ended: $(cat "$WORK/saver.err")"
[[ $(cat "$WORK/saver.err") == "zellvane: no room for the saver's buffers on an output; it shows black" ]] ||
  fail "short of memory the saver said: $(cat "$WORK/saver.err")"
for ((i = 0; i < 100; i++)); do
  read_screen "$WORK/shown.rgb"
  shown=$(tr -d '\0' <"$WORK/shown.rgb" | wc -c)
  ((shown == 0)) && break
  sleep 0.05
done
((shown == 0)) || fail "short of memory the output shows $((shown / 3)) pixels or more that are not black"
echo "ok: short of memory the output shows black, and the saver said: $(cat "$WORK/saver.err")"
start=$(now_ms)
as_user wtype a
wait_exit "$SAVER" "$start" 3000 || fail "a key did not end the saver short of memory"
[[ $EXIT_CODE == 0 ]] || fail "a key ended the saver short of memory with $EXIT_CODE"
echo "ok: a key ended it with 0"
