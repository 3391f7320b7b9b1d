#!/usr/bin/env bash
# Without a display, or on a screen it cannot show, the saver says why on
# one line and exits with 0; when the display goes away under a running saver it ends the same way, without
# hanging.
source "$(dirname "$0")/common.bash"

expect_one_line() {  # LABEL FILE
  local lines
  lines=$(wc -l <"$2")
  [[ $lines == 1 ]] || fail "$1: $lines lines on stderr: $(cat "$2")"
  grep -q '^zellvane: .*X display' "$2" || fail "$1: unclear message: $(cat "$2")"
  echo "ok: $1: $(cat "$2")"
}

DISPLAY= timeout 10 "$BIN/zellvane" /s 2>"$WORK/unset.err"
code=$?
[[ $code == 0 ]] || fail "DISPLAY unset: exit code $code"
expect_one_line "DISPLAY unset" "$WORK/unset.err"

n=90
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do ((n++)); done
DISPLAY=:$n timeout 10 "$BIN/zellvane" /s 2>"$WORK/absent.err"
code=$?
[[ $code == 0 ]] || fail "DISPLAY=:$n (no server): exit code $code"
expect_one_line "no server at :$n" "$WORK/absent.err"

# Screens the saver cannot show are refused before anything appears.
for screen in "32800x8x24:32767" "320x240x8:true colour"; do
  start_xvfb "${screen%%:*}"
  "$BIN/zellvane" /s 2>"$WORK/refused.err"
  code=$?
  [[ $code == 0 ]] || fail "${screen%%:*}: exit code $code"
  [[ $(wc -l <"$WORK/refused.err") == 1 ]] && grep -q "${screen#*:}" "$WORK/refused.err" ||
    fail "${screen%%:*}: unclear message: $(cat "$WORK/refused.err")"
  echo "ok: ${screen%%:*}: $(cat "$WORK/refused.err")"
  kill "$XVFB"; wait "$XVFB" 2>/dev/null
done

start_xvfb 320x240
write_profile "Random Black Out"
start_saver
start=$(now_ms)
kill "$XVFB"
wait_exit "$SAVER" "$start" 10000 || fail "the saver hung when the display went away"
[[ $EXIT_CODE == 0 ]] || fail "lost display: exit code $EXIT_CODE"
expect_one_line "lost display" "$WORK/saver.err"
echo "ok: lost display ended it in $ELAPSED ms"
