#!/usr/bin/env bash
# What the Windows download carries: the zip holds the screen saver file, its
# read-me and the licence; the file's icon resource has every size Windows
# shows (32-bit images, the largest as PNG) and its version resource names
# the copyright; the read-me warns that the file is not signed.
set -u
build=$(cd "$1/.." && pwd)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

zip=$(ls "$build"/zellvane-*-windows-x64.zip 2>/dev/null | head -n 1)
[[ -n $zip ]] || { echo "FAIL: no zip in $build" >&2; exit 1; }
listed=$(zip -sf "$zip" | sed -n 's/^  //p' | sort | tr '\n' ' ')
[[ $listed == "LICENSE.txt README.txt zellvane.scr " ]] || fail "the zip holds: $listed"

scr=$build/bin/zellvane.scr
has_bytes() {  # PERL_REGEX: whether the file holds these bytes
  LC_ALL=C grep -qaP "$1" "$scr"
}
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24)); }
be32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)); }
# An icon image of the bitmap kind starts with its header: 40, the width, the
# height of the image and its mask, one plane, 32 bits.
for size in 16 24 32 48; do
  has_bytes "$(le32 40)$(le32 "$size")$(le32 $((2 * size)))\\x01\\x00\\x20\\x00" ||
    fail "zellvane.scr has no 32-bit ${size}x$size icon image"
done
# grep reads lines, so the PNG's signature, which holds a line break, is
# looked for up to it, and its header on its own.
has_bytes "\\x89PNG\\r" && has_bytes "\\x00\\x00\\x00\\x0dIHDR$(be32 256)$(be32 256)" ||
  fail "zellvane.scr has no 256x256 PNG icon image"
utf16() {  # TEXT: as a pattern of its UTF-16 bytes
  local i c out=
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    [[ $c == [A-Za-z0-9\ ] ]] || c="\\$c"
    out+="$c\\x00"
  done
  echo "$out"
}
has_bytes "$(utf16 LegalCopyright)\\x00\\x00(\\x00\\x00)?$(utf16 'Copyright (c) 2026 the Zellvane authors')" ||
  fail "the version resource has no LegalCopyright of the Zellvane authors"

readme=$build/package/README.txt
grep -q "not signed\|no code signature" "$readme" && grep -q SmartScreen "$readme" && grep -q "Run anyway" "$readme" ||
  fail "the read-me does not say the file is unsigned and what SmartScreen asks"
grep -q "Permission is hereby granted" "$build/package/LICENSE.txt" || fail "LICENSE.txt is not the licence"

((failures == 0)) || exit 1
echo "ok: the zip, the icon sizes, the copyright and the read-me"
