#!/usr/bin/env bash
# The X server going away under a running saver, shut down or killed: the
# saver ends in under a second with exit code 0 (not by a signal, so without
# a core dump) and says why on one line.
source "$(dirname "$0")/common.bash"

limit_ms=1000
ulimit -c unlimited 2>/dev/null || true
cd "$WORK"

for mode in "Smear Right" "Random Discolor" "Black Hole"; do
  for signal in TERM KILL; do
    start_xvfb 640x480
    write_profile "$mode"
    start_saver
    start=$(now_ms)
    kill -s "$signal" "$XVFB"
    # The shell reports the killed server at the next wait; that is not the saver.
    wait_exit "$SAVER" "$start" 5000 2>/dev/null || fail "$mode, server SIG$signal: the saver hung"
    ((ELAPSED < limit_ms)) || fail "$mode, server SIG$signal: the saver took $ELAPSED ms to end"
    [[ $EXIT_CODE == 0 ]] || fail "$mode, server SIG$signal: exit code $EXIT_CODE"
    [[ $(wc -l <"$WORK/saver.err") == 1 ]] || fail "$mode, server SIG$signal: stderr: $(cat "$WORK/saver.err")"
    compgen -G "$WORK/core*" >/dev/null && fail "$mode, server SIG$signal: a core file was written"
    wait "$XVFB" 2>/dev/null
    echo "ok: $mode, server SIG$signal: ended with 0 in $ELAPSED ms: $(cat "$WORK/saver.err")"
  done
done
