#!/usr/bin/env bash
# A key, a mouse button or a mouse move of more than three pixels (|dx|+|dy|
# from where the cursor was at start) ends the saver with exit code 0 (the
# time it took is shown; a hang fails); moves that stay within three pixels
# never do. A button
# leaves the cursor one pixel up and right of where it was pressed (left in
# the bottom-right corner).
source "$(dirname "$0")/common.bash"

start_xvfb 320x240
write_profile "Random Black Out"

start_at() {  # X Y: the cursor's place when the saver starts
  xdotool mousemove "$1" "$2"
  start_saver
}

# Timed from before xdotool starts: xdotool's own start counts too, so the
# saver's part is less than what is shown. How fast is for the benchmarks; a
# loaded machine only makes it slower.
expect_end() {  # LABEL COMMAND...
  local label=$1; shift
  local start
  start=$(now_ms)
  "$@"
  wait_exit "$SAVER" "$start" 10000 || fail "$label: the saver did not end"
  [[ $EXIT_CODE == 0 ]] || fail "$label: exit code $EXIT_CODE"
  echo "ok: $label ended it in $ELAPSED ms"
}

cursor_at() {  # X Y
  local x y
  eval "$(xdotool getmouselocation --shell)"
  x=$X y=$Y
  [[ "$x $y" == "$1 $2" ]] || fail "the cursor is at $x,$y, expected $1,$2"
}

for key in a Escape space Return Alt_L Shift_L F1; do
  start_at 160 120
  expect_end "key $key" xdotool key "$key"
done

# Button 4 and 5 are wheel turns; 8 is a side button.
for button in 1 2 3 4 5 8; do
  start_at 100 100
  expect_end "button $button" xdotool click "$button"
  cursor_at 101 99
done

# In the top row the cursor cannot go up; in the bottom-right corner it
# cannot go right, so it goes left.
start_at 50 0
expect_end "button on the top row" xdotool click 1
cursor_at 51 0
start_at 319 239
expect_end "button in the bottom-right corner" xdotool click 1
cursor_at 318 238

# Wandering within three pixels of the start keeps it running, however many
# moves it takes; the first place four pixels away ends it.
start_at 100 100
for place in "101 100" "102 100" "103 100" "102 101" "101 102" "100 103" "99 102" "97 100" "98 99" \
  "100 97" "101 98" "102 99" "100 100" "103 100"; do
  xdotool mousemove $place
done
sleep 1
has_exited "$SAVER" && fail "moves within three pixels ended the saver"
echo "ok: fourteen moves within three pixels kept it running"
expect_end "a move to four pixels away after many moves" xdotool mousemove 102 102

for place in "104 100" "100 96" "97 101" "102 98"; do
  start_at 100 100
  expect_end "one move to ${place/ /,} (four pixels away)" xdotool mousemove $place
done
