#!/usr/bin/env bash
# The saver under headless KWin: the picture comes from KWin's screenshot
# interface (its desktop file claims it) and the window is a layer-shell
# overlay. The checks every desktop passes, every mode, and zellvane-idle
# on ext-idle-notify.
source "$(dirname "$0")/common.bash"
start_kwin_desktop
show_desktop
echo "ok: KWin runs"
check_saver
check_first_move
check_modes
check_idle

# A zellvane whose path no desktop file claims is refused a screenshot: it
# says which file to install and exits with 0.
# Its modules come along, where it looks for them.
mkdir -m 755 "$WORK/elsewhere" "$WORK/elsewhere/bin"
cp "$BIN/zellvane" "$WORK/elsewhere/bin/zellvane"
cp -r "$BIN/../libexec" "$WORK/elsewhere/libexec"
chmod -R a+rX "$WORK/elsewhere"
as_user "$WORK/elsewhere/bin/zellvane" /s 2>"$WORK/refused.err"
code=$?
[[ $code == 0 ]] || fail "unclaimed: exit code $code"
[[ $(wc -l <"$WORK/refused.err") == 1 ]] && grep -q "zellvane-saver.desktop names, not to $WORK/elsewhere/bin/zellvane: install it (sudo make install" "$WORK/refused.err" ||
  fail "unclaimed: the saver said: $(cat "$WORK/refused.err")"
echo "ok: a zellvane no desktop file claims exits with 0, saying: $(cat "$WORK/refused.err")"
