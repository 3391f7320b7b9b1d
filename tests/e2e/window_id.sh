#!/usr/bin/env bash
# The saver inside a screen saver host: a window made by a stand-in host
# (host_window.cpp) is drawn in, nothing outside it changes, no window of the
# saver's own appears, and SIGTERM (or the window going away) ends it with 0.
# The host's picture comes from the _SCREENSAVER_SCREENSHOT pixmap when the
# window names one, else from the window itself.
source "$(dirname "$0")/common.bash"
SIZE=320x240
WIDTH=320

HOST_PROGRAM=${E2E_HOST_WINDOW:?the build names the stand-in host in E2E_HOST_WINDOW}
[[ -x $HOST_PROGRAM ]] || fail "the stand-in host $HOST_PROGRAM was not built"

# The shell opens host.out in the child, after the fork: the last host's file
# is removed first, so that what is read here can only be this host's window
# id, and only a whole line counts.
start_host() {  # GEOMETRY [screenshot]: sets HOST (pid) and HOST_WINDOW (id)
  rm -f "$WORK/host.out"
  "$HOST_PROGRAM" "$@" >"$WORK/host.out" &
  HOST=$!
  STARTED+=("$HOST")
  local i
  for ((i = 0; i < 200; i++)); do
    read -r HOST_WINDOW 2>/dev/null <"$WORK/host.out" && [[ -n $HOST_WINDOW ]] && return 0
    has_exited "$HOST" && fail "the stand-in host ended"
    sleep 0.05
  done
  fail "the stand-in host made no window"
}

# Pixels of B against A, split by a rectangle: changed outside it; inside it
# changed, changed to something other than black, and left grey (128).
count_in_rect() {  # A B X Y W H
  paste -d' ' <(od -An -v -tu1 -w3 "$1") <(od -An -v -tu1 -w3 "$2") | awk -v w="$WIDTH" \
    -v rx="$3" -v ry="$4" -v rw="$5" -v rh="$6" '
    { x = (NR - 1) % w; y = int((NR - 1) / w)
      inside = x >= rx && x < rx + rw && y >= ry && y < ry + rh
      changed = $1 != $4 || $2 != $5 || $3 != $6
      if (!inside) { outside += changed; next }
      if (changed) { inner++; if ($4 || $5 || $6) other++ }
      if ($4 == 128 && $5 == 128 && $6 == 128) grey++ }
    END { printf "%d %d %d %d\n", outside, inner, other, grey }'
}

start_in_window() {  # LABEL ARGS...: the saver, started with ARGS
  local label=$1; shift
  rm -f "$WORK/saver.err"
  "$BIN/zellvane" "$@" 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  sleep 2
  has_exited "$SAVER" && fail "$label: the saver ended at start: $(cat "$WORK/saver.err")"
  saver_visible && fail "$label: the saver made a window of its own"
  return 0
}

expect_exit_zero() {  # LABEL HOW
  wait_exit "$SAVER" "$(now_ms)" 10000 || fail "$1: the saver did not end on $2"
  [[ $EXIT_CODE == 0 ]] || fail "$1: exit code $EXIT_CODE after $2"
}

start_xvfb "$SIZE"
paint_root "$SIZE"
write_profile "Flip Screen"
cp "$XDG_CONFIG_HOME/zellvane/CONTROL.INI" "$WORK/profile.before"

# -window-id, the window's own picture, Random Black Out from --mode: inside
# the window only blacked-out pixels, outside nothing.
start_host 160x120+40+60
read_screen "$WORK/before.rgb"
start_in_window "-window-id" -window-id "$HOST_WINDOW" --mode random-black-out
read_screen "$WORK/after.rgb"
read -r outside inner other _ < <(count_in_rect "$WORK/before.rgb" "$WORK/after.rgb" 40 60 160 120)
((outside == 0)) || fail "-window-id: $outside pixels outside the window changed"
((other == 0)) || fail "-window-id: $other pixels in the window are neither its own nor black"
((inner >= 500)) || fail "-window-id: only $inner pixels in the window were blacked out"
kill -TERM "$SAVER"
expect_exit_zero "-window-id" SIGTERM
cmp -s "$WORK/profile.before" "$XDG_CONFIG_HOME/zellvane/CONTROL.INI" || fail "--mode changed the profile"
echo "ok: -window-id: $inner pixels of the window blacked out, nothing outside; SIGTERM gave 0"
kill "$HOST"; wait "$HOST" 2>/dev/null

# XSCREENSAVER_WINDOW wins over -root; the picture is the host's pixmap, so no
# pixel of the grey window is left. The window going away ends the saver.
start_host 160x120+120+20 screenshot
read_screen "$WORK/before.rgb"
XSCREENSAVER_WINDOW=$HOST_WINDOW start_in_window "XSCREENSAVER_WINDOW" -root --mode random-black-out
read_screen "$WORK/after.rgb"
read -r outside inner other grey < <(count_in_rect "$WORK/before.rgb" "$WORK/after.rgb" 120 20 160 120)
((outside == 0)) || fail "XSCREENSAVER_WINDOW: $outside pixels outside the window changed"
((grey == 0)) || fail "XSCREENSAVER_WINDOW: $grey pixels still show the window, not the host's picture"
((other >= 160 * 120 / 2)) || fail "XSCREENSAVER_WINDOW: only $other pixels show the host's picture"
kill "$HOST"; wait "$HOST" 2>/dev/null
expect_exit_zero "XSCREENSAVER_WINDOW" "the window's end"
echo "ok: XSCREENSAVER_WINDOW: the host's picture shown ($other pixels), the end of the window gave 0"

# A window far larger than the screen: the saver works on what can be seen,
# not on 4 GB of pixels nobody sees.
start_host 32767x32767+0+0 desktop
XSCREENSAVER_WINDOW=$HOST_WINDOW start_in_window "a huge window" -root --mode random-black-out
resident=$(awk '/^VmRSS:/ { print $2 }' "/proc/$SAVER/status")
((resident < 100 * 1024)) || fail "a huge window: the saver holds $resident kB"
kill -TERM "$SAVER"
expect_exit_zero "a huge window" SIGTERM
kill "$HOST"; wait "$HOST" 2>/dev/null
echo "ok: a 32767x32767 window on a $SIZE screen: the saver held $resident kB and SIGTERM gave 0"

# -root alone: the desktop itself is drawn on, in the profile's mode.
write_profile "Random Black Out"
read_screen "$WORK/before.rgb"
start_in_window "-root" -root
read_screen "$WORK/after.rgb"
read -r changed other < <(count_changes "$WORK/before.rgb" "$WORK/after.rgb")
((other == 0)) || fail "-root: $other pixels are neither the desktop's nor black"
((changed >= 500)) || fail "-root: only $changed pixels blacked out"
kill -TERM "$SAVER"
expect_exit_zero "-root" SIGTERM
echo "ok: -root: $changed pixels of the desktop blacked out; SIGTERM gave 0"

# A window that is not there, or not an id at all.
"$BIN/zellvane" -window-id 0x1fffff0 2>"$WORK/err"
code=$?
((code == 0)) && grep -q "no window 0x1fffff0" "$WORK/err" || fail "missing window: exit $code, $(cat "$WORK/err")"
"$BIN/zellvane" -window-id nothing 2>"$WORK/err"
code=$?
((code == 2)) && grep -q "^zellvane: -window-id" "$WORK/err" || fail "bad id: exit $code, $(cat "$WORK/err")"
echo "ok: a missing window ends at once with 0, a bad id is refused with 2"
