#!/usr/bin/env bash
# zellvane-render as a user runs it: same arguments give the same file; every
# bad argument, picture or output gives exit 2, one line on stderr and no file.
set -u
render="$(cd "$1" && pwd)/zellvane-render"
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
count=$("$render" --list-modes | wc -l)
expect_refused "mode $count" --mode "$count" --seed 1 --ticks 5 --out "$work/out.png"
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

# Outputs that name one file, however written, are refused before anything is made.
cd "$work" || exit 1
expect_refused "--gif ./out.png --out out.png" "${ok[@]}" --gif ./out.png --out out.png
ln -s out.png "$work/out-link.png"
expect_refused "--gif through a link to --out" "${ok[@]}" --gif out-link.png --out "$work/out.png"
expect_refused "--frames as --out" "${ok[@]}" --frames "$work/./out.png" --out out.png
cd - >/dev/null || exit 1

# The picture's memory is checked from its size, before any of it is taken.
expect_refused "over the default memory budget" "${ok[@]}" --size 16385x16384 --out "$work/out.png"
grep -q "16385x16384 picture needs 1025 MiB" "$work/stderr" || fail "memory budget: $(cat "$work/stderr")"
expect_refused "over --max-memory" "${ok[@]}" --size 600x600 --max-memory 1 --out "$work/out.png"
"$render" "${ok[@]}" --size 600x600 --max-memory 2 --out "$work/big.png" || fail "--max-memory 2 refused 600x600"
expect_refused "--in over --max-memory" "${ok[@]}" --in "$work/big.png" --max-memory 1 --out "$work/out.png"
grep -q "big.png: a 600x600 picture" "$work/stderr" || fail "--in over budget: $(cat "$work/stderr")"
expect_refused "--max-memory 0" "${ok[@]}" --max-memory 0 --out "$work/out.png"
expect_refused "--max-memory abc" "${ok[@]}" --max-memory abc --out "$work/out.png"
# An option given an empty value is a mistake, not a wish for its default.
for option in --in --size --gif --frames --every --max-memory; do
    expect_refused "$option \"\"" "${ok[@]}" "$option" "" --out "$work/out.png"
    grep -q -- "$option needs a value" "$work/stderr" || fail "$option \"\": $(cat "$work/stderr")"
done

# Past a file size limit a write fails with a message, not a signal: the old
# file stays whole and no temporary file is left.
for output in --out --gif; do
    printf 'old' >"$work/limited"
    args=(--mode 0 --seed 1 --ticks 0 --size 300x300 --out "$work/limited")
    [[ $output == --gif ]] && args=(--mode 0 --seed 1 --ticks 100 --size 300x300 --out "$work/free.png"
        --gif "$work/limited" --every 1)
    (ulimit -f 8 && exec "$render" "${args[@]}") >"$work/stdout" 2>"$work/stderr"
    code=$?
    [[ $code -eq 2 ]] || fail "$output past a file size limit: exit $code, expected 2"
    [[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "$output past a file size limit: stderr: $(cat "$work/stderr")"
    [[ $(cat "$work/limited") == old ]] || fail "$output past a file size limit: the old file changed"
done
[[ ! -e "$work/free.png" ]] || fail "a failed --gif left --out behind"
grep -q "File too large" "$work/stderr" || fail "--gif past a file size limit: $(cat "$work/stderr")"

# A run that fails after writing frames takes back what it made: its frames,
# and the frames folder if it made it; whatever else is there stays.
mkdir "$work/kept"
printf 'mine' >"$work/kept/mine.txt"
for folder in "$work/made" "$work/kept"; do
    args=(--mode 0 --seed 1 --ticks 200 --size 40x30 --out "$work/free.png" --gif "$work/limited.gif" --every 1
        --frames "$folder")
    (ulimit -f 16 && exec "$render" "${args[@]}") >"$work/stdout" 2>"$work/stderr"
    code=$?
    [[ $code -eq 2 ]] || fail "frames then a failed --gif: exit $code, expected 2"
    grep -q "limited.gif: File too large" "$work/stderr" || fail "frames then a failed --gif: $(cat "$work/stderr")"
done
[[ ! -e "$work/made" ]] || fail "a failed run left the frames folder it made: $(ls "$work/made")"
[[ $(ls "$work/kept") == mine.txt && $(cat "$work/kept/mine.txt") == mine ]] ||
    fail "a failed run changed a folder it did not make: $(ls "$work/kept")"
[[ ! -e "$work/limited.gif" && ! -e "$work/free.png" ]] || fail "a failed run left an output"

# A pipe or a device is written as it stands, never replaced by a file.
mkfifo "$work/pipe"
timeout 20 cat "$work/pipe" >"$work/piped.png" &
reader=$!
"$render" "${base[@]}" --out "$work/pipe" 2>"$work/stderr" || fail "writing into a pipe: $(cat "$work/stderr")"
if [[ -p "$work/pipe" ]]; then wait "$reader"; else fail "the pipe was replaced"; kill "$reader"; wait "$reader"; fi
cmp -s "$work/a.png" "$work/piped.png" || fail "the pipe did not carry the picture"
if mknod "$work/full" c 1 7 2>/dev/null && mknod "$work/null" c 1 3 2>/dev/null && printf x >"$work/null" 2>/dev/null
then
    "$render" "${ok[@]}" --out "$work/null" --gif "$work/null.gif" || fail "writing to a null device failed"
    "$render" "${ok[@]}" --out "$work/null.png" --gif "$work/null" || fail "writing a GIF to a null device failed"
    [[ -c "$work/null" ]] || fail "the null device was replaced"
    expect_refused "a full device" "${ok[@]}" --out "$work/full"
    grep -q "No space left on device" "$work/stderr" || fail "a full device: $(cat "$work/stderr")"
    expect_refused "a GIF to a full device" "${ok[@]}" --gif "$work/full" --out "$work/out.png"
    [[ -c "$work/full" ]] || fail "the full device was replaced"
else
    echo "devices cannot be made here: not tried"
fi

# A link stays a link, and the file it names takes the picture, made if need be.
mkdir "$work/dotfiles"
printf 'old' >"$work/dotfiles/pic.png"
ln -s dotfiles/pic.png "$work/pic-link.png"
ln -s "$work/dotfiles/run.gif" "$work/gif-link.gif"
"$render" "${base[@]}" --out "$work/pic-link.png" --gif "$work/gif-link.gif" || fail "writing through links failed"
[[ -L "$work/pic-link.png" && -L "$work/gif-link.gif" ]] || fail "a link was replaced by a file"
cmp -s "$work/a.png" "$work/dotfiles/pic.png" || fail "the file a link names did not take the picture"
[[ -s "$work/dotfiles/run.gif" ]] || fail "the file a dangling link names was not made"

leftovers=$(find "$work" -name '*.tmp')
[[ -z "$leftovers" ]] || fail "temporary files left: $leftovers"

"$render" --help >"$work/help" 2>&1 || fail "--help did not exit 0"
grep -q -- '--mode' "$work/help" || fail "--help does not describe --mode"
grep -q -- '--max-memory' "$work/help" || fail "--help does not describe --max-memory"
"$render" --version >/dev/null || fail "--version did not exit 0"
modes=$("$render" --list-modes) || fail "--list-modes did not exit 0"
printf '%s\n' "$modes" | grep -qx "Black Hole" || fail "--list-modes lacks Black Hole"
saver_modes=$("$1/zellvane" --list-modes) || fail "zellvane --list-modes did not exit 0"
[[ "$saver_modes" == "$modes" ]] || fail "the two programs list different modes: $saver_modes"
# Both programs describe --mode alike, with the mode table's range and count.
for program in zellvane zellvane-render; do
  "$1/$program" --help >"$work/help"
  grep -q "index 0-$((count - 1))," "$work/help" || fail "$program --help does not name the index 0-$((count - 1))"
  grep -q "the $count modes" "$work/help" || fail "$program --help does not count $count modes"
done
# The desktops a user knows, not the protocols they offer.
help=$("$1/zellvane" --help | tr -s " \n" "  ")
if [[ $help == *"wayland: "* ]]; then
  [[ $help == *"wayland: a Wayland desktop (GNOME, KDE Plasma"* && $help != *"wlroots protocols"* ]] ||
    fail "zellvane --help does not say the Wayland backend runs on GNOME and KDE Plasma"
  grep -q "runs on GNOME, KDE Plasma" "$(dirname "$0")/../../data/zellvane.1" ||
    fail "the manual page does not say the Wayland backend runs on GNOME and KDE Plasma"
fi

"$render" --mode random --seed 5 --ticks 30 --size 40x30 --out "$work/r.png" --gif "$work/r.gif" \
    --frames "$work/frames" --every 10 >"$work/stdout" 2>"$work/stderr" || fail "animated render failed"
[[ -s "$work/r.gif" ]] || fail "no GIF written"
[[ $(ls "$work/frames" | wc -l) -eq 4 ]] || fail "expected 4 frames, got: $(ls "$work/frames")"
[[ ! -s "$work/stderr" ]] || fail "stderr not empty when not a terminal: $(cat "$work/stderr")"

[[ $failures -eq 0 ]]
