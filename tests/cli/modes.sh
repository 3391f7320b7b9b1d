#!/usr/bin/env bash
# The texts that describe the modes by hand follow the mode table: each names
# every mode --list-modes prints, and a count or index range of the modes in
# them is the table's. (The About box is checked by the unit tests, the
# XScreenSaver settings page by cli.install, the help texts by cli.render.)
set -u
bin=$1
source=$2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mapfile -t modes < <("$bin/zellvane" --list-modes)
count=${#modes[@]}
((count > 0)) || fail "--list-modes gave no modes"
words=(zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen
       sixteen seventeen eighteen nineteen twenty)
number=${words[count]:-$count}
numbers=$(IFS='|'; echo "${words[*]}")

# A file as plain words: no roff requests or escapes, no markup, no quotes,
# CMake's line continuations undone, one line.
plain() {
  sed -e 's/^\.[A-Za-z]* //' -e 's/\\f[A-Z]//g' -e 's/\\n\\$//' -e 's/\\-/-/g' -e 's/<[^>]*>/ /g' -e 's/"//g' "$1" |
    tr -s ' \t\n' ' '
}

for file in README.md data/zellvane.1 data/zellvane-render.1 data/zellvane.metainfo.xml data/windows-readme.txt \
  cmake/install.cmake; do
  text=$(plain "$source/$file")
  for mode in "${modes[@]}"; do
    [[ $text == *"$mode"* ]] || fail "$file does not name $mode"
  done
  while read -r said; do
    [[ ${said,,} == *" $number "* || ${said,,} == *" $number" ]] || fail "$file says \"$said\"; there are $count modes"
  done < <(grep -oiE "(one of|the|all) (the )?($numbers|[0-9]+) (modes|effects)" <<<"$text")
  while read -r range; do
    [[ $range =~ ([0-9]+)$ && ${BASH_REMATCH[1]} == $((count - 1)) ]] ||
      fail "$file says \"$range\"; the last index is $((count - 1))"
  done < <(grep -oiE "index(es)? 0( to |-)[0-9]+" <<<"$text")
done

((failures == 0)) && echo "ok: every text names the $count modes and counts them right"
exit $((failures > 0))
