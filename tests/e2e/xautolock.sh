#!/usr/bin/env bash
# The README's recipe for X without XScreenSaver: xautolock -time 1 -locker
# 'zellvane /s; i3lock -n'. The saver starts after the idle minute
# (xautolock's least) with the desktop as its picture, a key ends it, the
# locker takes over at once, and no saver comes while the locker runs:
# xautolock counts a new idle time only once the whole command has ended.
# i3lock is a stand-in that notes its start and waits.
source "$(dirname "$0")/common.bash"
command -v xautolock >/dev/null || { echo "skipped: xautolock is not installed"; exit 77; }

# zellvane and i3lock as the recipe names them, on the PATH: each notes its
# start; zellvane then becomes the real saver.
mkdir "$WORK/path"
cat >"$WORK/path/zellvane" <<SCRIPT
#!/bin/sh
echo "\$(date +%s%3N) \$\$" >>"$WORK/starts"
exec "$BIN/zellvane" "\$@" 2>>"$WORK/saver.err"
SCRIPT
cat >"$WORK/path/i3lock" <<SCRIPT
#!/bin/sh
echo "\$(date +%s%3N) \$\$ \$*" >>"$WORK/locks"
exec sleep 60
SCRIPT
chmod 755 "$WORK/path/zellvane" "$WORK/path/i3lock"
: >"$WORK/starts"
: >"$WORK/locks"
: >"$WORK/saver.err"

start_xvfb 640x480
paint_root 640x480
write_profile "Random Black Out"

started=$(now_ms)
PATH="$WORK/path:$PATH" xautolock -time 1 -locker 'zellvane /s; i3lock -n' >"$WORK/xautolock.log" 2>&1 &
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
ends_within "$saver_pid" 10000 || fail "the saver did not end on a key"
[[ ! -s $WORK/saver.err ]] || fail "the saver said: $(cat "$WORK/saver.err")"
echo "ok: a key ended the saver in $(($(now_ms) - key_at)) ms"

for ((i = 0; i < 200; i++)); do
  [[ -s $WORK/locks ]] && break
  sleep 0.05
done
read -r lock_at lock_pid lock_args <"$WORK/locks" || fail "the locker did not start after the saver ended"
[[ $lock_args == -n ]] || fail "the locker was given \"$lock_args\""
echo "ok: the locker started $((lock_at - key_at)) ms after the key"
sleep 10
(($(wc -l <"$WORK/starts") == 1)) || fail "a saver started while the locker ran: $(cat "$WORK/starts")"
echo "ok: no saver in the 10 s after the key, while the locker runs"
kill "$lock_pid"
