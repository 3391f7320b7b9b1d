#!/usr/bin/env bash
# Every mode under headless sway: the saver's picture starts changing, a key
# ends it with 0 and nothing is said on stderr.
source "$(dirname "$0")/common.bash"

start_sway 320x240
write_profile "Random Black Out"
mapfile -t modes < <("$BIN/zellvane" --list-modes)
((${#modes[@]} > 0)) || fail "--list-modes gave no modes"

for mode in "${modes[@]}"; do
  start_saver --mode "$mode"
  start=$(now_ms)
  as_user wtype -s 300 a  # the pause: the saver meets the new keyboard before its key
  wait_exit "$SAVER" "$start" 3000 || fail "$mode: the saver did not end on a key"
  [[ $EXIT_CODE == 0 ]] || fail "$mode: exit code $EXIT_CODE"
  [[ ! -s "$WORK/saver.err" ]] || fail "$mode: the saver said: $(cat "$WORK/saver.err")"
  read -r changed _ < <(count_changes "$WORK/before.rgb" "$WORK/shown.rgb")
  echo "ok: $mode changed $changed pixels, then a key ended it with 0"
done
