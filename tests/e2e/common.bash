# Sourced by the real-display tests: a private Xvfb, a known picture on its
# root window, the screen read back as RGB, and every process started here
# ended by its PID on the way out.
set -u
BIN=${1:?usage: $0 BIN_DIR}
for tool in Xvfb xdotool xwd convert display od awk; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/../processes.bash"
export XDG_CONFIG_HOME=$WORK/config
export HOME=$WORK/home
mkdir -p "$HOME"

# The saver runs on our Xvfb, not on a Wayland session the tests run in.
unset WAYLAND_DISPLAY

# Xvfb picks a free display itself and writes its number once it accepts clients.
start_xvfb() {  # WxH[xDEPTH] [Xvfb options...]; depth 24 unless given
  local size=$1; shift
  [[ $size == *x*x* ]] || size=${size}x24
  : >"$WORK/displayfd"
  Xvfb -displayfd 9 -screen 0 "$size" -noreset -nolisten tcp "$@" 9>"$WORK/displayfd" 2>"$WORK/xvfb.log" &
  XVFB=$!
  STARTED+=("$XVFB")
  local i
  for ((i = 0; i < 200; i++)); do
    if [[ -s "$WORK/displayfd" ]] && grep -q . "$WORK/displayfd"; then
      export DISPLAY=:$(tr -d '[:space:]' <"$WORK/displayfd")
      return 0
    fi
    kill -0 "$XVFB" 2>/dev/null || break
    sleep 0.05
  done
  cat "$WORK/xvfb.log"
  echo "skipped: Xvfb did not start"
  exit 77
}

# A picture with no black pixel whose red follows x and green follows y, so a
# swapped channel or a shifted pixel shows.
paint_root() {  # WxH
  convert -size "$1" xc: -channel R -fx '0.1+0.8*i/w' -channel G -fx '0.1+0.8*j/h' -channel B -fx '0.5' \
    +channel "$WORK/painted.png"
  display -window root "$WORK/painted.png" 2>/dev/null || true
  read_screen "$WORK/desktop.rgb"
  local colours
  colours=$(od -An -v -tu1 -w3 "$WORK/desktop.rgb" | sort -u | wc -l)
  ((colours > 1000)) || fail "the root window was not painted ($colours colours)"
}

read_screen() {  # FILE
  xwd -root -silent | convert xwd:- -depth 8 "rgb:$1"
}

write_profile() {  # MODE
  mkdir -p "$XDG_CONFIG_HOME/zellvane"
  printf '[Screen Saver.Zellvane]\nMode=%s\nRandom=0\n' "$1" >"$XDG_CONFIG_HOME/zellvane/CONTROL.INI"
}

window_of() {  # NAME: the visible window with exactly this title, waited for
  local i id
  for ((i = 0; i < 200; i++)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

saver_visible() { xdotool search --onlyvisible --classname '^zellvane$' >/dev/null 2>&1; }

# Starts the saver and waits until its window shows and it has settled. Its
# stderr file is opened in the child after the fork, so the last saver's is
# removed first: nothing read from it can be an earlier saver's.
start_saver() {
  rm -f "$WORK/saver.err"
  "$BIN/zellvane" /s 2>"$WORK/saver.err" &
  SAVER=$!
  STARTED+=("$SAVER")
  local i
  for ((i = 0; i < 200; i++)); do
    saver_visible && { sleep 0.5; return 0; }
    has_exited "$SAVER" && fail "the saver ended at start: $(cat "$WORK/saver.err")"
    sleep 0.05
  done
  fail "the saver window did not appear"
}

