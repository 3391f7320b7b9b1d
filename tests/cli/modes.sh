#!/usr/bin/env bash
# The texts that list or count the modes follow the mode table. The build
# makes the manual pages, the AppStream file, the XScreenSaver page, the
# Windows read-me and the package description from the table's rows
# (cmake/modes.cmake): each must name every mode --list-modes prints, and a
# count or index range of the modes in them must be the table's. The pages
# written by hand (README.md, docs/USAGE.md, docs/BUILDING.md) must name
# every mode too, and each list marked in them
#   <!-- modes: KEY -->...<!-- /modes -->   (KEY: count, names, fading or moving)
# must read as the build makes it (data/modes.txt); a page that marks none
# has its counts checked as above. (The About box is checked by the unit
# tests, the help texts by cli.render.)
# Usage: modes.sh BIN SOURCE_DIR BUILD_DIR
set -u
bin=$1
source=$2
build=$3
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
# one line.
plain() {
  sed -e 's/^\.[A-Za-z]* //' -e 's/\\f[A-Z]//g' -e 's/\\-/-/g' -e 's/<[^>]*>/ /g' -e 's/"//g' -e 's/\r$//' "$1" |
    tr -s ' \t\n' ' '
}

# Names every mode, and counts them right where it counts them.
check_text() {
  local name=$1 text=$2 mode said range
  for mode in "${modes[@]}"; do
    [[ $text == *"$mode"* ]] || fail "$name does not name $mode"
  done
  while read -r said; do
    [[ ${said,,} == *" $number "* || ${said,,} == *" $number" ]] || fail "$name says \"$said\"; there are $count modes"
  done < <(grep -oiE "(one of|the|all) (the )?($numbers|[0-9]+) (modes|effects)" <<<"$text")
  while read -r range; do
    [[ $range =~ ([0-9]+)$ && ${BASH_REMATCH[1]} == $((count - 1)) ]] ||
      fail "$name says \"$range\"; the last index is $((count - 1))"
  done < <(grep -oiE "index(es)? 0( to |-)[0-9]+" <<<"$text")
}

appstream=("$build"/data/*.metainfo.xml)
for file in data/zellvane.1 data/zellvane-render.1 "${appstream[0]#"$build/"}" data/zellvane.xml \
  data/windows-readme.txt; do
  [[ -f $build/$file ]] || { fail "the build made no $file"; continue; }
  check_text "$file (made from the template of the same name)" "$(plain "$build/$file")"
done
description=$(sed -n '/^set(CPACK_PACKAGE_DESCRIPTION /,/")$/p' "$build/CPackConfig.cmake" | sed 's/\\n/ /g')
[[ -n $description ]] || fail "CPackConfig.cmake holds no package description"
check_text "the package description (cmake/install.cmake)" "$(tr -s ' \n' ' ' <<<"$description")"

# The pages' marked lists, word for word.
declare -A made
while IFS='=' read -r key value; do made[$key]=$value; done <"$build/data/modes.txt"
marked=0
for page in README.md docs/USAGE.md docs/BUILDING.md; do
  [[ -f $source/$page ]] || { fail "$page is missing"; continue; }
  rest=$(tr '\n' ' ' <"$source/$page" | tr -s ' ')
  lists=0
  while [[ $rest =~ \<!--\ modes:\ ([a-z]+)\ --\>\ ?([^<]*[^< ])?\ ?\<!--\ /modes\ --\>(.*) ]]; do
    key=${BASH_REMATCH[1]} said=${BASH_REMATCH[2]} rest=${BASH_REMATCH[3]}
    lists=$((lists + 1))
    if [[ ! -v made[$key] ]]; then
      fail "$page marks a list \"$key\"; the build makes count, names, fading and moving"
    elif [[ $said != "${made[$key]}" ]]; then
      fail "$page: its marked $key says \"$said\"; the mode table gives \"${made[$key]}\""
    fi
  done
  marked=$((marked + lists))
  text=$(plain "$source/$page")
  if ((lists)); then
    for mode in "${modes[@]}"; do
      [[ $text == *"$mode"* ]] || fail "$page does not name $mode"
    done
  else
    check_text "$page" "$text"
  fi
done

((failures == 0)) && echo "ok: every text names the $count modes and counts them right ($marked lists marked in the pages)"
exit $((failures > 0))
