#!/usr/bin/env bash
# The saver under headless GNOME Shell: no wlr protocols there, so the
# picture comes from the desktop portal and the saver's window is a
# fullscreen toplevel. While GNOME asks whether screenshots are allowed the
# saver waits a bounded time, then exits 0 saying what to allow; once
# allowed: the checks every desktop passes, every mode, and zellvane-idle
# on Mutter's idle monitor.
source "$(dirname "$0")/common.bash"
for program in gnome-shell gsettings gdbus /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome; do
  command -v "$program" >/dev/null || { echo "skipped: $program is not installed"; exit 77; }
done
DESKTOP_KIND=gnome
DESKTOP_ENV=(XDG_CURRENT_DESKTOP=GNOME)

shell_answers() {
  as_user gdbus call --session --timeout 5 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell Mode >/dev/null 2>&1
}

# From a fresh home GNOME Shell now and then hangs at start: it is ready
# once it says it started and answers on the bus, else it is ended and
# started again.
start_gnome() {
  local attempt i shell
  for ((attempt = 1; attempt <= 4; attempt++)); do
    : >"$WORK/shell.log"
    as_user exec gnome-shell --headless --wayland --no-x11 --virtual-monitor "$SIZE" >"$WORK/shell.log" 2>&1 &
    shell=$!
    STARTED+=("$shell")
    for ((i = 0; i < 600; i++)); do
      has_exited "$shell" && break
      grep -q "GNOME Shell started" "$WORK/shell.log" && shell_answers && break
      sleep 0.1
    done
    if ! has_exited "$shell" && shell_answers; then
      SHELL_PID=$shell
      export WAYLAND_DISPLAY=wayland-0
      # It opens the overview at start, which a new window would not cover.
      as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null ||
        fail "the overview could not be closed"
      return 0
    fi
    echo "GNOME Shell did not get ready (attempt $attempt); starting it again"
    end_process "$shell"
  done
  tail -n 20 "$WORK/shell.log"
  fail "GNOME Shell did not get ready in $((attempt - 1)) attempts"
}

start_system_bus
start_bus session session
# Banners would draw over the saver's window.
as_user gsettings set org.gnome.desktop.notifications show-banners false || fail "gsettings failed"
start_gnome
echo "ok: GNOME Shell runs"

permission() {  # METHOD ARGS...: on the permission store's screenshot table
  as_user gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method "org.freedesktop.impl.portal.PermissionStore.$1" "${@:2}" >/dev/null ||
    fail "the permission store refused $1"
}

# What a user's "Allow" stores.
permission SetPermission screenshot true screenshot "" "['yes']"
show_desktop
check_saver
find "$WORK/home" -name '*.png' | grep -q . && fail "the portal's screenshots were left: $(find "$WORK/home" -name '*.png')"
echo "ok: no screenshot file is left"
check_modes
check_idle

# The saver gives up with 0 and one line that says what to allow, leaving
# no file: when screenshots were denied, and when GNOME asks (after a wait;
# the question stays for the user to answer).
asked() {  # WHAT WORD
  local start code
  start=$(now_ms)
  as_user "$BIN/zellvane" /s 2>"$WORK/asked.err"
  code=$?
  [[ $code == 0 ]] || fail "$1: exit code $code"
  [[ $(wc -l <"$WORK/asked.err") == 1 ]] && grep -q "$2" "$WORK/asked.err" ||
    fail "$1: the saver said: $(cat "$WORK/asked.err")"
  find "$WORK/home" -name '*.png' | grep -q . && fail "$1: a screenshot was left: $(find "$WORK/home" -name '*.png')"
  echo "ok: $1, the saver gave up after $(($(now_ms) - start)) ms with 0, saying: $(cat "$WORK/asked.err")"
}
permission SetPermission screenshot true screenshot "" "['no']"
asked "screenshots denied" "README"
permission DeletePermission screenshot screenshot ""
asked "while GNOME asks" "Allow"
