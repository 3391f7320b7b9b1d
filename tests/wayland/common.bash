# Sourced by the Wayland tests: a private headless sway (pixman renderer, no
# input devices) run as an unprivileged user with a runtime folder of its
# own, a known picture as its background, the output read back with grim,
# and every process started here ended by its PID on the way out.
set -u
BIN=${1:?usage: $0 BIN_DIR}
for tool in sway swaybg grim wtype setpriv convert od awk; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/../processes.bash"
# sway refuses root.
source "$(dirname "${BASH_SOURCE[0]}")/../test_user.bash"
RUNTIME=$WORK/runtime
mkdir -m 0700 "$RUNTIME" "$WORK/config"
[[ ${#AS_USER[@]} == 0 ]] || chown "$TEST_USER:" "$RUNTIME" "$WORK/config"

# A clean environment: no X display, nothing of the caller's session. In the
# background, "as_user exec ..." leaves $! the command's own PID.
as_user() {
  local exec=
  [[ $1 == exec ]] && { exec=exec; shift; }
  $exec "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$RUNTIME" XDG_RUNTIME_DIR="$RUNTIME" \
    XDG_CONFIG_HOME="$WORK/config" ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} \
    ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} "$@"
}

as_user test -x "$BIN/zellvane" ||
  { echo "skipped: $TEST_USER cannot run $BIN/zellvane (the build tree must be readable by all)"; exit 77; }

# A picture with no black pixel whose red follows x and green follows y.
make_picture() {  # WxH FILE
  convert -size "$1" xc: -channel R -fx '0.1+0.8*i/w' -channel G -fx '0.1+0.8*j/h' -channel B -fx '0.5' \
    +channel "$2"
  chmod 644 "$2"
}

# In real pixels: at the scale of the output when it is not 1 (grim's own
# choice is the highest integer scale).
read_screen() {  # FILE.rgb
  as_user grim ${SCALE:+-s "$SCALE"} -t ppm - | convert ppm:- -depth 8 "rgb:$1"
}

colours() { od -An -v -tu1 -w3 "$1" | sort -u | wc -l; }

# The name of the socket sway writes once it takes clients, within ten
# seconds and while it runs.
sway_socket() {
  local i socket
  for ((i = 0; i < 200; i++)); do
    socket=$(find "$RUNTIME" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -1)
    [[ -n $socket ]] && { echo "$socket"; return 0; }
    kill -0 "$SWAY" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# sway writes its socket once it takes clients; the background shows once
# swaybg has drawn it: desktop.png, made here unless the test made it. The
# output is at SCALE when that is set; with SWAY_DEBUG set sway logs all it
# does into sway.log.
start_sway() {  # WxH
  [[ -e $WORK/desktop.png ]] || make_picture "$1" "$WORK/desktop.png"
  cat >"$WORK/sway.config" <<CONFIG
xwayland disable
output HEADLESS-1 mode $1 position 0 0 scale ${SCALE:-1} bg $WORK/desktop.png stretch
CONFIG
  chmod 644 "$WORK/sway.config"
  "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$RUNTIME" XDG_RUNTIME_DIR="$RUNTIME" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway ${SWAY_DEBUG:+-d} -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
  SWAY=$!
  STARTED+=("$SWAY")
  local i socket
  socket=$(sway_socket) || { cat "$WORK/sway.log"; echo "skipped: sway did not start"; exit 77; }
  export WAYLAND_DISPLAY=$socket
  SWAYSOCK=$(find "$RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1)
  export SWAYSOCK
  for ((i = 0; i < 200; i++)); do
    read_screen "$WORK/desktop.rgb" 2>/dev/null && (($(colours "$WORK/desktop.rgb") > 1000)) && return 0
    sleep 0.05
  done
  fail "the background picture did not show"
}

write_profile() {  # MODE
  mkdir -p "$WORK/config/zellvane"
  printf '[Screen Saver.Zellvane]\nMode=%s\nRandom=0\n' "$1" >"$WORK/config/zellvane/CONTROL.INI"
  [[ ${#AS_USER[@]} == 0 ]] || chown -R "$TEST_USER:" "$WORK/config/zellvane"
}


# Starts the saver (after the profile is written) and waits until its
# picture shows: until the output differs from what it showed before.
start_saver() {  # [zellvane options...]
  read_screen "$WORK/before.rgb"
  as_user exec "$BIN/zellvane" "$@" /s 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  local i changed
  for ((i = 0; i < 200; i++)); do
    has_exited "$SAVER" && fail "the saver ended at start: $(cat "$WORK/saver.err")"
    read_screen "$WORK/shown.rgb"
    read -r changed _ < <(count_changes "$WORK/before.rgb" "$WORK/shown.rgb")
    ((changed > 0)) && return 0
    sleep 0.05
  done
  fail "the saver's picture did not show"
}
