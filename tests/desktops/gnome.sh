#!/usr/bin/env bash
# The saver under headless GNOME Shell: no wlr protocols there, so the
# picture comes from Mutter's screen cast, with nothing allowed or asked,
# and the saver's window is a fullscreen toplevel: the checks every desktop
# passes, every mode, and zellvane-idle on Mutter's idle monitor. Where the
# cast cannot deliver, the portal's screenshot is the way left, only where
# the user allowed it beforehand.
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

# Where the screen cast cannot deliver (no PipeWire), the portal's
# screenshot is the way left. The saver gives up with 0 and one line,
# leaving no file: at once, saying how to allow screenshots, where they are
# not allowed (denied, or never asked: the saver puts up no question, as
# nobody may be there to answer it); and where keys could not end it,
# saying so.
NO_CAST=(PIPEWIRE_REMOTE="$WORK/no-pipewire")
permission SetPermission screenshot true screenshot "" "['no']"
gives_up "screenshots denied" "README" 5000 "${NO_CAST[@]}" "$BIN/zellvane"
permission DeletePermission screenshot screenshot ""
gives_up "screenshots never allowed" "README" 5000 "${NO_CAST[@]}" "$BIN/zellvane"
read_screen "$WORK/unasked.rgb" && cmp -s "$WORK/desktop.rgb" "$WORK/unasked.rgb" ||
  fail "screenshots never allowed: the desktop shows something over its picture (a question?)"
echo "ok: screenshots never allowed: no question on the screen"

# Another program's screenshot puts GNOME's question up, and it stays;
# allowed now, the saver would show beneath GNOME's modal dialog, which
# keeps the keyboard from it.
as_user gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
  --method org.freedesktop.portal.Screenshot.Screenshot "" "{'interactive': <false>}" >/dev/null ||
  fail "the portal refused another program's screenshot"
for ((i = 0; i < 100; i++)); do
  read_screen "$WORK/question.rgb" && ! cmp -s "$WORK/desktop.rgb" "$WORK/question.rgb" && break
  sleep 0.1
done
((i < 100)) || fail "GNOME's question did not come up"
permission SetPermission screenshot true screenshot "" "['yes']"
gives_up "under GNOME's dialog" "holds the keyboard" 60000 "${NO_CAST[@]}" "$BIN/zellvane"
