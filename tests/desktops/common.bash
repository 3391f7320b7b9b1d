# Sourced by the desktop tests: a private session bus (and system bus), a
# headless GNOME Shell or KWin on them, run as an unprivileged user with a
# runtime folder and home of its own; a known picture shown fullscreen as
# the desktop, keys pressed and the screen read back through the helpers;
# every process started here ended by its PID on the way out.
set -u
BIN=$(cd "${1:?usage: $0 BIN_DIR}" && pwd)
# KWin knows a program by its absolute path.
HELPERS=$(cd "${DESKTOP_TESTS:-$BIN/../tests}" && pwd)
for helper in desktop_picture_window desktop_key desktop_screenshot; do
  [[ -x $HELPERS/$helper ]] || { echo "skipped: $helper was not built (plasma-wayland-protocols is missing)"; exit 77; }
done
for tool in dbus-daemon setpriv convert od awk; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/../processes.bash"
source "$(dirname "${BASH_SOURCE[0]}")/../test_user.bash"
SIZE=${DESKTOP_SIZE:-640x480}
WIDTH=${SIZE%x*} HEIGHT=${SIZE#*x}

RUNTIME=$WORK/runtime
mkdir -m 0700 "$RUNTIME" "$WORK/home"
give_to_test_user "$RUNTIME" "$WORK/home"
DESKTOP_ENV=()

# A clean environment: nothing of the caller's session. In the background,
# "as_user exec ..." leaves $! the command's own PID.
as_user() {
  local exec=
  [[ $1 == exec ]] && { exec=exec; shift; }
  $exec "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$RUNTIME" \
    XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" XDG_SESSION_TYPE=wayland \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" ${SYSTEM_BUS:+DBUS_SYSTEM_BUS_ADDRESS=$SYSTEM_BUS} \
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} "${DESKTOP_ENV[@]}" "$@"
}

as_user test -x "$BIN/zellvane" ||
  { echo "skipped: $TEST_USER cannot run $BIN/zellvane (the build tree must be readable by all)"; exit 77; }

# A hung process may not heed SIGTERM: after a while it is killed.
end_process() {  # PID
  local start
  start=$(now_ms)
  kill "$1" 2>/dev/null
  wait_exit "$1" "$start" 5000 && return 0
  kill -s KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# What the session started that is not ours to wait for: services the bus
# started, or a desktop shell that went on in a process of its own. They are
# known by this test's runtime folder in their environment, which no other
# process has.
session_strays() {
  local environ pid known
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    grep -qzx "XDG_RUNTIME_DIR=$RUNTIME" "$environ" 2>/dev/null || continue
    for known in "${STARTED[@]}"; do [[ $pid == "$known" ]] && continue 2; done
    echo "$pid"
  done
}
end_strays() {
  local pid
  for pid in $(session_strays); do kill -s KILL "$pid" 2>/dev/null; done
}
trap 'end_strays; cleanup' EXIT

# A bus is ready once the daemon has printed its address.
start_bus() {  # session|system-config-file NAME
  local kind=$1 name=$2 i
  : >"$WORK/$name.address"
  chmod 666 "$WORK/$name.address"
  if [[ $kind == session ]]; then
    as_user exec dbus-daemon --session --nofork --address="unix:path=$RUNTIME/bus" --print-address=3 \
      3>"$WORK/$name.address" 2>"$WORK/$name.log" &
  else
    as_user exec dbus-daemon --config-file="$kind" --nofork --print-address=3 3>"$WORK/$name.address" \
      2>"$WORK/$name.log" &
  fi
  STARTED+=("$!")
  for ((i = 0; i < 400; i++)); do
    [[ -s $WORK/$name.address ]] && return 0
    sleep 0.05
  done
  fail "the $name bus did not start: $(cat "$WORK/$name.log")"
}

# A system bus of our own, open to the test user: GNOME Shell asks it for
# accounts and permissions and starts without their answers.
start_system_bus() {
  cat >"$WORK/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$RUNTIME/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/> <allow own="*"/>
    <allow send_type="method_call"/> <allow send_type="signal"/>
    <allow send_type="method_return"/> <allow send_type="error"/>
    <allow receive_type="method_call"/> <allow receive_type="signal"/>
    <allow receive_type="method_return"/> <allow receive_type="error"/>
  </policy>
</busconfig>
CONF
  chmod 644 "$WORK/system.conf"
  start_bus "$WORK/system.conf" system
  SYSTEM_BUS=unix:path=$RUNTIME/system_bus
}

# A picture with no black pixel whose red follows x and green follows y.
make_picture() {  # FILE.rgb
  convert -size "$SIZE" xc: -channel R -fx '0.1+0.8*i/w' -channel G -fx '0.1+0.8*j/h' -channel B -fx '0.5' \
    +channel -depth 8 "rgb:$1"
  chmod 644 "$1"
}

# The desktop as shown, through the desktop's own interfaces: KWin's whole
# workspace, or each of GNOME's MONITORS (connectors) one after the other.
MONITORS=()
read_screen() {  # FILE.rgb
  as_user "$HELPERS/desktop_screenshot" "${MONITORS[@]}" >"$1" 2>>"$WORK/screenshot.err" && [[ -s $1 ]]
}

# Keys come from one helper that runs as long as the test: its virtual
# keyboard is made and warmed up once (not with "cold"). A line to it is a
# key or a move, and it answers once that is sent. Its devices go with it.
start_keys() {  # [cold]
  coproc KEYS { as_user exec "$HELPERS/desktop_key" "$DESKTOP_KIND" ${1:+"$1"} 2>>"$WORK/keys.err"; }
  STARTED+=("$KEYS_PID")
  local reply=
  read -r -t 30 -u "${KEYS[0]}" reply
  [[ $reply == ready ]] || fail "the key helper did not start: $(cat "$WORK/keys.err")"
}

stop_keys() {
  local pid=$KEYS_PID
  exec {KEYS[1]}>&-
  wait "$pid"
}

press_key() {
  local reply=
  echo key >&"${KEYS[1]}" && read -r -t 30 -u "${KEYS[0]}" reply && [[ $reply == sent ]]
}

move_pointer() {  # DX DY
  local reply=
  echo "move $1 $2" >&"${KEYS[1]}" && read -r -t 30 -u "${KEYS[0]}" reply && [[ $reply == sent ]] ||
    fail "the pointer could not be moved by $1,$2"
}

# KWin gives screenshots only to programs whose desktop file claims its
# interface and names their exact path; one file a path, as two builds
# (a benchmark's) share the program's name.
claim_screenshots() {  # PROGRAM...
  local apps=$WORK/home/.local/share/applications program
  mkdir -p "$apps"
  for program in "$@"; do
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nNoDisplay=true\nX-KDE-DBUS-Restricted-Interfaces=%s\n' \
      "${program##*/}" "$program" org.kde.KWin.ScreenShot2 >"$apps/$(tr / - <<<"${program#/}").desktop"
  done
  give_to_test_user "$WORK/home/.local"
}

gnome_answers() {
  as_user gdbus call --session --timeout 5 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell Mode >/dev/null 2>&1
}

permission() {  # METHOD ARGS...: on the permission store's screenshot table
  as_user gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method "org.freedesktop.impl.portal.PermissionStore.$1" "${@:2}" >/dev/null ||
    fail "the permission store refused $1"
}

# PipeWire with its session manager, as GNOME's session has them: the
# screen cast's frames come through it.
start_pipewire() {
  local i
  as_user exec pipewire >"$WORK/pipewire.log" 2>&1 &
  STARTED+=("$!")
  for ((i = 0; i < 200; i++)); do
    [[ -S $RUNTIME/pipewire-0 ]] && break
    sleep 0.05
  done
  [[ -S $RUNTIME/pipewire-0 ]] || fail "PipeWire did not open its socket: $(tail -n 5 "$WORK/pipewire.log")"
  as_user exec wireplumber >"$WORK/wireplumber.log" 2>&1 &
  STARTED+=("$!")
}

# Headless GNOME Shell on private buses, its pid in DESKTOP_PID, with
# monitors of SIZE (DESKTOP_MONITORS of them, 1 unless set). Screenshots
# are not allowed: the saver's picture asks no one. From a fresh home it
# now and then hangs at start: it is ready once it says it started and
# answers on the bus, else it is ended and started again.
start_gnome_desktop() {
  local program attempt i shell monitors=()
  for program in gnome-shell gsettings gdbus pipewire wireplumber /usr/libexec/xdg-desktop-portal \
    /usr/libexec/xdg-desktop-portal-gnome; do
    command -v "$program" >/dev/null || { echo "skipped: $program is not installed"; exit 77; }
  done
  DESKTOP_KIND=gnome
  DESKTOP_ENV=(XDG_CURRENT_DESKTOP=GNOME)
  MONITORS=()
  for ((i = 0; i < ${DESKTOP_MONITORS:-1}; i++)); do
    monitors+=(--virtual-monitor "$SIZE")
    MONITORS+=("Meta-$i")
  done
  start_system_bus
  start_bus session session
  start_pipewire
  # Banners would draw over the saver's window.
  as_user gsettings set org.gnome.desktop.notifications show-banners false || fail "gsettings failed"
  for ((attempt = 1; attempt <= 4; attempt++)); do
    as_user exec gnome-shell --headless --wayland --no-x11 "${monitors[@]}" >"$WORK/shell.log" 2>&1 &
    shell=$!
    STARTED+=("$shell")
    for ((i = 0; i < 600; i++)); do
      has_exited "$shell" && break
      grep -q "GNOME Shell started" "$WORK/shell.log" && gnome_answers && break
      sleep 0.1
    done
    if ! has_exited "$shell" && gnome_answers; then
      DESKTOP_PID=$shell
      export WAYLAND_DISPLAY=wayland-0
      # It opens the overview at start, which a new window would not cover.
      as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null ||
        fail "the overview could not be closed"
      start_keys
      return 0
    fi
    echo "GNOME Shell did not get ready (attempt $attempt); starting it again"
    end_process "$shell"
    end_strays
  done
  tail -n 20 "$WORK/shell.log"
  fail "GNOME Shell did not get ready in $((attempt - 1)) attempts"
}

# Headless KWin on a private session bus, its pid in DESKTOP_PID. The
# installed binary carries a file capability that a container may refuse
# to run; a copy carries none. It takes fake input from every client here.
start_kwin_desktop() {
  local i kwin
  command -v kwin_wayland >/dev/null || { echo "skipped: kwin_wayland is not installed"; exit 77; }
  DESKTOP_KIND=kwin
  DESKTOP_ENV=(XDG_CURRENT_DESKTOP=KDE)
  start_bus session session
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
  DESKTOP_PID=$kwin
  claim_screenshots "$BIN/zellvane" "$HELPERS/desktop_screenshot"
  start_keys
}

# The known picture, fullscreen; the desktop is ready once it shows it and
# its window has the focus. The window notes on FOCUS_LOG each time it gets
# or loses the keyboard or the active state; a count that grows is all the
# tests look at.
show_desktop() {
  start_picture_window
  local i
  for ((i = 0; i < 200; i++)); do
    (($(entered) > 0)) && read_screen "$WORK/shown.rgb" && cmp -s "$WORK/desktop.rgb" "$WORK/shown.rgb" && return 0
    sleep 0.2
  done
  [[ -s $WORK/shown.rgb ]] || fail "no screenshot of the desktop: $(tail -n 3 "$WORK/screenshot.err")"
  fail "the desktop does not show the known picture with the focus (entered $(entered) times, differing:" \
    "$(count_changes "$WORK/desktop.rgb" "$WORK/shown.rgb"))"
}

start_picture_window() {
  make_picture "$WORK/desktop.rgb"
  FOCUS_LOG=$WORK/focus.log
  as_user exec "$HELPERS/desktop_picture_window" "$WORK/desktop.rgb" "$WIDTH" "$HEIGHT" >"$FOCUS_LOG" \
    2>"$WORK/window.err" &
  PICTURE_PID=$!
  STARTED+=("$PICTURE_PID")
}

# Where the known picture cannot fill the screen pixel for pixel (outputs
# of other scales), the desktop is whatever the screen shows once it is
# still: the picture window, the desktop's own background, panels. It goes
# to desktop.rgb, which the saver's picture is then held to.
show_still_desktop() {
  [[ -n ${PICTURE_PID:-} ]] || start_picture_window
  local i
  for ((i = 0; i < 100; i++)); do
    (($(entered) > 0)) && break
    sleep 0.1
  done
  (($(entered) > 0)) || fail "the picture window did not get the focus: $(cat "$WORK/window.err")"
  read_screen "$WORK/desktop.rgb" || fail "no screenshot of the desktop: $(tail -n 3 "$WORK/screenshot.err")"
  for ((i = 0; i < 50; i++)); do
    sleep 0.3
    read_screen "$WORK/still.rgb" || fail "no screenshot of the desktop: $(tail -n 3 "$WORK/screenshot.err")"
    cmp -s "$WORK/desktop.rgb" "$WORK/still.rgb" && return 0
    mv "$WORK/still.rgb" "$WORK/desktop.rgb"
  done
  fail "the desktop did not come to rest"
}

# The saver's picture is the desktop's on every output, pixel for pixel:
# Random Black Out only adds black to it; BLACK counts what it turned. The
# saver runs on.
check_only_black() {  # WHAT
  local other
  write_profile "Random Black Out"
  start_saver
  sleep 2
  read_screen "$WORK/later.rgb" || fail "$1: no screenshot while the saver runs"
  read -r BLACK other < <(count_changes "$WORK/desktop.rgb" "$WORK/later.rgb")
  ((BLACK > 100)) || fail "$1: only $BLACK pixels turned black in two seconds"
  ((other == 0)) || fail "$1: $other pixels differ from the desktop other than by turning black"
  echo "ok: $1: the saver shows the desktop pixel for pixel; $BLACK pixels turned black, no other change"
}

# That, and a key ends it and the desktop shows again.
check_picture_kept() {  # WHAT
  check_only_black "$1"
  end_with_key "$1"
  wait_desktop_back "$ENTERED_BEFORE" || fail "$1: the desktop does not show again after the saver ended"
}

entered() { grep -c -E '^(enter|activated)$' "$FOCUS_LOG"; }
left() { grep -c -E '^(leave|deactivated)$' "$FOCUS_LOG"; }

write_profile() {  # MODE
  mkdir -p "$WORK/home/.config/zellvane"
  printf '[Screen Saver.Zellvane]\nMode=%s\nRandom=0\n' "$1" >"$WORK/home/.config/zellvane/CONTROL.INI"
  give_to_test_user "$WORK/home/.config"
}

# Waits until a saver covers the desktop (whose window then loses the
# focus): by then it has its picture, so the screenshots taken here no
# longer race its own; then until its first pixels have changed.
wait_saver_shown() {  # PID (0: any) LEFT_BEFORE
  local i changed
  for ((i = 0; i < 600; i++)); do
    [[ $1 != 0 ]] && has_exited "$1" && fail "the saver ended at start: $(cat "$WORK/saver.err")"
    (($(left) > $2)) && break
    sleep 0.05
  done
  (($(left) > $2)) || return 1
  for ((i = 0; i < 100; i++)); do
    read_screen "$WORK/during.rgb" && read -r changed _ < <(count_changes "$WORK/desktop.rgb" "$WORK/during.rgb") &&
      ((changed > 0)) && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the desktop has the focus again and shows its picture.
wait_desktop_back() {  # ENTERED_BEFORE
  local i
  for ((i = 0; i < 600; i++)); do
    (($(entered) > $1)) && break
    sleep 0.05
  done
  for ((i = 0; i < 100; i++)); do
    read_screen "$WORK/after.rgb" && cmp -s "$WORK/desktop.rgb" "$WORK/after.rgb" && return 0
    sleep 0.1
  done
  return 1
}

start_saver() {  # [zellvane options...]
  local before
  before=$(left)
  as_user exec "$BIN/zellvane" "$@" /s 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  wait_saver_shown "$SAVER" "$before" || fail "the saver's picture did not show"
}

# A key ends the saver with 0, saying nothing.
end_with_key() {  # WHAT
  local start
  ENTERED_BEFORE=$(entered)
  start=$(now_ms)
  press_key || fail "$1: the key could not be pressed"
  wait_exit "$SAVER" "$start" 10000 || fail "$1: the saver did not end on a key"
  [[ $EXIT_CODE == 0 ]] || fail "$1: exit code $EXIT_CODE"
  [[ ! -s "$WORK/saver.err" ]] || fail "$1: the saver said: $(cat "$WORK/saver.err")"
}

# What every desktop must do: the picture is the desktop's, pixel for
# pixel, and Random Black Out only adds black, also past a stall of the
# desktop; a second saver exits at once with 0 while the first runs on; a
# key ends it with 0 and the desktop shows again.
check_saver() {
  check_only_black "Random Black Out"

  # The desktop stalls for longer than the saver waits for the buffer it
  # shows: the saver goes on in the buffer it has back, and still shows
  # only the desktop's pixels and black.
  local after other
  kill -s STOP "$DESKTOP_PID"
  sleep 1.5
  kill -s CONT "$DESKTOP_PID"
  sleep 1
  read_screen "$WORK/stalled.rgb" || fail "no screenshot after the desktop stalled"
  read -r after other < <(count_changes "$WORK/desktop.rgb" "$WORK/stalled.rgb")
  ((after > BLACK)) || fail "after the desktop stalled, $after pixels are black, against $BLACK before"
  ((after < WIDTH * HEIGHT / 2)) || fail "after the desktop stalled, $after pixels are black: the picture was lost"
  ((other == 0)) || fail "after the desktop stalled, $other pixels differ from the desktop other than by turning black"
  echo "ok: the saver went on past a stall of the desktop; $after pixels turned black, no other change"

  local start code took
  start=$(now_ms)
  as_user "$BIN/zellvane" /s 2>"$WORK/second.err"
  code=$?
  took=$(($(now_ms) - start))
  [[ $code == 0 ]] || fail "the second saver exited with $code"
  [[ $(cat "$WORK/second.err") == "zellvane: another saver is already running; this one ends" ]] ||
    fail "the second saver said: $(cat "$WORK/second.err")"
  has_exited "$SAVER" && fail "the first saver ended when the second started"
  echo "ok: a second saver exited with 0 in $took ms; the first runs on"

  end_with_key "Random Black Out"
  echo "ok: a key ended it with 0 in $ELAPSED ms"
  wait_desktop_back "$ENTERED_BEFORE" || fail "the desktop does not show again after the saver ended"
  echo "ok: the desktop shows again"
}

# The saver appears under a pointer at rest: its first move ends the saver
# once it takes the pointer more than three pixels (|dx|+|dy|) from where
# it was, and not before.
check_first_move() {
  local start
  write_profile "Random Black Out"
  start_saver
  move_pointer 2 1
  sleep 0.5
  has_exited "$SAVER" && fail "a first move of three pixels ended the saver"
  ENTERED_BEFORE=$(entered)
  start=$(now_ms)
  move_pointer 2 0
  wait_exit "$SAVER" "$start" 3000 || fail "a move to five pixels away after a first of three did not end the saver"
  [[ $EXIT_CODE == 0 ]] || fail "a move ended the saver with exit code $EXIT_CODE"
  wait_desktop_back "$ENTERED_BEFORE" || fail "the desktop does not show again after a move ended the saver"
  echo "ok: a first move of three pixels kept the saver; one to five pixels away ended it in $ELAPSED ms"

  start_saver
  ENTERED_BEFORE=$(entered)
  start=$(now_ms)
  move_pointer -50 0
  wait_exit "$SAVER" "$start" 3000 || fail "the first move, by 50 pixels, did not end the saver"
  [[ $EXIT_CODE == 0 ]] || fail "the first move ended the saver with exit code $EXIT_CODE"
  wait_desktop_back "$ENTERED_BEFORE" || fail "the desktop does not show again after the first move ended the saver"
  echo "ok: the first move, by 50 pixels, ended the saver in $ELAPSED ms"
}

# Every mode the program lists starts, changes the picture and ends on a key.
check_modes() {
  local modes mode changed
  mapfile -t modes < <("$BIN/zellvane" --list-modes)
  ((${#modes[@]} > 0)) || fail "--list-modes gave no modes"
  for mode in "${modes[@]}"; do
    start_saver --mode "$mode"
    read -r changed _ < <(count_changes "$WORK/desktop.rgb" "$WORK/during.rgb")
    end_with_key "$mode"
    wait_desktop_back "$ENTERED_BEFORE" || fail "$mode: the desktop does not show again after the saver ended"
    echo "ok: $mode changed $changed pixels, then a key ended it with 0"
  done
}

# zellvane-idle starts the saver after its time without input, not again
# at once after a key ended it, again after a new idle period, and ends
# with its saver on SIGTERM, with 0.
check_idle() {
  local idle start before
  write_profile "Random Black Out"
  before=$(left)
  as_user exec "$BIN/zellvane-idle" 3 2>"$WORK/idle.err" &
  idle=$!
  STARTED+=("$idle")
  start=$(now_ms)
  wait_saver_shown 0 "$before" || fail "zellvane-idle did not start the saver: $(cat "$WORK/idle.err")"
  (($(now_ms) - start >= 2500)) || fail "zellvane-idle started the saver after only $(($(now_ms) - start)) ms"
  echo "ok: zellvane-idle started the saver after $(($(now_ms) - start)) ms without input"
  before=$(entered)
  press_key || fail "the key could not be pressed"
  wait_desktop_back "$before" || fail "the saver zellvane-idle started did not end on a key"
  before=$(left)
  start=$(now_ms)
  sleep 1.5
  (($(left) == before)) || fail "the saver came back at once after a key ended it"
  wait_saver_shown 0 "$before" || fail "zellvane-idle did not start the saver again after a new idle period"
  echo "ok: not back at once after a key; back after $(($(now_ms) - start)) ms of a new idle period"
  before=$(entered)
  start=$(now_ms)
  kill -s TERM "$idle"
  wait_exit "$idle" "$start" 10000 || fail "SIGTERM did not end zellvane-idle"
  [[ $EXIT_CODE == 0 ]] || fail "zellvane-idle: exit code $EXIT_CODE: $(cat "$WORK/idle.err")"
  wait_desktop_back "$before" || fail "the saver stayed after zellvane-idle ended"
  echo "ok: SIGTERM ended zellvane-idle and its saver with 0"
}

# The saver, PROGRAM /s with any VAR=VALUE before it, exits with 0 within
# LIMIT ms, its one line holding TEXT, leaving no screenshot file.
gives_up() {  # WHAT TEXT LIMIT_MS [VAR=VALUE...] PROGRAM
  local start saver
  start=$(now_ms)
  as_user exec "${@:4}" /s 2>"$WORK/gave_up.err" &
  saver=$!
  STARTED+=("$saver")
  wait_exit "$saver" "$start" "$3" || fail "$1: the saver ran on for $3 ms: $(cat "$WORK/gave_up.err")"
  [[ $EXIT_CODE == 0 ]] || fail "$1: exit code $EXIT_CODE"
  [[ $(wc -l <"$WORK/gave_up.err") == 1 ]] && grep -qF "$2" "$WORK/gave_up.err" ||
    fail "$1: the saver said: $(cat "$WORK/gave_up.err")"
  find "$WORK/home" -name '*.png' | grep -q . && fail "$1: a screenshot was left: $(find "$WORK/home" -name '*.png')"
  echo "ok: $1: the saver exited with 0 after $ELAPSED ms, saying: $(cat "$WORK/gave_up.err")"
}
