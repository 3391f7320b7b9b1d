#!/usr/bin/env bash
# The README's steps for GNOME or KDE Plasma as written, with the desktop's
# own screen blank or screen-off at 5 s, so that the idle starter picks 4 s
# before it: installed into a private root, logging in starts
# what the autostart entries name, an idle period shows the installed saver
# and a key ends it; turned off for the user, the next session starts
# nothing and its idle periods show nothing.
#   readme.sh BIN_DIR gnome|kde
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/../readme_steps.bash"
desktop=${2:?usage: $0 BIN_DIR gnome|kde}
root=$WORK/root
saver=$root/usr/local/bin/zellvane
# The desktop file the install writes names /usr/local/bin/zellvane; KWin
# must find one that names the saver where it sits in the private root.
[[ $desktop == kde ]] && claim_screenshots "$saver"
case $desktop in
gnome) start_gnome_desktop; DESKTOP_NAME=GNOME ;;
kde) start_kwin_desktop; DESKTOP_NAME=KDE ;;
*) fail "no desktop $desktop" ;;
esac
show_desktop
write_profile "Random Black Out"

readme_steps install | install_steps "$(cd "$BIN/.." && pwd)" "$root" >"$WORK/install.sh"
bash -e "$WORK/install.sh" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "the README's install failed"; }
chmod -R a+rX "$root"
[[ -x $saver && -e $root/etc/xdg/autostart/zellvane-idle.desktop ]] ||
  fail "the README's install left no saver or no autostart entry in $root"
echo "ok: installed as the README says, into $root"

# The README's steps run as the user, with the private root's programs.
user_steps() {  # NAME
  readme_steps "$1" | short_times >"$WORK/$1.sh"
  as_user env PATH="$root/usr/local/bin:/usr/bin:/bin" bash -e "$WORK/$1.sh" ||
    fail "the README's steps $1 failed: $(cat "$WORK/$1.sh")"
}

# Logging in: the desktop starts each autostart entry shown in it, a
# user's entry taking the place of the system's of the same name.
AUTOSTARTED=()
log_in() {
  local entry name exec words
  for entry in "$root"/etc/xdg/autostart/*.desktop; do
    name=${entry##*/}
    [[ -e $WORK/home/.config/autostart/$name ]] && entry=$WORK/home/.config/autostart/$name
    grep -qx 'Hidden=true' "$entry" && continue
    grep -q "^OnlyShowIn=.*\b$DESKTOP_NAME;" "$entry" || continue
    exec=$(sed -n 's/^Exec=//p' "$entry" | short_times)
    read -r -a words <<<"$exec"
    as_user exec env PATH="$root/usr/local/bin:/usr/bin:/bin" "${words[@]}" 2>>"$WORK/autostart.err" &
    AUTOSTARTED+=("$!")
    STARTED+=("$!")
  done
}
log_out() {
  local pid
  for pid in "${AUTOSTARTED[@]}"; do end_process "$pid"; done
  AUTOSTARTED=()
}

[[ $desktop == gnome ]] && user_steps gnome-on
case $desktop in
gnome) as_user gsettings set org.gnome.desktop.session idle-delay 5 || fail "gsettings failed" ;;
kde) printf '[AC][DPMSControl]\nidleTime=5\n' >"$WORK/home/.config/powermanagementprofilesrc" ;;
esac
log_in
((${#AUTOSTARTED[@]} == 1)) || fail "logging in started ${#AUTOSTARTED[@]} programs"
before=$(left)
wait_saver_shown 0 "$before" || fail "no saver showed after an idle period: $(cat "$WORK/autostart.err")"
echo "ok: after logging in, an idle period showed the saver"
before=$(entered)
press_key || fail "the key could not be pressed"
wait_desktop_back "$before" || fail "a key did not end the saver"
echo "ok: a key ended it"

user_steps desktop-off
log_out
log_in
((${#AUTOSTARTED[@]} == 0)) || fail "turned off, logging in still started ${#AUTOSTARTED[@]} programs"
before=$(left)
# Three idle periods of the short time, in which a saver would have come.
sleep 12
(($(left) == before)) || fail "turned off, a saver showed after an idle period"
echo "ok: turned off, the next session starts nothing and shows nothing"
