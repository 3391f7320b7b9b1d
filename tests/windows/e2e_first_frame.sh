#!/usr/bin/env bash
# zellvane.scr /s under Wine: the first frames of the saver's window are the
# desktop's picture, never a black window before it, and the pixels the
# effect then moves keep their colours. A watcher on the X display reads the
# screen from the moment the window is mapped, in several starts.
source "$(dirname "$0")/common.bash"

start_xvfb 640x480
start_wine
paint_root 640x480
write_win_profile "Flip Screen"  # moves pixels, never makes one black
xdotool mousemove 320 240
WATCHER=${E2E_FIRST_FRAME:-$WORK/first_frame}
if [[ ! -x $WATCHER ]]; then
  g++ -O2 -o "$WATCHER" "$(dirname "$0")/first_frame.cpp" -lX11 || fail "cannot build the watcher"
fi

for run in 1 2 3 4 5; do
  "$WATCHER" >"$WORK/watch.$run" 2>&1 &
  WATCH_PID=$!
  STARTED+=("$WATCH_PID")
  for ((i = 0; i < 200; i++)); do
    [[ $(head -n 1 "$WORK/watch.$run") == watching ]] && break
    has_exited "$WATCH_PID" && fail "the watcher ended at start: $(cat "$WORK/watch.$run")"
    sleep 0.05
  done
  start_scr /s
  wait_exit "$WATCH_PID" "$(now_ms)" 10000 || fail "run $run: the watcher saw no full-screen window mapped"
  black=$(sed -n 2p "$WORK/watch.$run")
  echo "run $run: $black black pixels in the first frame"
  ((black == 0)) || fail "run $run: the first frame showed $black black pixels"
  if ((run == 1)); then
    # The effect's pixels come from the picture, in its colours exactly.
    sleep 1
    read_screen "$WORK/moved.rgb"
    read -r moved _ < <(count_changes "$WORK/desktop.rgb" "$WORK/moved.rgb")
    foreign=$(count_foreign "$WORK/desktop.rgb" "$WORK/moved.rgb")
    echo "after 1 s: $moved pixels moved, $foreign of them to a colour not in the desktop"
    ((moved > 0)) || fail "Flip Screen moved no pixel in 1 s"
    ((foreign == 0)) || fail "$foreign pixels show a colour the desktop does not have"
  fi
  xdotool mousemove 100 100
  wait_exit "$SCR_PID" "$(now_ms)" 10000 || fail "the saver did not end on a mouse move"
  xdotool mousemove 320 240
done
echo "PASS"
