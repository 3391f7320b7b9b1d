#!/usr/bin/env bash
# `make run` as a new user meets it: on a system without apt-get it stops
# with one line naming what to install, before anything runs; on a display
# it says in one line what it runs and how to end it, before the saver
# covers the screen.
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A system with the basic tools and make, but no apt-get and no cmake.
mkdir "$work/path"
for tool in bash sh env make sed grep cat awk id dirname nproc tr readlink ls rm mkdir; do
  found=$(command -v "$tool") && ln -s "$found" "$work/path/$tool"
done
said=$(cd "$source" && env -i HOME="$work" PATH="$work/path" make run BUILD="$work/build" 2>&1)
code=$?
((code != 0)) || fail "make run without apt-get and cmake succeeded"
[[ $(wc -l <<<"$said") == 1 && $said == *"no apt-get"*"install cmake, ninja"* ]] ||
  fail "make run without apt-get said: $said"
[[ ! -e $work/build ]] || fail "make run without apt-get began a build"

# The saver as a stub that says when it starts, on each kind of display.
mkdir "$work/bin"
printf '#!/bin/sh\necho "saver started $*"\n' >"$work/bin/zellvane"
printf '#!/bin/sh\nexit 0\n' >"$work/path/xset"
chmod +x "$work/bin/zellvane" "$work/path/xset"
while IFS='|' read -r variable value kind; do
  said=$(env -i PATH="$work/path:/usr/bin:/bin" "$variable=$value" "$source/tools/run-saver" "$work/bin" 2>&1)
  expected="Running $work/bin/zellvane /s on the $kind display $value: a key, a click or a mouse move ends it
saver started /s"
  [[ $said == "$expected" ]] || fail "on the $kind display make run said: $said"
done <<'CASES'
WAYLAND_DISPLAY|wayland-7|Wayland
DISPLAY|:7|X
CASES

((failures == 0)) && echo "ok: make run says what stops it, and what it runs, in one line"
exit $((failures > 0))
