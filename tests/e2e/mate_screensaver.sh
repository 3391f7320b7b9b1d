#!/usr/bin/env bash
# Under MATE's screen saver manager on Xvfb, with a private session bus, as
# a user of the tests' own: the installed desktop file puts Zellvane in the
# manager's list (the preferences preview it in a window of theirs), the
# manager runs it in its own full-screen window through XSCREENSAVER_WINDOW
# when it activates, and it ends when the manager deactivates and when the
# preferences close.
#
# The manager runs only programs in the screen saver hosts' folders, where
# the package links zellvane; the test puts its own in that folder's place
# in a mount namespace of its own, so nothing outside the test changes.
HACKS=/usr/libexec/xscreensaver
if [[ -z ${ZELLVANE_MOUNT_NAMESPACE:-} ]]; then
  for tool in mate-screensaver mate-screensaver-command mate-screensaver-preferences dbus-daemon gsettings unshare; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  [[ -d $HACKS ]] || { echo "skipped: there is no $HACKS"; exit 77; }
  [[ $(id -u) == 0 ]] && unshare --mount true 2>/dev/null ||
    { echo "skipped: the test needs root for a mount namespace of its own"; exit 77; }
  ZELLVANE_MOUNT_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/../test_user.bash"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)

# The folder the manager looks in holds zellvane as the package links it:
# here a script that notes each start (its PID, XSCREENSAVER_WINDOW and its
# words) and becomes the real saver. Its stderr stays the manager's: the
# manager takes the end of that pipe for the end of the saver.
mkdir -m 755 "$WORK/hacks" "$WORK/run" "$WORK/share" "$WORK/share/applications" \
  "$WORK/share/applications/screensavers"
cat >"$WORK/hacks/zellvane" <<SCRIPT
#!/bin/sh
echo "\$\$ \${XSCREENSAVER_WINDOW:-none} \$*" >>"$WORK/starts"
exec "$BIN/zellvane" "\$@"
SCRIPT
chmod 755 "$WORK/hacks/zellvane"
mount --bind "$WORK/hacks" "$HACKS" || { echo "skipped: cannot bind a folder over $HACKS"; exit 77; }
cp "$SOURCE/data/zellvane-screensaver.desktop" "$WORK/share/applications/screensavers/zellvane.desktop"
: >"$WORK/starts"
mkdir -p "$XDG_CONFIG_HOME"
chmod 700 "$WORK/run"
give_to_test_user "$WORK/run" "$WORK/starts" "$XDG_CONFIG_HOME" "$HOME"
"${AS_USER[@]}" test -x "$BIN/zellvane" ||
  { echo "skipped: $TEST_USER cannot run $BIN/zellvane (the build tree must be readable by all)"; exit 77; }

start_xvfb 640x480
write_profile "Random Black Out"
give_to_test_user "$XDG_CONFIG_HOME"

# A MATE session of the test user's: its own bus, its settings in a file. In
# the background, "as_user exec ..." leaves $! the command's own PID.
as_user() {
  local exec=
  [[ $1 == exec ]] && { exec=exec; shift; }
  $exec "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/run" XDG_RUNTIME_DIR="$WORK/run" \
    XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_DATA_DIRS="$WORK/share:/usr/share" XDG_CURRENT_DESKTOP=MATE \
    GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 DISPLAY="$DISPLAY" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/run/bus" "$@"
}
as_user exec dbus-daemon --session --nofork --address="unix:path=$WORK/run/bus" >"$WORK/bus.log" 2>&1 &
STARTED+=("$!")
for ((i = 0; i < 200; i++)); do
  [[ -S $WORK/run/bus ]] && break
  sleep 0.05
done
[[ -S $WORK/run/bus ]] || fail "the session bus did not start: $(cat "$WORK/bus.log")"
# Zellvane alone, and no lock.
as_user gsettings set org.mate.screensaver mode single
as_user gsettings set org.mate.screensaver themes "['screensavers-zellvane']"
as_user gsettings set org.mate.screensaver lock-enabled false

# The Nth start of zellvane, waited for: its PID, window and words.
start_of() {  # N
  local i
  for ((i = 0; i < 200; i++)); do
    (($(wc -l <"$WORK/starts") >= $1)) && { sed -n "$1p" "$WORK/starts"; return 0; }
    sleep 0.05
  done
  return 1
}

ended() {  # PID: waited for up to ten seconds
  local i
  for ((i = 0; i < 200; i++)); do
    has_exited "$1" && return 0
    sleep 0.05
  done
  return 1
}

# The manager first: the preferences ask it over the bus, which would
# otherwise start one of its own.
as_user exec mate-screensaver --no-daemon >"$WORK/manager.log" 2>&1 &
STARTED+=("$!")
for ((i = 0; i < 200; i++)); do
  as_user mate-screensaver-command --query >/dev/null 2>&1 && break
  sleep 0.05
done
# The preferences list the saver and preview it in their window.
as_user exec mate-screensaver-preferences >"$WORK/preferences.log" 2>&1 &
PREFERENCES=$!
STARTED+=("$PREFERENCES")
start_of 1 >/dev/null || fail "the preferences did not preview Zellvane: $(cat "$WORK/preferences.log")"
# The preview starts again as its window takes its place in the dialog;
# the last one runs on, in a window smaller than the screen.
sleep 2
read -r pid window words < <(tail -n 1 "$WORK/starts")
[[ $words == -root ]] || fail "the preview ran zellvane $words"
eval "$(xdotool getwindowgeometry --shell "$window")" || fail "the preview's window $window is not there"
((WIDTH < 640 && HEIGHT < 480)) || fail "the preview's window is ${WIDTH}x$HEIGHT, the whole screen"
has_exited "$pid" && fail "the preview ended at start: $(cat "$WORK/preferences.log")"
echo "ok: the preferences preview Zellvane in their window $window (${WIDTH}x$HEIGHT)"
previews=$(wc -l <"$WORK/starts")
kill "$PREFERENCES"
while read -r pid _; do
  ended "$pid" || fail "a preview ran on after the preferences closed"
done <"$WORK/starts"

# The manager runs it over the screen, and ends it.
as_user mate-screensaver-command --activate || fail "the manager did not take --activate: $(cat "$WORK/manager.log")"
read -r pid window words < <(start_of $((previews + 1))) || fail "the manager did not run Zellvane: $(cat "$WORK/manager.log")"
[[ $words == -root ]] || fail "the manager ran zellvane $words"
eval "$(xdotool getwindowgeometry --shell "$window")" || fail "the manager's window $window is not there"
((WIDTH == 640 && HEIGHT == 480)) || fail "the manager's window is ${WIDTH}x$HEIGHT"
sleep 1
has_exited "$pid" && fail "the saver ended under the manager: $(cat "$WORK/manager.log")"
echo "ok: the manager runs Zellvane in its ${WIDTH}x$HEIGHT window $window"

as_user mate-screensaver-command --deactivate >/dev/null 2>&1
ended "$pid" || fail "the saver ran on after the manager deactivated"
grep -q zellvane "$WORK/manager.log" && fail "the saver said: $(cat "$WORK/manager.log")"
echo "ok: the saver ended when the manager deactivated"
