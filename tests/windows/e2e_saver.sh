#!/usr/bin/env bash
# zellvane.scr /s under Wine: it freezes the desktop, Random Black Out adds
# only black pixels, a key ends it with exit code 0 and the desktop comes
# back; a second /s while one runs ends at once and the first runs on.
source "$(dirname "$0")/common.bash"

start_xvfb 640x480
start_wine
paint_root 640x480
write_win_profile "Random Black Out"
xdotool mousemove 320 240

start_scr /s
read_screen "$WORK/frozen.rgb"
sleep 1.5
read_screen "$WORK/later.rgb"
read -r changed other < <(count_changes "$WORK/desktop.rgb" "$WORK/later.rgb")
echo "after 1.5 s: $changed pixels changed, $other of them not to black"
((changed > 100)) || fail "the saver changed only $changed pixels in 1.5 s"
((other == 0)) || fail "$other pixels changed to a colour other than black"
read -r _ other < <(count_changes "$WORK/desktop.rgb" "$WORK/frozen.rgb")
((other == 0)) || fail "the frozen picture is not the desktop ($other pixels differ)"

# A second saver finds the first and ends; the first keeps running.
"$WINE" "$SCR" /S >"$WORK/second.out" 2>&1 &
SECOND=$!
STARTED+=("$SECOND")
wait_exit "$SECOND" "$(now_ms)" 30000 || fail "the second saver is still running"
[[ $EXIT_CODE == 0 ]] || fail "the second saver exited with $EXIT_CODE"
has_exited "$SCR_PID" && fail "the first saver ended when the second started"
[[ $(xdotool search --onlyvisible --name '^Zellvane$' | wc -l) == 1 ]] || fail "more than one saver window shows"

start=$(now_ms)
xdotool key space
wait_exit "$SCR_PID" "$start" 10000 || fail "the saver did not end within 10 s of a key"
[[ $EXIT_CODE == 0 ]] || fail "the saver exited with $EXIT_CODE after a key"
echo "a key ended the saver in $ELAPSED ms"
sleep 0.3
read_screen "$WORK/after.rgb"
read -r changed _ < <(count_changes "$WORK/desktop.rgb" "$WORK/after.rgb")
((changed == 0)) || fail "the desktop did not come back ($changed pixels differ)"
echo "PASS"
