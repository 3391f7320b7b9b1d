#!/usr/bin/env bash
# The saver under headless GNOME Shell: no wlr protocols there, so the
# picture comes from Mutter's screen cast, with nothing allowed or asked,
# and the saver's window is a fullscreen toplevel: the checks every desktop
# passes, every mode, and zellvane-idle on Mutter's idle monitor. Where the
# cast cannot deliver, the portal's screenshot is the way left: while GNOME
# asks whether screenshots are allowed the saver waits a bounded time, then
# exits 0 saying what to allow.
source "$(dirname "$0")/common.bash"
start_gnome_desktop
echo "ok: GNOME Shell runs"

show_desktop
check_saver
check_first_move

# GNOME makes a remote desktop's pointer only when it first moves, and
# enters it into the saver's window already moved: on a seat without a
# pointer, that first move ends the saver.
stop_keys
write_profile "Random Black Out"
start_saver
start_keys cold
ENTERED_BEFORE=$(entered)
start=$(now_ms)
move_pointer 50 0
wait_exit "$SAVER" "$start" 3000 || fail "the first move of a pointer that came with it did not end the saver"
[[ $EXIT_CODE == 0 ]] || fail "a pointer that came ended the saver with exit code $EXIT_CODE"
wait_desktop_back "$ENTERED_BEFORE" || fail "the desktop does not show again after a pointer that came ended the saver"
echo "ok: the first move of a pointer that came with it ended the saver in $ELAPSED ms"
stop_keys
start_keys
find "$WORK/home" -name '*.png' | grep -q . && fail "the portal's screenshots were left: $(find "$WORK/home" -name '*.png')"
echo "ok: no screenshot file is left"
check_modes
check_idle

# The saver gives up with 0 and one line that says what to allow, leaving
# no file: when screenshots were denied, and when GNOME asks (after a wait;
# the question stays for the user to answer); and where keys could not end
# it, it ends saying so.
asked() {  # WHAT WORD
  local start saver
  start=$(now_ms)
  as_user exec "${NO_CAST[@]}" "$BIN/zellvane" /s 2>"$WORK/asked.err" &
  saver=$!
  STARTED+=("$saver")
  wait_exit "$saver" "$start" 60000 || fail "$1: the saver ran on: $(cat "$WORK/asked.err")"
  [[ $EXIT_CODE == 0 ]] || fail "$1: exit code $EXIT_CODE"
  [[ $(wc -l <"$WORK/asked.err") == 1 ]] && grep -q "$2" "$WORK/asked.err" ||
    fail "$1: the saver said: $(cat "$WORK/asked.err")"
  find "$WORK/home" -name '*.png' | grep -q . && fail "$1: a screenshot was left: $(find "$WORK/home" -name '*.png')"
  echo "ok: $1, the saver gave up after $(($(now_ms) - start)) ms with 0, saying: $(cat "$WORK/asked.err")"
}
# Where the screen cast cannot deliver (no PipeWire), the portal's
# screenshot is the way left.
NO_CAST=(PIPEWIRE_REMOTE="$WORK/no-pipewire")
permission SetPermission screenshot true screenshot "" "['no']"
asked "screenshots denied" "README"
permission DeletePermission screenshot screenshot ""
asked "while GNOME asks" "Allow"

# Allowed now, with the question still up: the saver would show beneath
# GNOME's modal dialog, which keeps the keyboard from it.
permission SetPermission screenshot true screenshot "" "['yes']"
asked "under GNOME's dialog" "holds the keyboard"
