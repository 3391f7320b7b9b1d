#!/usr/bin/env bash
# The README's swayidle recipe, with short timeouts: swayidle timeout 2
# 'zellvane /s' timeout 4 'swaylock -f'. The saver starts once the seat has
# been idle for the first timeout, the lock command runs at the second while
# the saver still shows, a key ends the saver, and the saver does not come
# straight back: it waits for a whole idle timeout again. The lock command is
# a stand-in that notes when it ran.
source "$(dirname "$0")/common.bash"
command -v swayidle >/dev/null || { echo "skipped: swayidle is not installed"; exit 77; }

SAVER_AFTER=2
LOCK_AFTER=4

# zellvane and swaylock as the recipe names them, found on the PATH: each
# notes its start in the events file; zellvane then becomes the real saver.
mkdir -m 755 "$WORK/path"
cat >"$WORK/path/zellvane" <<SCRIPT
#!/bin/sh
echo "saver \$(date +%s%3N) \$\$" >>"$WORK/events"
exec "$BIN/zellvane" "\$@" 2>>"$WORK/saver.err"
SCRIPT
cat >"$WORK/path/swaylock" <<SCRIPT
#!/bin/sh
echo "lock \$(date +%s%3N) \$*" >>"$WORK/events"
SCRIPT
chmod 755 "$WORK/path/zellvane" "$WORK/path/swaylock"
: >"$WORK/events"
: >"$WORK/saver.err"
[[ ${#AS_USER[@]} == 0 ]] || chown "$TEST_USER:" "$WORK/events" "$WORK/saver.err"

start_sway 640x480
write_profile "Random Black Out"

# The Nth line of the events file that starts with WORD, waited for: its
# time and what follows. Nothing but the two stand-ins writes the file.
event() {  # WORD N LIMIT_MS
  local start line
  start=$(now_ms)
  while :; do
    line=$(grep "^$1 " "$WORK/events" | sed -n "$2p")
    [[ -n $line ]] && { echo "${line#* }"; return 0; }
    (($(now_ms) - start > $3)) && return 1
    sleep 0.05
  done
}

started=$(now_ms)
as_user exec env PATH="$WORK/path:/usr/bin:/bin" swayidle timeout "$SAVER_AFTER" 'zellvane /s' \
  timeout "$LOCK_AFTER" 'swaylock -f' >"$WORK/swayidle.log" 2>&1 &
SWAYIDLE=$!
STARTED+=("$SWAYIDLE")

read -r saver_at saver_pid < <(event saver 1 20000) || fail "the saver did not start: $(cat "$WORK/swayidle.log")"
((saver_at - started >= SAVER_AFTER * 1000 - 100)) ||
  fail "the saver started $((saver_at - started)) ms after swayidle, before the ${SAVER_AFTER} s timeout"
echo "ok: the saver started $((saver_at - started)) ms after swayidle"

read -r lock_at lock_args < <(event lock 1 20000) || fail "the lock command did not run"
[[ $lock_args == -f ]] || fail "the lock command was given \"$lock_args\""
((lock_at - started >= LOCK_AFTER * 1000 - 100)) ||
  fail "the lock command ran $((lock_at - started)) ms after swayidle, before the ${LOCK_AFTER} s timeout"
has_exited "$saver_pid" && fail "the saver had ended when the lock command ran: $(cat "$WORK/saver.err")"
echo "ok: the lock command ran $((lock_at - started)) ms after swayidle, while the saver showed"

# A key ends the saver; swayidle starts the next one only after a whole
# idle timeout from that key.
key_at=$(now_ms)
as_user wtype -s 300 a
ends_within "$saver_pid" 10000 || fail "the saver did not end on a key"
[[ ! -s $WORK/saver.err ]] || fail "the saver said: $(cat "$WORK/saver.err")"
echo "ok: a key ended the saver in $(($(now_ms) - key_at)) ms"
read -r again_at _ < <(event saver 2 20000) || fail "the saver did not start again after the key and a timeout"
((again_at - key_at >= SAVER_AFTER * 1000)) ||
  fail "the saver came back $((again_at - key_at)) ms after the key, before the ${SAVER_AFTER} s timeout"
echo "ok: the saver came back only after the idle timeout, $((again_at - key_at)) ms after the key"
