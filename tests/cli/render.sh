#!/usr/bin/env bash
# zellvane-render as a user runs it: same arguments give the same file; every
# bad argument, picture or output gives exit 2, one line on stderr and no file.
set -u
render="$1/zellvane-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_refused NAME ARGS...: exit 2, exactly one stderr line naming the program, no out.png.
expect_refused() {
    local name=$1
    shift
    rm -f "$work/out.png"
    "$render" "$@" >"$work/stdout" 2>"$work/stderr"
    local code=$?
    [[ $code -eq 2 ]] || fail "$name: exit $code, expected 2"
    [[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "$name: stderr is not one line: $(cat "$work/stderr")"
    grep -q '^zellvane-render: ' "$work/stderr" || fail "$name: stderr lacks the program name"
    [[ ! -e "$work/out.png" ]] || fail "$name: out.png was written"
}

base=(--mode "Slide Screen" --seed 99 --ticks 400 --size 96x64)
"$render" "${base[@]}" --out "$work/a.png" || fail "first render failed"
"$render" "${base[@]}" --out "$work/b.png" || fail "second render failed"
cmp -s "$work/a.png" "$work/b.png" || fail "identical arguments gave different files"
# Every way of writing a mode that zellvane itself takes names the same mode.
for spelling in 8 "slide screen" "SLIDE SCREEN" slide-screen Slide_Screen; do
  "$render" --mode "$spelling" --seed 99 --ticks 400 --size 96x64 --out "$work/c.png" ||
    fail "mode \"$spelling\" was refused"
  cmp -s "$work/a.png" "$work/c.png" || fail "mode \"$spelling\" and \"Slide Screen\" differ"
done

printf '\x89PNG\r\n\x1a\nnot really' >"$work/corrupt.png"
head -c 300 "$work/a.png" >"$work/cut.png"
: >"$work/plain"
ok=(--mode 0 --seed 1 --ticks 5)
expect_refused "missing input" "${ok[@]}" --in "$work/missing.png" --out "$work/out.png"
expect_refused "corrupt input" "${ok[@]}" --in "$work/corrupt.png" --out "$work/out.png"
expect_refused "cut input" "${ok[@]}" --in "$work/cut.png" --out "$work/out.png"
expect_refused "unknown mode" --mode "Nope" --seed 1 --ticks 5 --out "$work/out.png"
expect_refused "mode 10" --mode 10 --seed 1 --ticks 5 --out "$work/out.png"
expect_refused "mode -1" --mode -1 --seed 1 --ticks 5 --out "$work/out.png"
expect_refused "mode with two blanks" --mode "flip  screen" --seed 1 --ticks 5 --out "$work/out.png"
expect_refused "ticks -1" --mode 0 --seed 1 --ticks -1 --out "$work/out.png"
expect_refused "ticks abc" --mode 0 --seed 1 --ticks abc --out "$work/out.png"
expect_refused "seed too big" --mode 0 --seed 4294967296 --ticks 5 --out "$work/out.png"
expect_refused "size 0x0" "${ok[@]}" --size 0x0 --out "$work/out.png"
expect_refused "size 40000x10" "${ok[@]}" --size 40000x10 --out "$work/out.png"
expect_refused "no seed" --mode 0 --ticks 5 --out "$work/out.png"
expect_refused "every alone" "${ok[@]}" --every 3 --out "$work/out.png"
expect_refused "every 0" "${ok[@]}" --gif "$work/run.gif" --every 0 --out "$work/out.png"
expect_refused "unknown option" "${ok[@]}" --colour red --out "$work/out.png"
expect_refused "missing folder" "${ok[@]}" --out "$work/no/such/folder/out.png"
expect_refused "folder is a file" "${ok[@]}" --out "$work/plain/out.png"
expect_refused "gif under a file" "${ok[@]}" --gif "$work/plain/run.gif" --out "$work/out.png"
[[ ! -e "$work/run.gif" ]] || fail "a refused run left run.gif"
leftovers=$(find "$work" -name '*.tmp')
[[ -z "$leftovers" ]] || fail "temporary files left: $leftovers"

"$render" --help >"$work/help" 2>&1 || fail "--help did not exit 0"
grep -q -- '--mode' "$work/help" || fail "--help does not describe --mode"
"$render" --version >/dev/null || fail "--version did not exit 0"
modes=$("$render" --list-modes) || fail "--list-modes did not exit 0"
[[ $(printf '%s\n' "$modes" | wc -l) -eq 10 ]] || fail "--list-modes printed $(printf '%s\n' "$modes" | wc -l) lines"
printf '%s\n' "$modes" | grep -qx "Black Hole" || fail "--list-modes lacks Black Hole"
saver_modes=$("$1/zellvane" --list-modes) || fail "zellvane --list-modes did not exit 0"
[[ "$saver_modes" == "$modes" ]] || fail "the two programs list different modes: $saver_modes"
# Both programs describe --mode alike: the same spellings are taken by both.
for program in zellvane zellvane-render; do
  "$1/$program" --help | grep -q 'index 0-9' || fail "$program --help does not name the index 0-9"
done

"$render" --mode random --seed 5 --ticks 30 --size 40x30 --out "$work/r.png" --gif "$work/r.gif" \
    --frames "$work/frames" --every 10 >"$work/stdout" 2>"$work/stderr" || fail "animated render failed"
[[ -s "$work/r.gif" ]] || fail "no GIF written"
[[ $(ls "$work/frames" | wc -l) -eq 4 ]] || fail "expected 4 frames, got: $(ls "$work/frames")"
[[ ! -s "$work/stderr" ]] || fail "stderr not empty when not a terminal: $(cat "$work/stderr")"

[[ $failures -eq 0 ]]
