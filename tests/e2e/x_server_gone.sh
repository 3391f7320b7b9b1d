#!/usr/bin/env bash
# The X server going away under a running saver, shut down or killed: the
# saver ends (the time it took is shown) with exit code 0 (not by a signal, so without
# a core dump) and says why on one line.
source "$(dirname "$0")/common.bash"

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
    wait_exit "$SAVER" "$start" 10000 2>/dev/null || fail "$mode, server SIG$signal: the saver hung"
    [[ $EXIT_CODE == 0 ]] || fail "$mode, server SIG$signal: exit code $EXIT_CODE"
    [[ $(wc -l <"$WORK/saver.err") == 1 ]] || fail "$mode, server SIG$signal: stderr: $(cat "$WORK/saver.err")"
    compgen -G "$WORK/core*" >/dev/null && fail "$mode, server SIG$signal: a core file was written"
    wait "$XVFB" 2>/dev/null
    echo "ok: $mode, server SIG$signal: ended with 0 in $ELAPSED ms: $(cat "$WORK/saver.err")"
  done
done

# Under the configuration dialog: it ends as the dialog always does, with 1,
# and says that the dialog closed.
start_xvfb 640x480
"$BIN/zellvane" /c 2>"$WORK/dialog.err" &
DIALOG=$!
STARTED+=("$DIALOG")
for ((i = 0; i < 200; i++)); do
  xdotool search --onlyvisible --name '^Zellvane$' >/dev/null 2>&1 && break
  has_exited "$DIALOG" && fail "the dialog ended at start: $(cat "$WORK/dialog.err")"
  sleep 0.05
done
start=$(now_ms)
kill -s KILL "$XVFB"
wait_exit "$DIALOG" "$start" 10000 2>/dev/null || fail "dialog, server SIGKILL: the program hung"
[[ $EXIT_CODE == 1 ]] || fail "dialog, server SIGKILL: exit code $EXIT_CODE"
grep -q 'configuration dialog' "$WORK/dialog.err" || fail "dialog, server SIGKILL: stderr: $(cat "$WORK/dialog.err")"
wait "$XVFB" 2>/dev/null
echo "ok: dialog, server SIGKILL: ended with 1: $(cat "$WORK/dialog.err")"
