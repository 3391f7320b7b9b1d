#!/usr/bin/env bash
# The saver shows the desktop as it was and changes only what its effect
# writes: Random Black Out adds black pixels and nothing else, Smear Right
# moves whole rows right. Run with and without MIT-SHM and in 16-bit colour,
# which take different roads to read and show the picture. Afterwards the desktop is back.
source "$(dirname "$0")/common.bash"
SIZE=320x240
WIDTH=320

black_out_case() {  # LABEL DEPTH [Xvfb options...]
  local label=$1 depth=$2; shift 2
  start_xvfb "${SIZE}x$depth" "$@"
  paint_root "$SIZE"
  write_profile "Random Black Out"
  start_saver
  read_screen "$WORK/start.rgb"
  read -r changed other < <(count_changes "$WORK/desktop.rgb" "$WORK/start.rgb")
  ((other == 0)) || fail "$label: $other pixels at start are neither the desktop's nor black"
  sleep 3
  read_screen "$WORK/later.rgb"
  read -r later other < <(count_changes "$WORK/desktop.rgb" "$WORK/later.rgb")
  ((other == 0)) || fail "$label: $other pixels are neither the desktop's nor black after 3 s"
  ((later > changed && later >= 1000)) || fail "$label: only $changed then $later pixels blacked out"
  xdotool key Escape
  wait_exit "$SAVER" "$(now_ms)" 10000 || fail "$label: the saver did not end on a key"
  [[ $EXIT_CODE == 0 ]] || fail "$label: exit code $EXIT_CODE"
  sleep 0.3
  read_screen "$WORK/after.rgb"
  read -r changed other < <(count_changes "$WORK/desktop.rgb" "$WORK/after.rgb")
  ((changed == 0)) || fail "$label: $changed pixels differ from the desktop after the saver ended"
  kill "$XVFB"; wait "$XVFB" 2>/dev/null
  echo "ok: $label: $later pixels blacked out, nothing else changed"
}

# Each row is the desktop's row moved k >= 0 pixels right with k black pixels
# entering at the left.
smear_right_case() {
  start_xvfb "$SIZE"
  paint_root "$SIZE"
  write_profile "Smear Right"
  start_saver
  sleep 2
  read_screen "$WORK/smeared.rgb"
  kill "$SAVER"
  local result
  result=$(paste -d' ' <(od -An -v -tu1 -w3 "$WORK/desktop.rgb") <(od -An -v -tu1 -w3 "$WORK/smeared.rgb") |
    awk -v w="$WIDTH" '
      { x = (NR - 1) % w; before[x] = $1 " " $2 " " $3; after[x] = $4 " " $5 " " $6 }
      x == w - 1 {
        k = 0
        while (k < w && after[k] == "0 0 0") k++
        for (i = k; i < w; i++) if (after[i] != before[i - k]) { bad++; break }
        if (k) moved++
      }
      END { printf "%d %d\n", moved, bad }')
  read -r moved bad <<<"$result"
  ((bad == 0)) || fail "smear right: $bad rows are not the desktop's row moved right"
  ((moved >= 5)) || fail "smear right: only $moved rows moved in 2 s"
  kill "$XVFB"; wait "$XVFB" 2>/dev/null
  echo "ok: smear right: $moved rows moved, all whole"
}

black_out_case "shared memory" 24
black_out_case "no shared memory" 24 -extension MIT-SHM
black_out_case "16-bit colour" 16
smear_right_case
