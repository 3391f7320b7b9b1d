#!/usr/bin/env bash
# The start: a display that takes the connection and never answers has the
# saver give up after its patience with one line and 0, and SIGTERM, SIGINT
# or SIGHUP while it waits end it at once with 0 and not a word. Under sway,
# a saver started while another overlay holds the keyboard, which keys could
# not end, says so and ends with 0.
source "$(dirname "$0")/common.bash"
: "${SILENT_SOCKET:?SILENT_SOCKET names the silent display program}"

coproc SILENT { as_user exec "$SILENT_SOCKET" "$RUNTIME/silent-0" 2>"$WORK/silent.err"; }
STARTED+=("$SILENT_PID")
read -r -t 5 ready <&"${SILENT[0]}" && [[ $ready == ok ]] ||
  fail "the silent display did not start: $(cat "$WORK/silent.err")"

start_on_silent() {
  WAYLAND_DISPLAY=silent-0 as_user exec "$BIN/zellvane" /s 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  local line
  read -r -t 10 line <&"${SILENT[0]}" && [[ $line == connected ]] ||
    fail "the saver did not connect to the silent display"
}

start_on_silent
start=$(now_ms)
wait_exit "$SAVER" "$start" 30000 || fail "the saver waits on for a display that does not answer"
[[ $EXIT_CODE == 0 ]] || fail "a silent display: exit code $EXIT_CODE"
[[ $(wc -l <"$WORK/saver.err") == 1 ]] && grep -q "did not answer" "$WORK/saver.err" ||
  fail "a silent display: the saver said: $(cat "$WORK/saver.err")"
echo "ok: on a silent display the saver gave up with 0 after $ELAPSED ms, saying: $(cat "$WORK/saver.err")"

for signal in TERM INT HUP; do
  start_on_silent
  start=$(now_ms)
  kill -s "$signal" "$SAVER"
  wait_exit "$SAVER" "$start" 3000 || fail "SIG$signal did not end a saver waiting for its display"
  [[ $EXIT_CODE == 0 ]] || fail "SIG$signal during the start: exit code $EXIT_CODE"
  [[ ! -s $WORK/saver.err ]] || fail "SIG$signal during the start: the saver said: $(cat "$WORK/saver.err")"
  echo "ok: SIG$signal while the saver waited for its display ended it with 0 in $ELAPSED ms"
done

# A keyboard on the seat (wtype's, held while it waits to type), and no
# other overlay: the saver takes the keyboard and says nothing.
start_sway 320x240
write_profile "Random Black Out"
as_user exec wtype -s 600000 a &
KEYBOARD=$!
STARTED+=("$KEYBOARD")
alone() {
  start_saver
  sleep 1
  [[ ! -s $WORK/saver.err ]] || fail "a saver alone said: $(cat "$WORK/saver.err")"
}
alone
echo "ok: a saver alone took the keyboard without a word"

# The other overlay: a saver of another session (its own runtime folder,
# so its own lock) on the same sway holds the keyboard.
HOLDER=$SAVER
mkdir -m 0700 "$WORK/other"
[[ ${#AS_USER[@]} == 0 ]] || chown "$TEST_USER:" "$WORK/other"
as_user exec env XDG_RUNTIME_DIR="$WORK/other" WAYLAND_DISPLAY="$RUNTIME/$WAYLAND_DISPLAY" "$BIN/zellvane" /s \
  2>"$WORK/saver.err" &
SAVER=$!
STARTED+=("$SAVER")
wait_exit "$SAVER" "$(now_ms)" 10000 || fail "beside another overlay holding the keyboard the saver ran on"
[[ $EXIT_CODE == 0 ]] || fail "beside another overlay holding the keyboard the saver exited with $EXIT_CODE"
[[ $(cat "$WORK/saver.err") == "zellvane: another program holds the keyboard (a system dialog, a locker), so keys could not end the saver; it ends" ]] ||
  fail "with another overlay holding the keyboard the saver said: $(cat "$WORK/saver.err")"
has_exited "$HOLDER" && fail "the overlay holding the keyboard ended"
echo "ok: beside another overlay holding the keyboard the saver ended in $ELAPSED ms with 0, saying: $(cat "$WORK/saver.err")"
start=$(now_ms)
kill -s TERM "$HOLDER"
wait_exit "$HOLDER" "$start" 3000 && [[ $EXIT_CODE == 0 ]] || fail "SIGTERM did not end the overlay with 0"
