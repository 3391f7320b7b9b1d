#!/usr/bin/env bash
# The dialogs on dense screens: the configuration dialog and the About box
# grow with the display's inch, read from Xft.dpi in the resource database or
# else from the screen's physical size, to twice their size at 192 dpi. Each
# line of text is where it was, grown by the same factor, and no longer: no
# text wraps or is cut that was whole at 96 dpi. With ZELLVANE_DIALOG_SHOTS=DIR
# set, pictures of both dialogs at each inch are written there.
source "$(dirname "$0")/common.bash"
SHOTS=${ZELLVANE_DIALOG_SHOTS:-}

geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# The lines of dark ink in the window's client area, top to bottom: for each
# band of rows holding near-black pixels, its top, bottom, leftmost and
# rightmost ink. Text, rules and frames are drawn in black; a picture (the
# icon, which grows by whole factors only) may be left out.
ink_lines() {  # WINDOW_ID [LEFT TOP RIGHT BOTTOM: a box of pixels left out]
  geometry "$1"
  local box=(-draw "rectangle ${2:-0} ${3:-0} ${4:-0} ${5:-0}")
  [[ $# == 5 ]] || box=()
  xwd -root -silent | convert xwd:- -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -fill white "${box[@]}" -depth 8 rgb:- |
    od -An -v -tu1 -w3 | awk -v w="$WIDTH" '
      { x = (NR - 1) % w; y = int((NR - 1) / w)
        if ($1 < 80 && $2 < 80 && $3 < 80) { if (!(y in l) || x < l[y]) l[y] = x; if (!(y in r) || x > r[y]) r[y] = x } }
      END { top = -1
        for (y = 0; y <= NR / w; y++) {
          if (y in l) { if (top < 0) { top = y; lo = l[y]; hi = r[y] } if (l[y] < lo) lo = l[y]; if (r[y] > hi) hi = r[y] }
          else if (top >= 0) { print top, y - 1, lo, hi; top = -1 } } }'
}

shoot() {  # WINDOW_ID FILE: the window with a margin of desktop around it
  geometry "$1"
  xwd -root -silent | convert xwd:- -crop "$((WIDTH + 16))x$((HEIGHT + 16))+$((X - 8))+$((Y - 8))" +repage "$2"
}

# Opens both dialogs on a fresh server started with these options, notes their
# sizes in DIALOG and ABOUT, their ink lines in $WORK/NAME-dialog and
# $WORK/NAME-about, and closes them.
measure() {  # NAME XFT_DPI|- XVFB_OPTIONS...
  local name=$1 xft=$2 pid id
  shift 2
  start_xvfb "${MEASURE_SCREEN:-1600x1200}" "$@"
  xsetroot -solid '#008080'
  [[ $xft == - ]] || echo "Xft.dpi: $xft" | xrdb -merge
  rm -f "$WORK/dialog.err"
  "$BIN/zellvane" /c 2>"$WORK/dialog.err" &
  pid=$!
  STARTED+=("$pid")
  id=$(window_of Zellvane) || fail "$name: the configuration dialog did not appear: $(cat "$WORK/dialog.err")"
  sleep 0.5
  geometry "$id"
  DIALOG="$WIDTH $HEIGHT"
  ink_lines "$id" >"$WORK/$name-dialog"
  [[ -n $SHOTS ]] && shoot "$id" "$SHOTS/dialog-configure-$name.png"
  # About... is 130, 45 dialog units from the corner, 40 x 15 units.
  xdotool mousemove $((X + 150 * WIDTH / 180)) $((Y + 52 * HEIGHT / 80)) click 1
  id=$(window_of "About Zellvane") || fail "$name: the About box did not open"
  sleep 0.5
  geometry "$id"
  ABOUT="$WIDTH $HEIGHT"
  # The icon control: 10, 9 dialog units from the corner, 16 x 16, of 245 x 220.
  ink_lines "$id" $((10 * WIDTH / 245 - 1)) $((9 * HEIGHT / 220 - 1)) $((26 * WIDTH / 245 + 1)) \
    $((25 * HEIGHT / 220 + 1)) >"$WORK/$name-about"
  [[ -n $SHOTS ]] && shoot "$id" "$SHOTS/dialog-about-$name.png"
  xdotool key Escape
  sleep 0.2
  xdotool key Escape
  wait_exit "$pid" "$(now_ms)" 10000 || fail "$name: the dialog did not close"
  kill "$XVFB"
  wait "$XVFB" 2>/dev/null
}

# Every ink line of the reference, grown by the factor: as many lines, each
# at its place (within three pixels and 2%), and no wider (within 2% and two
# pixels)
# nor much narrower than the reference's.
same_lines() {  # REFERENCE GROWN PERCENT WHAT
  local lines=$(wc -l <"$2") reference=$(wc -l <"$1")
  ((lines == reference)) || { echo "$4: $lines lines of ink, $reference at 96 dpi"; return 1; }
  paste -d' ' "$1" "$2" | awk -v f="$3" -v what="$4" '
    function off(a, b) { d = a * f / 100 - b; if (d < 0) d = -d; return d > 3 + a * f / 5000 }
    off($1, $5) || off($2, $6) || off($3, $7) { print what ": line " NR " at rows " $5 "-" $6 " from " $7 ", expected " $1 * f / 100 "-" $2 * f / 100 " from " $3 * f / 100; bad = 1 }
    $8 > $4 * f / 100 * 1.02 + 2 || $8 - $7 < ($4 - $3) * f / 100 * 0.85 { print what ": line " NR " ends at " $8 ", expected about " $4 * f / 100; bad = 1 }
    END { exit bad }'
}

ratio_is() {  # PERCENT A B: B is A grown by PERCENT, within 1%
  local d=$(($3 * 100 - $2 * $1))
  ((d < 0)) && d=$((-d))
  ((d <= $2 * $1 / 100 + 100))
}

measure 96 - -dpi 100
read -r dw dh <<<"$DIALOG"
read -r aw ah <<<"$ABOUT"
echo "96 dpi: configuration dialog ${dw}x$dh, About box ${aw}x$ah"

# NAME PERCENT XFT_DPI|- XVFB_OPTIONS: the inch from the physical size, from
# Xft.dpi, and Xft.dpi over a physical size that says otherwise.
while read -r name percent xft options; do
  # shellcheck disable=SC2086
  measure "$name" "$xft" $options
  read -r w h <<<"$DIALOG"
  echo "$name: configuration dialog ${w}x$h, About box $ABOUT"
  ratio_is "$percent" "$dw" "$w" && ratio_is "$percent" "$dh" "$h" ||
    fail "$name: the configuration dialog is ${w}x$h, not $percent% of ${dw}x$dh"
  read -r w h <<<"$ABOUT"
  ratio_is "$percent" "$aw" "$w" && ratio_is "$percent" "$ah" "$h" ||
    fail "$name: the About box is ${w}x$h, not $percent% of ${aw}x$ah"
  same_lines "$WORK/96-dialog" "$WORK/$name-dialog" "$percent" "$name, configuration dialog" ||
    fail "$name: the configuration dialog's text is not the 96 dpi text grown"
  same_lines "$WORK/96-about" "$WORK/$name-about" "$percent" "$name, About box" ||
    fail "$name: the About box's text is not the 96 dpi text grown"
done <<'EOF_CASES'
144 150 - -dpi 144
192 200 192 -dpi 100
xft-over-physical 150 144 -dpi 192
EOF_CASES

echo "ok: the dialogs at 144 and 192 dpi"

# An inch too dense for the screen: both dialogs still fit on it.
MEASURE_SCREEN=1280x720 measure too-dense 960 -dpi 100
read -r w h <<<"$DIALOG"
((w <= 1280 && h <= 720)) || fail "Xft.dpi 960 on 1280x720: the configuration dialog is ${w}x$h"
read -r w h <<<"$ABOUT"
((w <= 1280 && h <= 720)) || fail "Xft.dpi 960 on 1280x720: the About box is ${w}x$h"
echo "ok: Xft.dpi 960 on a 1280x720 screen: the configuration dialog ${DIALOG/ /x}, the About box ${ABOUT/ /x}"
