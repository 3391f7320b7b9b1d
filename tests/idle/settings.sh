#!/usr/bin/env bash
# zellvane-idle's time against the desktop's own timers (GNOME's
# idle-delay through gsettings, KDE Plasma's configuration files, broken
# ones included), the line that says what it chose, and turning it on and
# off for one user with an autostart entry of their own. No session here:
# after its first line, zellvane-idle finds no idle signal and ends.
set -u
BIN=${1:?usage: $0 BIN_DIR}
source "$(dirname "$0")/../processes.bash"
mkdir -p "$WORK/home" "$WORK/config" "$WORK/xdg/autostart" "$WORK/nopath"

idle() {  # DESKTOP ARGUMENT...: zellvane-idle's output in out, its code in CODE
  local desktop=$1
  shift
  timeout 10 env -i PATH="${IDLE_PATH:-/usr/bin:/bin}" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" \
    XDG_CONFIG_DIRS="$WORK/xdg" GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP="$desktop" \
    "$BIN/zellvane-idle" "$@" >"$WORK/out" 2>&1
  CODE=$?
}
gsettings_idle_delay() {
  env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" GSETTINGS_BACKEND=keyfile \
    gsettings set org.gnome.desktop.session idle-delay "$1"
}
first_line() { head -1 "$WORK/out"; }

# The time it starts the saver after, and its first line: DESKTOP, what is
# set, the seconds given (- for none), and the line expected (a prefix).
check_choice() {  # DESKTOP SETUP SECONDS EXPECTED
  local args=()
  [[ $3 != - ]] && args=("$3")
  rm -f "$WORK/config/kscreenlockerrc" "$WORK/config/powermanagementprofilesrc"
  eval "$2"
  idle "$1" "${args[@]}"
  [[ $CODE != 124 ]] || fail "$1, $2: zellvane-idle hung"
  [[ $(first_line) == "zellvane-idle: $4"* ]] || fail "$1, $2, $3: said \"$(first_line)\", not \"$4\""
}

kde_locker() { printf '[Daemon]\n%s\n' "$@" >"$WORK/config/kscreenlockerrc"; }
kde_power() { printf '%s\n' "$@" >"$WORK/config/powermanagementprofilesrc"; }
junk() { head -c 100000 /dev/urandom >"$WORK/config/$1"; }
fifo() { mkfifo "$WORK/config/$1"; }

CHOICES=(
  "KDE|:|-|the saver starts after 240 s without input, before KDE Plasma locks the screen at 300 s"
  "KDE|kde_locker Timeout=15; kde_power '[AC][DPMSControl]' idleTime=1200|-|the saver starts after 600 s without input, before KDE Plasma locks the screen at 900 s"
  "KDE|kde_locker Autolock=false; kde_power '[AC][DimDisplay]' idleTime=30000 '[AC][DPMSControl]' idleTime=120|-|the saver starts after 96 s without input, before KDE Plasma turns the screen off at 120 s"
  "KDE|kde_locker Timeout=10; kde_power '[AC][DimDisplay]' idleTime=300000|-|the saver starts after 480 s without input, before KDE Plasma locks the screen at 600 s"
  "KDE|kde_locker Timeout=abc; kde_power '[Battery][DPMSControl]' idleTime=60 '[AC][DPMSControl]' idleTime=-5|-|the saver starts after 240 s without input, before KDE Plasma locks the screen at 300 s"
  "KDE|junk kscreenlockerrc; fifo powermanagementprofilesrc|-|the saver starts after 240 s without input, before KDE Plasma locks the screen at 300 s"
  "KDE|kde_locker Timeout=2|200|KDE Plasma locks the screen after 120 s, before the saver's 200 s: the saver will not be seen"
  "KDE|kde_locker Timeout=5|200|the session offers no idle signal"
  "sway|:|-|the saver starts after 600 s without input"
  "sway|:|900|the session offers no idle signal"
)
if command -v gsettings >/dev/null && gsettings_idle_delay 300 2>/dev/null; then
  CHOICES+=(
    "GNOME|:|-|the saver starts after 240 s without input, before GNOME blanks the screen at 300 s"
    "ubuntu:GNOME|gsettings_idle_delay 60|-|the saver starts after 48 s without input, before GNOME blanks the screen at 60 s"
    "GNOME|gsettings_idle_delay 0|-|the saver starts after 600 s without input"
    "GNOME|gsettings_idle_delay 120; IDLE_PATH=$WORK/nopath|-|the saver starts after 240 s without input, before GNOME blanks the screen at 300 s"
    "GNOME|IDLE_PATH=; gsettings_idle_delay 300|600|GNOME blanks the screen after 300 s, before the saver's 600 s: the saver will not be seen"
    "GNOME|:|299|the session offers no idle signal"
  )
else
  echo "skipped: GNOME's cases (no gsettings, or no GNOME schemas)"
fi
for case in "${CHOICES[@]}"; do
  IFS='|' read -r desktop setup seconds expected <<<"$case"
  check_choice "$desktop" "$setup" "$seconds" "$expected"
done
IDLE_PATH=
echo "ok: ${#CHOICES[@]} choices of the time against the desktop's timers"

# On and off for the user, in the user's own autostart entry.
entry=$WORK/config/autostart/zellvane-idle.desktop
marker=X-Zellvane-Written-By=zellvane-idle
idle GNOME --disable
((CODE == 0)) && grep -qx Hidden=true "$entry" && grep -qx "$marker" "$entry" ||
  fail "--disable: $(cat "$WORK/out"): $(cat "$entry")"
grep -qx 'Name=Zellvane after idle' "$entry" || fail "--disable left no name for the autostart settings to show"
idle GNOME --enable 300
((CODE == 0)) && ! grep -q Hidden "$entry" && grep -q '^Exec=/.*/zellvane-idle 300$' "$entry" ||
  fail "--enable 300: $(cat "$WORK/out"): $(cat "$entry")"
idle GNOME --enable
((CODE == 0)) && grep -q '^Exec=/.*/zellvane-idle$' "$entry" || fail "--enable without the system's entry: $(cat "$entry")"
cp "$(dirname "$0")/../../data/zellvane-idle.desktop" "$WORK/xdg/autostart/"
idle GNOME --enable
((CODE == 0)) && [[ ! -e $entry ]] || fail "--enable beside the system's entry left $entry"
mkdir "$WORK/my bin"
cp "$BIN/zellvane-idle" "$WORK/my bin/"
BIN=$WORK/my\ bin idle GNOME --enable 30
grep -qxF "Exec=\"$WORK/my bin/zellvane-idle\" 30" "$entry" || fail "a path with a blank in Exec=: $(cat "$entry")"
rm "$entry"
echo "ok: --disable, --enable 300 and --enable wrote, changed and removed the user's entry"

# An entry zellvane-idle did not write stays as it is, a link too.
printf '[Desktop Entry]\nExec=zellvane-idle 30\n' >"$WORK/mine.desktop"
for kind in file link; do
  rm -f "$entry"
  [[ $kind == file ]] && cp "$WORK/mine.desktop" "$entry" || ln -s "$WORK/mine.desktop" "$entry"
  for command in --disable --enable "--enable 60"; do
    idle KDE $command
    ((CODE == 1)) || fail "$command over the user's own $kind: exit code $CODE"
    grep -q "was not written by zellvane-idle" "$WORK/out" || fail "$command over the user's own $kind said: $(cat "$WORK/out")"
    cmp -s "$WORK/mine.desktop" "$entry" && { [[ $kind == file ]] || [[ -L $entry ]]; } ||
      fail "$command changed the user's own $kind"
  done
done
echo "ok: the user's own entry is left alone: $(first_line)"

for command in "--enable 0" "--disable 5" "--enable 5 6" --bogus 86401; do
  idle KDE $command
  ((CODE == 2)) || fail "zellvane-idle $command: exit code $CODE: $(cat "$WORK/out")"
done
idle KDE --version
[[ $CODE == 0 && $(cat "$WORK/out") =~ ^zellvane-idle\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said $(cat "$WORK/out")"
idle KDE --help
for word in --enable --disable --version GNOME KDE; do
  grep -q -- "$word" "$WORK/out" || fail "--help does not mention $word"
done
echo "ok: wrong command lines end with 2; --version and --help"
