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
# says which file to install and exits with 0, also where the desktop
# portal is left to try, whether screenshots are allowed there or not.
# Its modules come along, where it looks for them.
mkdir -m 755 "$WORK/elsewhere" "$WORK/elsewhere/bin"
cp "$BIN/zellvane" "$WORK/elsewhere/bin/zellvane"
cp -r "$BIN/../libexec" "$WORK/elsewhere/libexec"
chmod -R a+rX "$WORK/elsewhere"
refused="zellvane-saver.desktop names, not to $WORK/elsewhere/bin/zellvane: install it (sudo make install"
gives_up "unclaimed" "$refused" 5000 "$WORK/elsewhere/bin/zellvane"
permission SetPermission screenshot true screenshot "" "['yes']"
gives_up "unclaimed, portal screenshots allowed" "$refused" 15000 "$WORK/elsewhere/bin/zellvane"
permission DeletePermission screenshot screenshot ""
read_screen "$WORK/gave_up.rgb" && cmp -s "$WORK/desktop.rgb" "$WORK/gave_up.rgb" ||
  fail "unclaimed: the desktop shows something over its picture (a question?)"

# KWin without its screenshot interface: the line says KWin's remedy.
kwin_effect() {  # loadEffect|unloadEffect
  as_user gdbus call --session --dest org.kde.KWin --object-path /Effects --method "org.kde.kwin.Effects.$1" \
    screenshot >/dev/null || fail "KWin refused $1"
}
kwin_effect unloadEffect
gives_up "without ScreenShot2" "screenshotEnabled=true" 5000 "$BIN/zellvane"
kwin_effect loadEffect
