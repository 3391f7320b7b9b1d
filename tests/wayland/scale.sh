#!/usr/bin/env bash
# At an output scale of 2 and of 1.5 the saver's picture is the desktop
# pixel for pixel in the output's real pixels: on a one-pixel checkerboard
# (each pixel's colour also tells its place) Random Black Out only adds
# black, where a picture taken or shown at the logical size would move
# colours to other pixels.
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
  ((changed > 0)) || fail "scale $SCALE: nothing turned black"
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
