#!/usr/bin/env bash
# The configuration dialog on a real display: chosen with the mouse and ended
# with Enter it stores the mode and the check box and exits with 1; ended with
# Escape it leaves the profile as it was. The About box opens over it and
# Enter closes it. From the keyboard alone: the arrows reach the mode list
# and change its selection, Alt+Down and F4 drop it down whole on the screen,
# with a scroll bar past ten modes, the closed box follows the keys on the
# open list, and the default look (and Enter) follows the focused push
# button. With
# ZELLVANE_DIALOG_SHOTS=DIR set, pictures of the dialogs are written there.
source "$(dirname "$0")/common.bash"
SHOTS=${ZELLVANE_DIALOG_SHOTS:-}
PROFILE=$XDG_CONFIG_HOME/zellvane/CONTROL.INI

start_xvfb 1024x768
# A plain desktop to show the dialogs against.
xsetroot -solid '#008080' 2>/dev/null || true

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

shown_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# Runs the xdotool arguments and waits for the window they open: the open
# mode list, whose geometry is then in X, Y, WIDTH and HEIGHT.
drop_down() {  # XDOTOOL_ARGS...
  local before id i
  before=$(shown_windows)
  POPUP=
  xdotool "$@"
  for ((i = 0; i < 100; i++)); do
    for id in $(shown_windows); do
      grep -qx "$id" <<<"$before" || POPUP=$id
    done
    [[ -n $POPUP ]] && break
    sleep 0.05
  done
  [[ -n $POPUP ]] || fail "the mode list did not drop down"
  geometry "$POPUP"
}

popup_gone() {
  local i
  for ((i = 0; i < 100; i++)); do
    xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$POPUP" || return 0
    sleep 0.05
  done
  return 1
}

# Opens the drop-down list with a click and clicks entry INDEX of its ten.
choose() {  # INDEX
  drop_down mousemove $(at 60 15) mousemove_relative 0 8 click 1
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * $1 + 1) / 20)) click 1
  popup_gone || fail "the mode list stayed open after a pick"
  xdotool mousemove $(at 90 40)
}

# Whether the push button at these dialog units has the default look: a
# black frame, whose top edge is a black line nearly the button's width.
has_default_look() {  # DX DY: the button's top-left corner, 40 units wide
  local x0 y0 x1 blacks
  read -r x0 y0 < <(at $(($1 + 4)) "$2")
  read -r x1 _ < <(at $(($1 + 36)) "$2")
  blacks=$(xwd -root -silent | convert xwd:- -crop "$((x1 - x0))x5+$x0+$((y0 - 2))" -depth 8 rgb:- |
    od -An -v -tu1 -w3 | awk '!$1 && !$2 && !$3 { n++ } END { print n + 0 }')
  ((blacks >= x1 - x0))
}

# Waits until the push button at these dialog units shows the default look.
gets_default_look() {  # DX DY
  local i
  for ((i = 0; i < 100; i++)); do
    has_default_look "$@" && return 0
    sleep 0.05
  done
  return 1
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
# The About button keeps the focus, and Enter would press it again: Tab
# moves on to the check box, and Enter is OK's again.
xdotool key Tab Return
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

# Keyboard only, from a fresh profile: Up reaches the list from the check box
# (the label is skipped), Down twice moves from Flip Screen to Random
# Discolor, and Enter is OK's.
rm -f "$PROFILE"
open_dialog
xdotool key Up Down Down Return
finish "Up, Down, Down, Enter"
grep -qx 'Mode=Random Discolor' "$PROFILE" || fail "the arrows did not choose the mode: $(cat "$PROFILE")"
grep -qx 'Random=1' "$PROFILE" || fail "the check box changed: $(cat "$PROFILE")"
echo "ok: Up, Down, Down, Enter stored Random Discolor with the box still checked"

# The last entry selected, the list drops down under its box and whole on the
# screen; Up and Enter pick the entry before it, and the dialog stays open.
# F4 drops it down again and Escape closes only the list.
write_profile "Smear Right"
open_dialog
xdotool key Up
drop_down key alt+Down
read -r _ box_top < <(at 0 15)
((Y > box_top && Y + HEIGHT <= 768 && X >= 0 && X + WIDTH <= 1024)) ||
  fail "the open list is at $X,$Y ($WIDTH x $HEIGHT), not whole under its box (at $box_top) on the screen"
if [[ -n $SHOTS ]]; then
  bottom=$((Y + HEIGHT > DY0 + DH ? Y + HEIGHT : DY0 + DH))
  xwd -root -silent | convert xwd:- -crop "$((DW + 16))x$((bottom - DY0 + 16))+$((DX0 - 8))+$((DY0 - 8))" +repage \
    "$SHOTS/dialog-dropped.png"
fi
xdotool key Up Return
popup_gone || fail "Enter did not close the open list"
drop_down key F4
xdotool key Escape
popup_gone || fail "Escape did not close the open list"
sleep 0.2
has_exited "$DIALOG_PID" && fail "Escape on the open list closed the dialog"
xdotool key Return
finish "Alt+Down, Up, Enter"
grep -qx 'Mode=Slide Screen' "$PROFILE" || fail "the open list did not pick the entry: $(cat "$PROFILE")"
echo "ok: Alt+Down and F4 drop the list down whole on the screen; Enter picks, Escape leaves it"

# The colour of a pixel of the screen, as #RRGGBB.
pixel() {  # X Y
  xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# Waits until the open list has drawn its top row (white, left of where a
# scroll bar would be).
list_drawn() {
  local i
  for ((i = 0; i < 40; i++)); do
    [[ $(pixel $((X + WIDTH - 40)) $((Y + 4))) == "#FFFFFF" ]] && return 0
    sleep 0.05
  done
  fail "the open list did not draw its rows"
}

# The template's list has room for ten rows. With the last mode selected
# (its row marked, the top row not), ten modes show whole: the list's top
# right corner is a row's white. More modes take a scroll bar there; a click
# on it leaves the list open. Either way the keys reach every mode: Home,
# Enter and Enter store the first.
mapfile -t modes < <("$BIN/zellvane" --list-modes)
write_profile "${modes[-1]}"
open_dialog
xdotool key Up
drop_down key F4
list_drawn
corner=$(pixel $((X + WIDTH - 4)) $((Y + 4)))
if ((${#modes[@]} <= 10)); then
  [[ $corner == "#FFFFFF" ]] || fail "the list of ${#modes[@]} modes shows $corner at its right, not a row's white"
else
  [[ $corner != "#FFFFFF" ]] || fail "the list of ${#modes[@]} modes shows no scroll bar"
  [[ -n $SHOTS ]] && xwd -root -silent | convert xwd:- -crop "$((WIDTH + 16))x$((HEIGHT + 16))+$((X - 8))+$((Y - 8))" \
    +repage "$SHOTS/dialog-dropped-scrolled.png"
  xdotool mousemove $((X + WIDTH - 4)) $((Y + HEIGHT - 4)) click 1
  sleep 0.2
  xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$POPUP" || fail "a click on the scroll bar closed the list"
  # Back over the dialog, which has the keys where no window manager gives them.
  xdotool mousemove $(at 90 40)
fi
xdotool key Home Return
popup_gone || fail "Enter did not close the open list"
xdotool key Return
finish "F4, Home, Enter, Enter"
grep -qx "Mode=${modes[0]}" "$PROFILE" || fail "Home on the open list did not pick the first mode: $(cat "$PROFILE")"
echo "ok: the open list of ${#modes[@]} modes shows them all, with a scroll bar past ten"

# The dropped-down list as the platform's dialog manager runs it (the Windows
# build's tests give its dialog the same keys): the closed box shows each
# entry the keys mark, Escape keeps it, and Tab closes the list with its pick
# and moves on to the check box. From a fresh profile (Flip Screen, random),
# Up, F4, then: KEYS -> Mode and Random stored.
dropped_cases=(
  "Down Down Escape Return|Random Discolor|1"
  "Home Escape Return|Black Hole|1"
  "Down Down Tab space Return|Random Discolor|0"
)
for case in "${dropped_cases[@]}"; do
  IFS='|' read -r keys mode random <<<"$case"
  rm -f "$PROFILE"
  open_dialog
  xdotool key Up
  drop_down key F4
  # shellcheck disable=SC2086
  xdotool key --delay 100 $keys
  finish "Up F4 $keys"
  grep -qx "Mode=$mode" "$PROFILE" && grep -qx "Random=$random" "$PROFILE" ||
    fail "Up F4 $keys stored: $(cat "$PROFILE")"
  echo "ok: Up F4 $keys stored $mode, Random=$random"
done

# A click on the list gives it the focus: Space then leaves the check box
# alone and Down moves the selection.
write_profile "Black Hole"
open_dialog
drop_down mousemove $(at 60 15) mousemove_relative 0 8 click 1
xdotool key Escape
popup_gone || fail "Escape did not close the list opened by a click"
xdotool mousemove $(at 90 40) key space Down Return
finish "click, Space, Down, Enter"
grep -qx 'Mode=Color Shift' "$PROFILE" || fail "the clicked list did not take the keys: $(cat "$PROFILE")"
grep -qx 'Random=0' "$PROFILE" || fail "Space reached the check box: $(cat "$PROFILE")"
echo "ok: a click gives the list the focus"

# The default look is OK's until Tab reaches Cancel; Enter then presses Cancel.
cp "$PROFILE" "$WORK/before.ini"
open_dialog
gets_default_look 130 5 || fail "OK does not have the default look at first"
has_default_look 130 25 && fail "Cancel has the default look at first"
xdotool key Tab Tab
gets_default_look 130 25 || fail "the focused Cancel does not get the default look"
has_default_look 130 5 && fail "OK keeps the default look while Cancel has the focus"
[[ -n $SHOTS ]] && shoot "$DIALOG" "$SHOTS/dialog-cancel-focused.png"
xdotool key Return
finish "Tab, Tab, Enter"
cmp -s "$PROFILE" "$WORK/before.ini" || fail "Enter on the focused Cancel stored: $(cat "$PROFILE")"
echo "ok: the default look follows the focused push button, and Enter presses it"

# The toolkit's own preferences stay beside the profile, not in $HOME.
[[ ! -e $HOME/.fltk ]] || fail "the dialog wrote into $HOME/.fltk"
echo "ok: nothing was written into \$HOME"
