#!/usr/bin/env bash
# zellvane.scr /c under Wine, with a fresh profile: the platform's dialog
# manager focuses the check box, Space clears it and Enter presses OK, which
# stores Flip Screen and Random=0 in %APPDATA%\Zellvane\CONTROL.INI; the
# program exits with 1. Escape stores nothing. The dropped-down list: the
# closed box shows each entry the keys mark, Escape keeps it, and Tab closes
# the list with its pick and moves on to the check box (tests/e2e/dialog.sh
# gives the X11 dialog the same keys).
source "$(dirname "$0")/common.bash"
SHOTS=${ZELLVANE_DIALOG_SHOTS:-}

start_xvfb 1024x768
xsetroot -solid '#008080' 2>/dev/null || true
start_wine
rm -rf "$PROFILE_DIR"

# Keys go where the pointer is on a bare X server: in the dialog's bottom
# right corner, beside the dropped-down list, whose entry under the pointer
# would be marked.
dialog_keys() {  # KEYS...
  eval "$(xdotool getwindowgeometry --shell "$SCR_WINDOW")"
  xdotool mousemove $((X + WIDTH - 4)) $((Y + HEIGHT - 4))
  sleep 0.3
  local key
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}

start_scr /c
if [[ -n $SHOTS ]]; then
  eval "$(xdotool getwindowgeometry --shell "$SCR_WINDOW")"
  xwd -root -silent | convert xwd:- -crop "$((WIDTH + 16))x$((HEIGHT + 40))+$((X - 8))+$((Y - 32))" +repage \
    "$SHOTS/dialog-configure-windows.png"
fi
dialog_keys space Return
wait_exit "$SCR_PID" "$(now_ms)" 10000 || fail "the dialog did not close on Enter"
[[ $EXIT_CODE == 1 ]] || fail "the dialog exited with $EXIT_CODE, not 1"
[[ -f $PROFILE ]] || fail "OK stored no profile"
expected=$'[Screen Saver.Zellvane]\nMode=Flip Screen\nRandom=0\n'
[[ $(cat "$PROFILE") == "${expected%$'\n'}" ]] || fail "the profile holds: $(cat -A "$PROFILE")"

# From a fresh profile (Flip Screen, random): KEYS -> Mode and Random stored.
dropped_cases=(
  "Up F4 Down Down Escape Return|Random Discolor|1"
  "Up F4 Home Escape Return|Black Hole|1"
  "Up F4 Down Down Tab space Return|Random Discolor|0"
)
for case in "${dropped_cases[@]}"; do
  IFS='|' read -r keys mode random <<<"$case"
  rm -f "$PROFILE"
  start_scr /c
  # shellcheck disable=SC2086
  dialog_keys $keys
  wait_exit "$SCR_PID" "$(now_ms)" 10000 || fail "$keys: the dialog did not close"
  [[ $EXIT_CODE == 1 ]] || fail "$keys: the dialog exited with $EXIT_CODE, not 1"
  expected=$'[Screen Saver.Zellvane]\nMode='"$mode"$'\nRandom='"$random"
  [[ $(cat "$PROFILE" 2>/dev/null) == "$expected" ]] || fail "$keys: the profile holds: $(cat -A "$PROFILE")"
  echo "ok: $keys stored $mode, Random=$random"
done

# /c:HWND and Escape: nothing stored, exit 1.
before=$(md5sum <"$PROFILE")
start_scr /c:65548
dialog_keys Escape
wait_exit "$SCR_PID" "$(now_ms)" 10000 || fail "the dialog did not close on Escape"
[[ $EXIT_CODE == 1 ]] || fail "the dialog exited with $EXIT_CODE after Escape, not 1"
[[ $(md5sum <"$PROFILE") == "$before" ]] || fail "Escape changed the profile"

# The words are read as the wide characters they are: look-alikes of /s
# ("/s" with an accent, a fullwidth S or hyphen) are not /s, so they open
# the dialog on its own, as any other word does.
for word in "/ś" "/Ｓ" "－s"; do
  start_scr "$word"
  eval "$(xdotool getwindowgeometry --shell "$SCR_WINDOW")"
  ((WIDTH < 1024)) || fail "zellvane.scr $word ran the saver"
  dialog_keys Escape
  wait_exit "$SCR_PID" "$(now_ms)" 10000 || fail "the dialog of $word did not close on Escape"
  [[ $EXIT_CODE == 1 ]] || fail "zellvane.scr $word exited with $EXIT_CODE, not 1"
done

# -window asks for an ordinary window, which this build has none of: it says
# so and ends, and does not cover the screen.
"$WINE" "$SCR" -window >"$WORK/window.out" 2>&1 &
WINDOWED=$!
STARTED+=("$WINDOWED")
wait_exit "$WINDOWED" "$(now_ms)" 30000 || fail "zellvane.scr -window is still running"
[[ $EXIT_CODE == 0 ]] || fail "zellvane.scr -window exited with $EXIT_CODE"
grep -q -- "-window" "$WORK/window.out" || fail "zellvane.scr -window said: $(cat "$WORK/window.out")"

# /a asks for nothing.
"$WINE" "$SCR" /a >/dev/null 2>&1
code=$?
[[ $code == 0 ]] || fail "/a exited with $code"
echo "PASS"
