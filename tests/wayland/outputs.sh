#!/usr/bin/env bash
# Two outputs side by side, the second smaller and lower: the saver covers
# both with the picture each showed, and Random Black Out blackens pixels on
# both (the saver's screen spans the layout, as on X).
source "$(dirname "$0")/common.bash"

start_sway 320x240
as_user swaymsg -q create_output || fail "sway could not make a second output"
as_user swaymsg -q output HEADLESS-2 mode 200x100 position 320 50 bg '#00ff00' solid_color ||
  fail "sway could not place the second output"
for ((i = 0; i < 100; i++)); do
  read_screen "$WORK/desktop.rgb"
  [[ $(stat -c %s "$WORK/desktop.rgb") == $((520 * 240 * 3)) ]] && (($(colours "$WORK/desktop.rgb") > 1000)) && break
  sleep 0.05
done
((i < 100)) || fail "the two outputs did not show"
write_profile "Random Black Out"
start_saver
as_user swaymsg -q output '*' bg '#ff0000' solid_color || fail "swaymsg could not change the background"
sleep 2
read_screen "$WORK/later.rgb"
crop() {  # FILE.rgb WxH+X+Y OUT.rgb
  convert -size 520x240 -depth 8 "rgb:$1" -crop "$2" +repage "rgb:$3"
}
for output in "320x240+0+0 first" "200x100+320+50 second"; do
  read -r geometry name <<<"$output"
  crop "$WORK/desktop.rgb" "$geometry" "$WORK/a.rgb"
  crop "$WORK/later.rgb" "$geometry" "$WORK/b.rgb"
  read -r changed other < <(count_changes "$WORK/a.rgb" "$WORK/b.rgb")
  ((changed > 100)) || fail "only $changed pixels of the $name output turned black"
  ((other == 0)) || fail "$other pixels of the $name output changed to something other than black"
  echo "ok: the $name output stays frozen; $changed of its pixels turned black, no other change"
done
