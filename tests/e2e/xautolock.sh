#!/usr/bin/env bash
# The README's recipe for X without XScreenSaver: xautolock -time 1 -locker
# 'zellvane /s; i3lock -n'. The saver, started as xautolock starts it (here
# at once, by -locknow, rather than after the idle minute that is
# xautolock's own business), shows the desktop as its picture, a key ends
# it, the locker takes over at once, and no saver comes while the locker
# runs: xautolock starts the command again only once it has ended.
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

# -locknow reaches the xautolock of this display once it has set up.
for ((i = 0; i < 200; i++)); do
  xautolock -locknow >/dev/null 2>&1
  for ((j = 0; j < 4; j++)); do
    [[ -s $WORK/starts ]] && break 2
    sleep 0.05
  done
done
read -r saver_at saver_pid <"$WORK/starts" || fail "xautolock did not start the saver within 40 s"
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
# Asked again while the locker runs, xautolock starts nothing: it answers
# -locknow at its next look (a second apart), so two of them have passed.
xautolock -locknow
sleep 2.5
(($(wc -l <"$WORK/starts") == 1)) || fail "a saver started while the locker ran: $(cat "$WORK/starts")"
echo "ok: no saver while the locker runs, asked for one"
kill "$lock_pid"
