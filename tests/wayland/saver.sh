#!/usr/bin/env bash
# The saver under headless sway: the output's picture is frozen (the desktop
# changing under it does not show), Random Black Out only adds black, a
# second saver exits at once with 0 and the first runs on (however
# WAYLAND_DISPLAY spells the socket), a key ends the saver with 0 and the
# output shows its desktop again, the lock goes with the saver, and sway
# going away ends it with 0 and one line.
source "$(dirname "$0")/common.bash"

start_sway 640x480
write_profile "Random Black Out"
start_saver

# The desktop under the saver changes to plain red.
as_user swaymsg -q output HEADLESS-1 bg '#ff0000' solid_color || fail "swaymsg could not change the background"
sleep 2
read_screen "$WORK/later.rgb"
read -r changed other < <(count_changes "$WORK/desktop.rgb" "$WORK/later.rgb")
((changed > 1000)) || fail "only $changed pixels turned black in two seconds"
# Far fewer than all: the ticks draw on the desktop's picture, not on black.
((changed < 640 * 480 / 2)) || fail "$changed of $((640 * 480)) pixels are black: the saver lost the desktop's picture"
((other == 0)) || fail "$other pixels changed to something other than black (the desktop shows through?)"
echo "ok: the picture stays frozen; $changed pixels turned black, no other change"

# However WAYLAND_DISPLAY spells the socket, the second saver meets the first.
ln -s "$RUNTIME/$WAYLAND_DISPLAY" "$WORK/link"
for spelling in "$WAYLAND_DISPLAY" "$RUNTIME/$WAYLAND_DISPLAY" "../${RUNTIME##*/}/$WAYLAND_DISPLAY" \
  "$RUNTIME//$WAYLAND_DISPLAY" "./$WAYLAND_DISPLAY" "$WORK/link"; do
  start=$(now_ms)
  WAYLAND_DISPLAY=$spelling as_user exec "$BIN/zellvane" /s 2>"$WORK/second.err" &
  second=$!
  STARTED+=("$second")
  wait_exit "$second" "$start" 20000 || fail "a second saver (WAYLAND_DISPLAY=$spelling) runs beside the first"
  [[ $EXIT_CODE == 0 ]] || fail "the second saver (WAYLAND_DISPLAY=$spelling) exited with $EXIT_CODE"
  [[ $(cat "$WORK/second.err") == "zellvane: another saver is already running; this one ends" ]] ||
    fail "the second saver (WAYLAND_DISPLAY=$spelling) said: $(cat "$WORK/second.err")"
  has_exited "$SAVER" && fail "the first saver ended when the second started"
  echo "ok: a second saver (WAYLAND_DISPLAY=$spelling) exited with 0 in $ELAPSED ms; the first runs on"
done

start=$(now_ms)
as_user wtype -s 300 a  # the pause: the saver meets the new keyboard before its key
wait_exit "$SAVER" "$start" 3000 || fail "the saver did not end on a key"
[[ $EXIT_CODE == 0 ]] || fail "a key: exit code $EXIT_CODE"
[[ ! -s "$WORK/saver.err" ]] || fail "the saver said: $(cat "$WORK/saver.err")"
echo "ok: a key ended it with 0 in $ELAPSED ms"

for ((i = 0; i < 100; i++)); do
  read_screen "$WORK/after.rgb"
  [[ $(colours "$WORK/after.rgb") == 1 ]] && od -An -tu1 -N3 "$WORK/after.rgb" | grep -q '255 *0 *0' && break
  sleep 0.05
done
((i < 100)) || fail "the output does not show its (now red) desktop after the saver ended"
echo "ok: the output shows its desktop again"

# The lock goes with the saver, also with one that was killed: the next
# one starts, and SIGTERM ends it with 0.
start_saver
kill -s KILL "$SAVER"
wait "$SAVER" 2>/dev/null
start_saver
start=$(now_ms)
kill -s TERM "$SAVER"
wait_exit "$SAVER" "$start" 3000 || fail "SIGTERM did not end the saver"
[[ $EXIT_CODE == 0 ]] || fail "SIGTERM: exit code $EXIT_CODE"
echo "ok: savers start after one ended and one was killed; SIGTERM ended it with 0 in $ELAPSED ms"

# The compositor going away ends the saver with 0 and one line.
start_saver
start=$(now_ms)
kill "$SWAY"
wait_exit "$SAVER" "$start" 3000 || fail "the saver did not end when sway went away"
[[ $EXIT_CODE == 0 ]] || fail "sway gone: exit code $EXIT_CODE"
[[ $(wc -l <"$WORK/saver.err") == 1 ]] && grep -q "lost the connection" "$WORK/saver.err" ||
  fail "sway gone: the saver said: $(cat "$WORK/saver.err")"
echo "ok: sway going away ended it with 0 in $ELAPSED ms, saying: $(cat "$WORK/saver.err")"
