#!/usr/bin/env bash
# The saver as a screen saver host's savers run: the host's desktop picture
# scaled to a preview-sized window, a new picture and a new run when the
# window takes a new size, the ticks per second in a corner with -fps, the
# picture xscreensaver-getimage gives (colour bars when desktop pictures are
# not allowed), and -window: an ordinary window of its own showing the
# desktop scaled, ended by a key, a click or the window manager's close.
source "$(dirname "$0")/common.bash"
SIZE=320x240
WIDTH=320

HOST_PROGRAM=${E2E_HOST_WINDOW:?the build names the stand-in host in E2E_HOST_WINDOW}
[[ -x $HOST_PROGRAM ]] || fail "the stand-in host $HOST_PROGRAM was not built"

start_host() {  # GEOMETRY [screenshot|desktop]: sets HOST (pid) and HOST_WINDOW (id)
  "$HOST_PROGRAM" "$@" >"$WORK/host.out" &
  HOST=$!
  STARTED+=("$HOST")
  local i
  for ((i = 0; i < 200; i++)); do
    HOST_WINDOW=$(head -1 "$WORK/host.out")
    [[ -n $HOST_WINDOW ]] && return 0
    has_exited "$HOST" && fail "the stand-in host ended"
    sleep 0.05
  done
  fail "the stand-in host made no window"
}

stop_host() { kill "$HOST"; wait "$HOST" 2>/dev/null; }

start_in_window() {  # LABEL ARGS...
  local label=$1; shift
  "$BIN/zellvane" "$@" 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  sleep 2
  has_exited "$SAVER" && fail "$label: the saver ended at start: $(cat "$WORK/saver.err")"
  return 0
}

end_saver() {  # LABEL
  kill -TERM "$SAVER"
  wait_exit "$SAVER" "$(now_ms)" 3000 || fail "$1: the saver did not end on SIGTERM"
  [[ $EXIT_CODE == 0 ]] || fail "$1: exit code $EXIT_CODE"
}

pixel() {  # FILE X Y: "R G B"
  od -An -v -tu1 -j $((($3 * WIDTH + $2) * 3)) -N3 "$1" | awk '{ print $1, $2, $3 }'
}

# Inside the rectangle: pixels of the host's pixmap (blue 77), white ones,
# grey ones (the host's own window) and the others that are not black.
classify() {  # FILE X Y W H
  od -An -v -tu1 -w3 "$1" | awk -v w="$WIDTH" -v rx="$2" -v ry="$3" -v rw="$4" -v rh="$5" '
    { x = (NR - 1) % w; y = int((NR - 1) / w)
      if (x < rx || x >= rx + rw || y < ry || y >= ry + rh) next
      if ($3 == 77) pixmap++
      else if ($1 == 255 && $2 == 255 && $3 == 255) white++
      else if ($1 == 128 && $2 == 128 && $3 == 128) grey++
      else if ($1 || $2 || $3) other++ }
    END { printf "%d %d %d %d\n", pixmap, white, grey, other }'
}

start_xvfb "$SIZE"
paint_root "$SIZE"
write_profile "Random Black Out"

# A preview: a 160x120 window whose screenshot is the whole 320x240 desktop.
# Scaled, the window's right edge shows the desktop's right edge (red near
# 230), where cropping would show its middle (red near 127).
start_host 160x120+100+60 desktop
start_in_window "preview" -window-id "$HOST_WINDOW" -fps -delay 100000 -install -visual default
read_screen "$WORK/preview.rgb"
read -r red _ _ < <(pixel "$WORK/preview.rgb" $((100 + 159)) $((60 + 2)))
read -r red2 _ _ < <(pixel "$WORK/preview.rgb" $((100 + 158)) $((60 + 4)))
((red > 215 || red2 > 215)) || fail "preview: the right edge shows red $red/$red2, not the desktop's right edge"
read -r pixmap white grey _ < <(classify "$WORK/preview.rgb" 100 60 160 120)
((grey == 0 && pixmap > 160 * 120 / 2)) || fail "preview: $pixmap pixels of the picture, $grey of the window"
read -r _ white _ _ < <(classify "$WORK/preview.rgb" 100 $((60 + 120 - 24)) 80 24)
((white >= 20)) || fail "-fps: only $white white pixels in the bottom-left corner"
echo "ok: preview: the whole desktop scaled to the window; -fps shows in its corner ($white white pixels)"

# The window grows: the same saver takes a picture at the new size and goes on.
xdotool windowsize "$HOST_WINDOW" 200 160
sleep 2
has_exited "$SAVER" && fail "resize: the saver ended: $(cat "$WORK/saver.err")"
read_screen "$WORK/resized.rgb"
read -r pixmap white grey other < <(classify "$WORK/resized.rgb" 100 60 200 160)
((grey == 0 && other == 0)) || fail "resize: $grey grey and $other other pixels in the grown window"
((pixmap > 200 * 160 / 2)) || fail "resize: only $pixmap pixels of the picture in the grown window"
read -r pixmap _ _ _ < <(classify "$WORK/resized.rgb" $((100 + 160)) $((60 + 120)) 40 40)
((pixmap > 40 * 40 / 2)) || fail "resize: the new corner shows only $pixmap pixels of the picture"
end_saver resize
stop_host
echo "ok: resize: the grown window shows the picture at its new size; SIGTERM gave 0"

# xscreensaver-getimage on PATH, desktop pictures not allowed: colour bars,
# the helper's own (the saver says nothing about them).
getimage=$(command -v xscreensaver-getimage || dpkg -L xscreensaver-data 2>/dev/null | grep '/xscreensaver-getimage$' || true)
if [[ -x $getimage ]]; then
  mkdir -p "$WORK/home"
  printf 'grabDesktopImages: False\ngrabVideoFrames: False\nchooseRandomImages: False\n' >"$WORK/home/.xscreensaver"
  start_host 160x120+100+60 screenshot
  HOME=$WORK/home PATH=$(dirname "$getimage"):$PATH start_in_window "getimage" -window-id "$HOST_WINDOW"
  read_screen "$WORK/bars.rgb"
  read -r pixmap _ grey other < <(classify "$WORK/bars.rgb" 100 60 160 120)
  ((pixmap == 0 && grey == 0 && other > 160 * 120 / 2)) ||
    fail "getimage: $pixmap pixels of the host's screenshot, $grey of the window, $other others"
  [[ ! -s $WORK/saver.err ]] || fail "getimage: the helper failed: $(cat "$WORK/saver.err")"
  end_saver getimage
  stop_host
  echo "ok: xscreensaver-getimage's picture shown in place of the host's screenshot ($other pixels)"
else
  echo "skipped part: xscreensaver-getimage is not installed"
fi

# A helper that fails: the user's choice of picture is not known, so never
# the host's screenshot (the desktop), but colour bars and one line saying why.
# The one that ignores SIGTERM is killed after the patience.
helper_cases=(
  "crash|kill -SEGV \$\$|crashed (Segmentation fault)"
  "exit|exit 3|exited with 3"
  "hang|trap '' TERM; while :; do sleep 1; done|gave no picture in 15 s"
)
mkdir -p "$WORK/fake"
wait_for_text() {  # FILE TEXT LIMIT_MS: false when it never shows
  local start
  start=$(now_ms)
  until grep -qF -- "$2" "$1" 2>/dev/null; do
    (($(now_ms) - start > $3)) && return 1
    sleep 0.1
  done
}
for case in "${helper_cases[@]}"; do
  IFS='|' read -r label body said <<<"$case"
  printf '#!/bin/bash\necho $$ >"%s/helper.pid"\n%s\n' "$WORK" "$body" >"$WORK/fake/xscreensaver-getimage"
  chmod +x "$WORK/fake/xscreensaver-getimage"
  start_host 160x120+100+60 screenshot
  rm -f "$WORK/saver.err"
  PATH=$WORK/fake:$PATH "$BIN/zellvane" -window-id "$HOST_WINDOW" 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  wait_for_text "$WORK/saver.err" "colour bars" 60000 || fail "helper $label: no line: $(cat "$WORK/saver.err")"
  [[ $(wc -l <"$WORK/saver.err") == 1 ]] || fail "helper $label: not one line: $(cat "$WORK/saver.err")"
  grep -qF "xscreensaver-getimage $said" "$WORK/saver.err" || fail "helper $label: $(cat "$WORK/saver.err")"
  sleep 1
  read_screen "$WORK/failed.rgb"
  read -r pixmap _ grey other < <(classify "$WORK/failed.rgb" 100 60 160 120)
  ((pixmap == 0 && grey == 0 && other > 160 * 120 / 2)) ||
    fail "helper $label: $pixmap pixels of the host's screenshot, $grey of the window, $other others"
  end_saver "helper $label"
  stop_host
  echo "ok: helper $label: colour bars and one line: $(cat "$WORK/saver.err")"
done

# SIGTERM to the saver while the helper that ignores it runs: both end.
printf '#!/bin/bash\ntrap "" TERM\necho $$ >"%s/helper.pid"\nwhile :; do sleep 1; done\n' "$WORK" \
  >"$WORK/fake/xscreensaver-getimage"
chmod +x "$WORK/fake/xscreensaver-getimage"
start_host 160x120+100+60 screenshot
rm -f "$WORK/helper.pid"
PATH=$WORK/fake:$PATH "$BIN/zellvane" -window-id "$HOST_WINDOW" 2>"$WORK/saver.err" &
SAVER=$!
STARTED+=("$SAVER")
wait_for_text "$WORK/helper.pid" "" 10000 && [[ -s $WORK/helper.pid ]] || fail "the helper did not start"
helper=$(cat "$WORK/helper.pid")
kill -TERM "$SAVER"
wait_exit "$SAVER" "$(now_ms)" 10000 || fail "the saver waits for a helper that ignores SIGTERM"
[[ $EXIT_CODE == 0 ]] || fail "SIGTERM during the helper: exit code $EXIT_CODE"
kill -0 "$helper" 2>/dev/null && { kill -KILL "$helper"; fail "the helper outlived the saver"; }
stop_host
echo "ok: SIGTERM ends the saver while its helper ignores SIGTERM, and the helper with it ($ELAPSED ms)"

# -window: the desktop scaled into a 160x120 window of its own at 20,30.
start_window() {  # [GEOMETRY]
  "$BIN/zellvane" -window -geometry "${1:-160x120+20+30}" --mode random-black-out 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  local i
  for ((i = 0; i < 200; i++)); do
    OWN=$(xdotool search --onlyvisible --name '^Zellvane$' 2>/dev/null | head -1)
    [[ -n $OWN ]] && { sleep 0.5; return 0; }
    has_exited "$SAVER" && fail "-window: the saver ended at start: $(cat "$WORK/saver.err")"
    sleep 0.05
  done
  fail "-window: no window appeared"
}
start_window
read_screen "$WORK/own.rgb"
read -r red _ _ < <(pixel "$WORK/own.rgb" $((20 + 159)) $((30 + 3)))
read -r red2 _ _ < <(pixel "$WORK/own.rgb" $((20 + 158)) $((30 + 5)))
((red > 215 || red2 > 215)) || fail "-window: its right edge shows red $red/$red2, not the desktop's right edge"
xdotool mousemove 200 200
sleep 0.5
has_exited "$SAVER" && fail "-window: a mouse move ended it"
xdotool key --window "$OWN" space
wait_exit "$SAVER" "$(now_ms)" 3000 || fail "-window: a key did not end it"
[[ $EXIT_CODE == 0 ]] || fail "-window: exit code $EXIT_CODE after a key"
start_window
xdotool mousemove 60 60 click 1
wait_exit "$SAVER" "$(now_ms)" 3000 || fail "-window: a click did not end it"
[[ $EXIT_CODE == 0 ]] || fail "-window: exit code $EXIT_CODE after a click"
start_window
"$HOST_PROGRAM" close "$OWN"
wait_exit "$SAVER" "$(now_ms)" 3000 || fail "-window: closing the window did not end it"
[[ $EXIT_CODE == 0 ]] || fail "-window: exit code $EXIT_CODE after closing"
echo "ok: -window: the desktop scaled; a mouse move leaves it, a key, a click and closing end it with 0"

# -geometry's negative offsets count from the screen's right and bottom edges
# (320x240) to the window's.
for place in "160x120-5-5 155 115" "160x120-0+7 160 7" "100x50+3-10 3 180"; do
  read -r geometry want_x want_y <<<"$place"
  start_window "$geometry"
  eval "$(xdotool getwindowgeometry --shell "$OWN")"
  [[ $X == "$want_x" && $Y == "$want_y" ]] || fail "-geometry $geometry: the window is at $X,$Y, not $want_x,$want_y"
  kill -TERM "$SAVER"
  wait_exit "$SAVER" "$(now_ms)" 3000 || fail "-geometry $geometry: SIGTERM did not end it"
done
echo "ok: -geometry with negative offsets places the window from the right and bottom edges"
