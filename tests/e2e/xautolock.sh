#!/usr/bin/env bash
# The README's recipe for X without XScreenSaver: xautolock -time 1 -locker
# 'zellvane /s'. The saver starts after the idle minute (xautolock's least)
# with the desktop as its picture, a key ends it, and it does not come
# straight back: xautolock counts a new idle time from the saver's end.
source "$(dirname "$0")/common.bash"
command -v xautolock >/dev/null || { echo "skipped: xautolock is not installed"; exit 77; }

# zellvane as the recipe names it, on the PATH: it notes its start, then
# becomes the real saver.
mkdir "$WORK/path"
cat >"$WORK/path/zellvane" <<SCRIPT
#!/bin/sh
echo "\$(date +%s%3N) \$\$" >>"$WORK/starts"
exec "$BIN/zellvane" "\$@" 2>>"$WORK/saver.err"
SCRIPT
chmod 755 "$WORK/path/zellvane"
: >"$WORK/starts"
: >"$WORK/saver.err"

start_xvfb 640x480
paint_root 640x480
write_profile "Random Black Out"

started=$(now_ms)
PATH="$WORK/path:$PATH" xautolock -time 1 -locker 'zellvane /s' >"$WORK/xautolock.log" 2>&1 &
STARTED+=("$!")

for ((i = 0; i < 1800; i++)); do
  [[ -s $WORK/starts ]] && break
  sleep 0.05
done
read -r saver_at saver_pid <"$WORK/starts" || fail "the saver did not start within 90 s"
# xautolock may count idle time from the server's start, a moment before its own.
((saver_at - started >= 55000)) || fail "the saver started $((saver_at - started)) ms after xautolock, before the minute"
for ((i = 0; i < 200; i++)); do
  saver_visible && break
  sleep 0.05
done
saver_visible || fail "the saver's window did not show: $(cat "$WORK/saver.err")"
sleep 0.5
read_screen "$WORK/shown.rgb"
read -r changed _ < <(count_changes "$WORK/desktop.rgb" "$WORK/shown.rgb")
((changed < 640 * 480 / 10)) || fail "the saver does not show the desktop: $changed pixels differ"
echo "ok: the saver started $((saver_at - started)) ms after xautolock, showing the desktop"

key_at=$(now_ms)
xdotool key a
for ((i = 0; i < 200; i++)); do
  has_exited "$saver_pid" && break
  sleep 0.05
done
has_exited "$saver_pid" || fail "the saver did not end on a key"
[[ ! -s $WORK/saver.err ]] || fail "the saver said: $(cat "$WORK/saver.err")"
echo "ok: a key ended the saver in $(($(now_ms) - key_at)) ms"

sleep 10
(($(wc -l <"$WORK/starts") == 1)) || fail "the saver came back within 10 s of the key: $(cat "$WORK/starts")"
echo "ok: no saver in the 10 s after the key"
