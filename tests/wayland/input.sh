#!/usr/bin/env bash
# Input under headless sway: a key (with or without a modifier), a button or
# a wheel turn ends the saver with 0; pointer moves are measured from where
# the pointer was when the saver started: within three pixels (|dx|+|dy|)
# it runs on however many moves it takes, four pixels away ends it.
source "$(dirname "$0")/common.bash"
: "${VIRTUAL_POINTER:?VIRTUAL_POINTER names the test pointer program}"
LIMIT_MS=1000

start_sway 320x240
write_profile "Random Black Out"

# One pointer device for the whole test, as a real mouse would be.
coproc POINTER { as_user exec "$VIRTUAL_POINTER" 2>"$WORK/pointer.err"; }
STARTED+=("$POINTER_PID")
pointer() {  # COMMAND...: waits until the compositor has taken it
  echo "$*" >&"${POINTER[1]}"
  local answer
  read -r -t 5 answer <&"${POINTER[0]}" || fail "the test pointer did not answer \"$*\": $(cat "$WORK/pointer.err")"
  [[ $answer == ok ]] || fail "the test pointer said: $answer"
}
read -r -t 5 ready <&"${POINTER[0]}" && [[ $ready == ok ]] ||
  { cat "$WORK/pointer.err"; echo "skipped: no virtual pointer on this sway"; exit 77; }

expect_end() {  # LABEL COMMAND...
  local label=$1; shift
  local start
  start=$(now_ms)
  "$@"
  wait_exit "$SAVER" "$start" 3000 || fail "$label: the saver did not end"
  [[ $EXIT_CODE == 0 ]] || fail "$label: exit code $EXIT_CODE"
  ((ELAPSED <= LIMIT_MS)) || fail "$label: took $ELAPSED ms to end"
  echo "ok: $label ended it in $ELAPSED ms"
}

start_at() {  # X Y: the pointer's place when the saver starts
  pointer at "$1" "$2" 320 240
  start_saver
}

# The pause lets the saver meet wtype's new keyboard before its key.
for keys in "a" "-k Escape" "-M alt -k F4 -m alt" "-M shift a -m shift"; do
  start_at 160 120
  # shellcheck disable=SC2086
  expect_end "key $keys" as_user wtype -s 300 $keys
done

# A keyboard that appears, sends one key and goes at once: wtype without a
# pause, on a seat that had no keyboard.
start_at 160 120
expect_end "a key from a keyboard that came for it" as_user wtype x

for button in 272 273 274 275; do
  start_at 100 100
  expect_end "button $button" pointer button "$button"
done
start_at 100 100
expect_end "a wheel turn" pointer wheel

# Through 101,100 102,100 103,100 102,101 101,102 100,103 99,102 97,100
# 98,99 100,97 101,98 102,99 100,100 103,100, then to 102,102.
start_at 100 100
for step in "1 0" "1 0" "1 0" "-1 1" "-1 1" "-1 1" "-1 -1" "-2 -2" "1 -1" "2 -2" "1 1" "1 1" "-2 1" "3 0"; do
  pointer move $step
done
sleep 1
has_exited "$SAVER" && fail "moves within three pixels ended the saver"
echo "ok: fourteen moves within three pixels kept it running"
expect_end "a move to four pixels away after many moves" pointer move -1 2

for step in "4 0" "0 -4" "-3 1" "2 -2"; do
  start_at 100 100
  expect_end "one move by ${step/ /,} (four pixels)" pointer move $step
done
