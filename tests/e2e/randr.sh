#!/usr/bin/env bash
# The screen grows through RandR while the saver runs (a larger mode, as
# when an output is added or enabled): the new area is covered at once with
# the picture it showed as it came, the desktop changing under it does not
# show, the saver runs on, and a key still ends it with 0.
source "$(dirname "$0")/common.bash"
command -v xrandr >/dev/null || { echo "skipped: xrandr is not installed"; exit 77; }

start_xvfb 480x360
xrandr --newmode small 1 320 321 322 323 240 241 242 243 && xrandr --addmode screen small &&
  xrandr --output screen --mode small --fb 320x240 || { echo "skipped: this Xvfb cannot change its size"; exit 77; }
paint_root 320x240
write_profile "Flip Screen"
start_saver

xrandr --output screen --mode 480x360 --fb 480x360 || fail "xrandr could not grow the screen"
for ((i = 0; i < 200; i++)); do
  xdotool search --onlyvisible --classname '^zellvane-cover$' >/dev/null 2>&1 && break
  has_exited "$SAVER" && fail "the saver ended when the screen grew: $(cat "$WORK/saver.err")"
  sleep 0.05
done
((i < 200)) || fail "the area the screen grew by is not covered"
xsetroot -solid '#ff0000'
sleep 1
read_screen "$WORK/later.rgb"
[[ $(stat -c %s "$WORK/later.rgb") == $((480 * 360 * 3)) ]] || fail "the screen was not read back at 480x360"
red=$(od -An -v -tu1 -w3 "$WORK/later.rgb" | awk '$1 == 255 && $2 == 0 && $3 == 0' | wc -l)
((red == 0)) || fail "$red pixels show the live desktop"
echo "ok: the area the screen grew by is covered with its frozen picture"

start=$(now_ms)
xdotool key a
wait_exit "$SAVER" "$start" 3000 || fail "a key did not end the saver"
[[ $EXIT_CODE == 0 && ! -s $WORK/saver.err ]] || fail "exit code $EXIT_CODE, saying: $(cat "$WORK/saver.err")"
xdotool search --classname '^zellvane' >/dev/null 2>&1 && fail "a window of the saver is left"
echo "ok: a key ended it with 0 and took its windows"
