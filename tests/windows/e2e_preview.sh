#!/usr/bin/env bash
# zellvane.scr /p HWND under Wine: the preview draws only inside the window a
# small host program made (its client area is 320 x 240 at 100, 100), shows
# the desktop scaled down to it, and ends when that window goes.
source "$(dirname "$0")/common.bash"
HOST=${E2E_PREVIEW_HOST:?set E2E_PREVIEW_HOST to the preview host program}

start_xvfb 640x480
start_wine
paint_root 640x480
write_win_profile "Random Black Out"

"$WINE" "$HOST" 'Z:'"${WORK//\//\\}"'\hwnd' 'Z:'"${WORK//\//\\}"'\stop' >"$WORK/host.out" 2>&1 &
HOST_PID=$!
STARTED+=("$HOST_PID")
for ((i = 0; i < 600; i++)); do
  [[ -s $WORK/hwnd ]] && break
  has_exited "$HOST_PID" && fail "the preview host ended: $(cat "$WORK/host.out")"
  sleep 0.05
done
HWND=$(tr -d '\r\n' <"$WORK/hwnd")
[[ $HWND =~ ^[0-9]+$ ]] || fail "the preview host wrote no window handle"
sleep 0.5
read_screen "$WORK/with-host.rgb"

"$WINE" "$SCR" /p "$HWND" >"$WORK/scr.out" 2>&1 &
SCR_PID=$!
STARTED+=("$SCR_PID")
sleep 3
has_exited "$SCR_PID" && fail "the preview ended at start: $(cat "$WORK/scr.out")"
read_screen "$WORK/preview.rgb"

# Every changed pixel lies in the host's client area, and most of that area
# now shows the desktop's colours in place of the host's grey.
paste -d' ' <(od -An -v -tu1 -w3 "$WORK/with-host.rgb") <(od -An -v -tu1 -w3 "$WORK/preview.rgb") | awk '
  { x = (NR - 1) % 640; y = int((NR - 1) / 640); inside = x >= 100 && x < 420 && y >= 100 && y < 340 }
  $1 != $4 || $2 != $5 || $3 != $6 { if (inside) changed++; else outside++ }
  END { printf "%d %d\n", changed, outside }' >"$WORK/counts"
read -r inside outside <"$WORK/counts"

echo "preview: $inside pixels changed inside the host's window, $outside outside"
((outside == 0)) || fail "the preview drew $outside pixels outside the host's window"
((inside > 320 * 240 / 2)) || fail "the preview drew only $inside pixels in the host's window"

touch "$WORK/stop"
wait_exit "$SCR_PID" "$(now_ms)" 10000 || fail "the preview did not end when the host's window went"
[[ $EXIT_CODE == 0 ]] || fail "the preview exited with $EXIT_CODE"
echo "the preview ended $ELAPSED ms after the host's window went"
echo "PASS"
