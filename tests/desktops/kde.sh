#!/usr/bin/env bash
# The saver under headless KWin: the picture comes from KWin's screenshot
# interface (its desktop file claims it) and the window is a layer-shell
# overlay. The checks every desktop passes, every mode, and zellvane-idle
# on ext-idle-notify.
source "$(dirname "$0")/common.bash"
command -v kwin_wayland >/dev/null || { echo "skipped: kwin_wayland is not installed"; exit 77; }
DESKTOP_KIND=kwin
DESKTOP_ENV=(XDG_CURRENT_DESKTOP=KDE)

# The installed binary carries a file capability that a container may
# refuse to run; a copy carries none.
start_kwin() {
  local i kwin
  cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
  chmod 755 "$WORK/kwin_wayland"
  DESKTOP_ENV+=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)
  as_user exec "$WORK/kwin_wayland" --virtual --width "$WIDTH" --height "$HEIGHT" --no-lockscreen \
    --no-global-shortcuts --no-kactivities >"$WORK/kwin.log" 2>&1 &
  kwin=$!
  STARTED+=("$kwin")
  DESKTOP_ENV=(XDG_CURRENT_DESKTOP=KDE)
  for ((i = 0; i < 600; i++)); do
    has_exited "$kwin" && { tail -n 20 "$WORK/kwin.log"; fail "KWin ended at start"; }
    [[ -S $RUNTIME/wayland-0 ]] && break
    sleep 0.1
  done
  [[ -S $RUNTIME/wayland-0 ]] || fail "KWin did not open its Wayland socket"
  export WAYLAND_DISPLAY=wayland-0
}

start_bus session session
start_kwin
claim_screenshots "$BIN/zellvane" "$HELPERS/desktop_screenshot"
show_desktop
echo "ok: KWin runs"
check_saver
check_modes
check_idle
