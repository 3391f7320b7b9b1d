#!/usr/bin/env bash
# One saver per display: a second one exits at once with 0, saying so in one
# line, and the first goes on. SIGTERM, SIGINT and SIGHUP end the saver cleanly with exit code 0,
# and the display is free for the next saver, also after one was killed.
source "$(dirname "$0")/common.bash"

start_xvfb 320x240
write_profile "Random Black Out"

start_saver
first=$SAVER
start=$(now_ms)
"$BIN/zellvane" /s 2>"$WORK/second.err"
code=$?
took=$(($(now_ms) - start))
[[ $code == 0 ]] || fail "the second saver exited with $code"
[[ $(cat "$WORK/second.err") == "zellvane: another saver is already running; this one ends" ]] ||
  fail "the second saver said: $(cat "$WORK/second.err")"
sleep 0.5
has_exited "$first" && fail "the first saver ended when the second started"
saver_visible || fail "the first saver's window went away"
echo "ok: a second saver exited with 0 in $took ms; the first runs on"

for signal in TERM INT HUP; do
  [[ $signal == TERM ]] || start_saver
  start=$(now_ms)
  kill -s "$signal" "$SAVER"
  wait_exit "$SAVER" "$start" 10000 || fail "SIG$signal did not end the saver"
  [[ $EXIT_CODE == 0 ]] || fail "SIG$signal: exit code $EXIT_CODE"
  [[ ! -s "$WORK/saver.err" ]] || fail "SIG$signal: the saver said: $(cat "$WORK/saver.err")"
  echo "ok: SIG$signal ended it with 0 in $ELAPSED ms"
done

# The server drops a dead saver's claim on the display with its connection.
start_saver
kill -s KILL "$SAVER"
wait "$SAVER" 2>/dev/null
start_saver
echo "ok: a saver starts after the last one was killed"
xdotool key a
wait_exit "$SAVER" "$(now_ms)" 10000 || fail "the saver did not end on a key"
