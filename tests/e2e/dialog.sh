#!/usr/bin/env bash
# The configuration dialog on a real display: chosen with the mouse and ended
# with Enter it stores the mode and the check box and exits with 1; ended with
# Escape it leaves the profile as it was. The About box opens over it and
# Enter closes it. With ZELLVANE_DIALOG_SHOTS=DIR set, pictures of both
# dialogs are written there.
source "$(dirname "$0")/common.bash"
SHOTS=${ZELLVANE_DIALOG_SHOTS:-}
PROFILE=$XDG_CONFIG_HOME/zellvane/CONTROL.INI

start_xvfb 1024x768
# A plain desktop to show the dialogs against.
xsetroot -solid '#008080' 2>/dev/null || true

window_of() {  # NAME: the visible window with exactly this title, waited for
  local i id
  for ((i = 0; i < 200; i++)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

gone() {  # NAME: waits until no window with this title is shown
  local i
  for ((i = 0; i < 100; i++)); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

# X, Y, WIDTH, HEIGHT of a window's client area on the screen.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# The dialog's size is 180 x 80 dialog units; a point in dialog units of the
# configuration dialog, on the screen.
at() {  # DX DY
  echo $((DX0 + $1 * DW / 180)) $((DY0 + $2 * DH / 80))
}

shoot() {  # WINDOW_ID FILE: the window with a margin of desktop around it
  geometry "$1"
  xwd -root -silent | convert xwd:- -crop "$((WIDTH + 16))x$((HEIGHT + 16))+$((X - 8))+$((Y - 8))" +repage "$2"
}

open_dialog() {
  rm -f "$WORK/dialog.err"
  "$BIN/zellvane" /c 2>"$WORK/dialog.err" &
  DIALOG_PID=$!
  STARTED+=("$DIALOG_PID")
  DIALOG=$(window_of Zellvane) || fail "the configuration dialog did not appear: $(cat "$WORK/dialog.err")"
  geometry "$DIALOG"
  DX0=$X DY0=$Y DW=$WIDTH DH=$HEIGHT
  # No window is active on the bare server: the dialog's client area starts
  # 50, 50 dialog units from the screen's corner.
  local dx=$((DX0 - 50 * DW / 180)) dy=$((DY0 - 50 * DH / 80))
  ((dx * dx <= 1 && dy * dy <= 1)) || fail "the dialog is at $DX0,$DY0, not 50,50 dialog units from the corner"
  xdotool mousemove $(at 90 40)
  sleep 0.3
}

# Opens the drop-down list with a click and clicks entry INDEX of its ten.
choose() {  # INDEX
  local before id i popup=
  before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
  xdotool mousemove $(at 60 15) mousemove_relative 0 8 click 1
  for ((i = 0; i < 100; i++)); do
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      grep -qx "$id" <<<"$before" || popup=$id
    done
    [[ -n $popup ]] && break
    sleep 0.05
  done
  [[ -n $popup ]] || fail "the mode list did not drop down"
  geometry "$popup"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * $1 + 1) / 20)) click 1
  sleep 0.2
  xdotool mousemove $(at 90 40)
}

finish() {  # LABEL: waits for the program and checks its exit code
  local start
  start=$(now_ms)
  wait_exit "$DIALOG_PID" "$start" 10000 || fail "$1: the dialog did not close"
  [[ $EXIT_CODE == 1 ]] || fail "$1: exit code $EXIT_CODE, expected 1"
}

# Enter after choosing with the mouse and clearing the box stores both.
open_dialog
[[ -n $SHOTS ]] && shoot "$DIALOG" "$SHOTS/dialog-configure.png"
choose 5
xdotool mousemove $(at 30 68) click 1
sleep 0.2
xdotool mousemove $(at 150 52) click 1
ABOUT=$(window_of "About Zellvane") || fail "the About box did not open"
geometry "$ABOUT"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.3
[[ -n $SHOTS ]] && shoot "$ABOUT" "$SHOTS/dialog-about.png"
xdotool key Return
gone "About Zellvane" || fail "Enter did not close the About box"
xdotool mousemove $(at 90 40)
sleep 0.2
has_exited "$DIALOG_PID" && fail "the dialog closed with the About box"
xdotool key Return
finish "Enter"
grep -qx 'Mode=Random Discolor' "$PROFILE" || fail "Mode was not stored: $(cat "$PROFILE")"
grep -qx 'Random=0' "$PROFILE" || fail "Random was not stored: $(cat "$PROFILE")"
echo "ok: Enter stored the mode chosen with the mouse and the cleared box"

# Escape after changes leaves every byte of the profile as it was.
cp "$PROFILE" "$WORK/before.ini"
open_dialog
choose 8
xdotool mousemove $(at 30 68) click 1
sleep 0.2
xdotool mousemove $(at 90 40) key Escape
finish "Escape"
cmp -s "$PROFILE" "$WORK/before.ini" || fail "Escape changed the profile: $(cat "$PROFILE")"
echo "ok: Escape stored nothing"

# The toolkit's own preferences stay beside the profile, not in $HOME.
[[ ! -e $HOME/.fltk ]] || fail "the dialog wrote into $HOME/.fltk"
echo "ok: nothing was written into \$HOME"
