#!/usr/bin/env bash
# The README's sway steps as written, with idle times of 2 and 4 s in place
# of 300 and 600: installed into a private root, turned on in the user's
# sway configuration, an idle period after logging in shows the installed
# saver, a key ends it; turned off, the next session's idle period shows
# nothing. swaylock is a stand-in that locks nothing.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/../readme_steps.bash"
command -v swayidle >/dev/null || { echo "skipped: swayidle is not installed"; exit 77; }

root=$WORK/root
readme_steps install | install_steps "$(cd "$BIN/.." && pwd)" "$root" >"$WORK/install.sh"
bash -e "$WORK/install.sh" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "the README's install failed"; }
saver=$root/usr/local/bin/zellvane
[[ -x $saver ]] || fail "the README's install left no $saver"
chmod -R a+rX "$root"
echo "ok: installed as the README says, into $root"

# The user's own home and sway configuration, with a known picture and a
# saver that leaves black where it shows.
home=$WORK/home
mkdir -p "$home/.config/sway" "$home/.config/zellvane" "$WORK/stubs"
make_picture 640x480 "$WORK/desktop.png"
printf 'xwayland disable\noutput HEADLESS-1 mode 640x480 bg %s stretch\n' "$WORK/desktop.png" >"$home/.config/sway/config"
printf '[Screen Saver.Zellvane]\nMode=Random Black Out\nRandom=0\n' >"$home/.config/zellvane/CONTROL.INI"
printf '#!/bin/sh\nexit 0\n' >"$WORK/stubs/swaylock"
chmod 755 "$WORK/stubs/swaylock"
give_to_test_user "$home"

# In the background, "as_home exec ..." leaves $! the command's own PID.
as_home() {
  local exec=
  [[ $1 == exec ]] && { exec=exec; shift; }
  $exec "${AS_USER[@]}" env -i PATH="$WORK/stubs:$root/usr/local/bin:/usr/bin:/bin" HOME="$home" \
    XDG_RUNTIME_DIR="$RUNTIME" ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} "$@"
}

# Logging in: sway reads the user's configuration and runs its exec lines.
log_in() {
  unset WAYLAND_DISPLAY
  as_home exec WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway >"$WORK/sway.log" 2>&1 &
  SWAY=$!
  STARTED+=("$SWAY")
  local socket
  socket=$(sway_socket) || { cat "$WORK/sway.log"; fail "sway did not start"; }
  export WAYLAND_DISPLAY=$socket
}
log_out() {
  kill "$SWAY"
  wait "$SWAY"
  rm -f "$RUNTIME"/wayland-* "$RUNTIME"/sway-ipc.*
}
# The installed saver's process, once one runs.
saver_pid() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [[ $(readlink "$exe" 2>/dev/null) == "$saver" ]] && { exe=${exe#/proc/}; echo "${exe%/exe}"; return 0; }
  done
  return 1
}
black_pixels() {
  as_home grim -t ppm - | convert ppm:- -depth 8 rgb:- | od -An -v -tu1 -w3 | grep -c '^ *0 *0 *0$'
}

readme_steps sway-on | short_times >"$WORK/on.sh"
as_home bash -e "$WORK/on.sh" || fail "the README's steps to turn it on failed: $(cat "$WORK/on.sh")"
log_in
start=$(now_ms)
until pid=$(saver_pid) && (($(black_pixels) > 0)); do
  (($(now_ms) - start > 40000)) && fail "no saver showed after an idle period: $(cat "$WORK/sway.log")"
  sleep 0.2
done
echo "ok: after logging in, an idle period showed the installed saver ($(($(now_ms) - start)) ms)"
as_home wtype -s 300 a
ends_within "$pid" 10000 || fail "a key did not end the saver"
echo "ok: a key ended it"

readme_steps sway-off | short_times >"$WORK/off.sh"
as_home bash -e "$WORK/off.sh" || fail "the README's steps to turn it off failed: $(cat "$WORK/off.sh")"
! grep -q zellvane "$home/.config/sway/config" || fail "turned off, the configuration still names zellvane"
log_out
log_in
# Three idle periods of the short time, in which a saver would have come.
sleep 6
pid=$(saver_pid) && fail "turned off, a saver ran after an idle period (PID $pid)"
(($(black_pixels) == 0)) || fail "turned off, the screen showed a saver's black"
echo "ok: turned off, the next session's idle periods show nothing"
