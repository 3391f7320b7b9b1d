# Sourced by the Windows end-to-end tests: the real-display helpers, and
# Wine in a Wine prefix of the test's own, whose wineserver ends with it.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/common.bash"
WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[[ -x $WINE && -x $WINESERVER ]] || { echo "skipped: Wine is not installed"; exit 77; }
SCR=$BIN/zellvane.scr
export WINEPREFIX=$WORK/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

end_wine() {
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  cleanup
}
trap end_wine EXIT

# Makes the prefix (on the display, which must be running) and finds the
# profile's folder in it.
start_wine() {
  "$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log"; fail "wineboot failed"; }
  local appdata
  appdata=$("$WINE" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
  [[ $appdata == *:* ]] || fail "Wine gave no APPDATA folder ($appdata)"
  PROFILE_DIR=$("$WINE" winepath -u "$appdata\\Zellvane" 2>/dev/null | tr -d '\r')
  [[ -n $PROFILE_DIR ]] || fail "winepath gave no folder for $appdata"
  PROFILE=$PROFILE_DIR/CONTROL.INI
}

write_win_profile() {  # MODE
  mkdir -p "$PROFILE_DIR"
  printf '[Screen Saver.Zellvane]\r\nMode=%s\r\nRandom=0\r\n' "$1" >"$PROFILE"
}

window_shown() {  # NAME
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Starts "zellvane.scr WORDS..." and waits until a window named Zellvane shows.
start_scr() {  # WORDS...
  "$WINE" "$SCR" "$@" >"$WORK/scr.out" 2>&1 &
  SCR_PID=$!
  STARTED+=("$SCR_PID")
  local i
  for ((i = 0; i < 600; i++)); do
    SCR_WINDOW=$(window_shown Zellvane)
    [[ -n $SCR_WINDOW ]] && { sleep 0.5; return 0; }
    has_exited "$SCR_PID" && fail "zellvane.scr $* ended at start: $(cat "$WORK/scr.out")"
    sleep 0.05
  done
  fail "zellvane.scr $*: no window appeared"
}
