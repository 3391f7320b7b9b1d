# Sourced by the real-display tests: a private Xvfb, a known picture on its
# root window, the screen read back as RGB, and every process started here
# ended by its PID on the way out.
set -u
BIN=${1:?usage: $0 BIN_DIR}
for tool in Xvfb xdotool xwd convert display od awk; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

WORK=$(mktemp -d)
STARTED=()
export XDG_CONFIG_HOME=$WORK/config
export HOME=$WORK/home
mkdir -p "$HOME"

# A PID that was already waited for may since name another program's
# process: only those still children of this shell are ended.
is_our_child() {  # PID
  local stat ppid
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
  read -r _ ppid _ <<<"${stat##*) }"
  [[ $ppid == "$$" ]]
}
# The saver runs on our Xvfb, not on a Wayland session the tests run in.
unset WAYLAND_DISPLAY

cleanup() {
  local pid
  for pid in "${STARTED[@]}"; do is_our_child "$pid" && kill "$pid" 2>/dev/null; done
  for pid in "${STARTED[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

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

has_exited() {  # PID: gone, or a zombie waiting for us
  local _pid _comm state
  read -r _pid _comm state _ 2>/dev/null <"/proc/$1/stat" || return 0
  [[ $state == Z ]]
}

# Waits up to LIMIT ms; sets EXIT_CODE and ELAPSED (ms since START).
wait_exit() {  # PID START LIMIT
  while ! has_exited "$1"; do
    (($(now_ms) - $2 > $3)) && { ELAPSED=$(($(now_ms) - $2)); EXIT_CODE=running; return 1; }
    sleep 0.01
  done
  ELAPSED=$(($(now_ms) - $2))
  wait "$1"
  EXIT_CODE=$?
  return 0
}

# Pixels of B against A (two RGB files of one size): how many differ, and how
# many of those are not black.
count_changes() {  # A B
  paste -d' ' <(od -An -v -tu1 -w3 "$1") <(od -An -v -tu1 -w3 "$2") | awk '
    $1 != $4 || $2 != $5 || $3 != $6 { changed++; if ($4 || $5 || $6) other++ }
    END { printf "%d %d\n", changed, other }'
}
