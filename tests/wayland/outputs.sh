#!/usr/bin/env bash
# Two outputs side by side, the second smaller and lower: the saver covers
# both with the picture each showed, and Random Black Out blackens pixels on
# both (the saver's screen spans the layout, as on X). An output created
# while it runs is covered too, with the picture it showed as it came, until
# the saver ends. (An output enabled again is a new output to a client as
# well; headless sway cannot disable one.)
SWAY_DEBUG=1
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
crop() {  # FILE.rgb WxH+X+Y OUT.rgb [LAYOUT_WxH]
  convert -size "${4:-520x240}" -depth 8 "rgb:$1" -crop "$2" +repage "rgb:$3"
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

# sway logs each layer surface a client makes; the saver makes its surface
# for an output that came once it has taken that output's picture.
saver_surfaces() { grep -c 'new layer surface: namespace zellvane' "$WORK/sway.log"; }
wait_surfaces() {  # COUNT WHAT
  local i
  for ((i = 0; i < 200; i++)); do
    (($(saver_surfaces) >= $1)) && return 0
    has_exited "$SAVER" && fail "$2: the saver ended: $(cat "$WORK/saver.err")"
    sleep 0.05
  done
  fail "$2: the saver did not cover it"
}
((count = $(saver_surfaces))) || fail "sway logged no surface of the saver"

# The desktop of an output that came changes to yellow after the saver
# took its picture: no yellow may show there.
expect_covered() {  # WHAT OUTPUT WxH+X+Y
  as_user swaymsg -q output "$2" bg '#ffff00' solid_color || fail "$1: swaymsg could not change the background"
  sleep 2
  read_screen "$WORK/later.rgb"
  crop "$WORK/later.rgb" "$3" "$WORK/b.rgb" 520x360
  local yellow
  yellow=$(od -An -v -tu1 -w3 "$WORK/b.rgb" | awk '$1 == 255 && $2 == 255 && $3 == 0' | wc -l)
  ((yellow == 0)) || fail "$1: $yellow of its pixels show the live desktop"
  has_exited "$SAVER" && fail "$1: the saver ended: $(cat "$WORK/saver.err")"
  echo "ok: $1 is covered with its own frozen picture"
}

as_user swaymsg -q output HEADLESS-3 mode 160x120 position 0 240 bg '#0000ff' solid_color
as_user swaymsg -q create_output || fail "sway could not make a third output"
wait_surfaces $((count + 1)) "an output created while the saver runs"
expect_covered "an output created while the saver runs" HEADLESS-3 160x120+0+240

start=$(now_ms)
as_user wtype -s 300 a
wait_exit "$SAVER" "$start" 3000 || fail "the saver did not end on a key"
[[ $EXIT_CODE == 0 && ! -s $WORK/saver.err ]] || fail "exit code $EXIT_CODE, saying: $(cat "$WORK/saver.err")"
echo "ok: a key ended it with 0"
