#!/usr/bin/env bash
# At an output scale of 2 and of 1.5 the saver's picture is the desktop
# pixel for pixel in the output's real pixels: on a one-pixel checkerboard
# (each pixel's colour also tells its place) Random Black Out only adds
# black, to a few pixels, where a picture taken or shown at the logical
# size would move colours to other pixels. Beside an output of scale 1, one
# of scale 2 keeps its real pixels too, and each shows its own desktop.
source "$(dirname "$0")/common.bash"

# Red follows x, green y, blue alternates pixel by pixel; no pixel is black.
convert -size 600x480 xc: -channel R -fx '0.1+0.8*i/w' -channel G -fx '0.1+0.8*j/h' \
  -channel B -fx '(i+j)%2 ? 0.9 : 0.2' +channel "$WORK/desktop.png"
chmod 644 "$WORK/desktop.png"

for SCALE in 2 1.5; do
  start_sway 600x480
  [[ $(stat -c %s "$WORK/desktop.rgb") == $((600 * 480 * 3)) ]] ||
    fail "scale $SCALE: grim did not read back 600x480 pixels: $(stat -c %s "$WORK/desktop.rgb")"
  write_profile "Random Black Out"
  start_saver
  sleep 1
  read_screen "$WORK/later.rgb"
  read -r changed other < <(count_changes "$WORK/desktop.rgb" "$WORK/later.rgb")
  ((other == 0)) || fail "scale $SCALE: $other of 288000 pixels show another colour than the desktop's (or black)"
  ((changed > 0 && changed < 288000 / 2)) || fail "scale $SCALE: $changed of 288000 pixels turned black"
  start=$(now_ms)
  as_user wtype -s 300 a
  wait_exit "$SAVER" "$start" 3000 || fail "scale $SCALE: the saver did not end on a key"
  [[ $EXIT_CODE == 0 && ! -s $WORK/saver.err ]] ||
    fail "scale $SCALE: exit code $EXIT_CODE, saying: $(cat "$WORK/saver.err")"
  echo "ok: at scale $SCALE the picture is the desktop's 600x480 pixels; $changed turned black, no other change"
  kill "$SWAY"
  wait "$SWAY"
  unset WAYLAND_DISPLAY SWAYSOCK
done

# Scale 2 at 0,0 (300x240 in the layout) and scale 1 right of it: in the
# saver's screen the second sits at 600,0 in its own 200x100 pixels.
read_output() {  # OUTPUT SCALE FILE.rgb
  as_user grim -o "$1" -s "$2" -t ppm - | convert ppm:- -depth 8 "rgb:$3"
}
SCALE=2
start_sway 600x480
as_user swaymsg -q create_output || fail "sway could not make a second output"
as_user swaymsg -q output HEADLESS-2 mode 200x100 position 300 0 scale 1 bg "$WORK/desktop.png" stretch ||
  fail "sway could not place the second output"
for ((i = 0; i < 100; i++)); do
  read_output HEADLESS-2 1 "$WORK/second.rgb"
  [[ $(stat -c %s "$WORK/second.rgb") == $((200 * 100 * 3)) ]] && (($(colours "$WORK/second.rgb") > 1000)) && break
  sleep 0.05
done
((i < 100)) || fail "the second output did not show its background"
read_output HEADLESS-1 2 "$WORK/first.rgb"
start_saver
sleep 1
for output in "HEADLESS-1 2 first 600x480" "HEADLESS-2 1 second 200x100"; do
  read -r name scale label size <<<"$output"
  read_output "$name" "$scale" "$WORK/later.rgb"
  read -r changed other < <(count_changes "$WORK/$label.rgb" "$WORK/later.rgb")
  ((other == 0)) || fail "scales 2 and 1: $other pixels of the $label output show another colour than its desktop's"
  ((changed < ${size/x/*} / 2)) || fail "scales 2 and 1: $changed pixels of the $label output turned black"
  echo "ok: beside another scale the $label output (scale $scale) shows its $size desktop; $changed turned black"
done
