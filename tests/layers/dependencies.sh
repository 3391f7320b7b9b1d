#!/usr/bin/env bash
# The layering, checked on what the compiler recorded: every header each
# object of a layered target was built from (Ninja keeps the -MD
# dependencies), resolved to the source tree, must belong to its own layer
# or one below. This catches what the include roots cannot: a relative
# include ("../settings/mode_table.h") or any other path round them.
# Usage: dependencies.sh BUILD_DIR [TARGET...]   (default: every layered target but the probes)
set -u
build=$1
shift
rules=$build/layers.txt
[[ -f $build/build.ninja && -f $rules ]] || { echo "skip: not a Ninja build with layers.txt"; exit 77; }
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ninja -C "$build" -t deps >"$work/deps" || exit 1
# Each recorded path once, and where it really is, relative to the source tree.
sed -n 's/^    //p' "$work/deps" | sort -u >"$work/paths"
(cd "$build" && xargs -d '\n' -r realpath -m --relative-to="$source" <"$work/paths") >"$work/real"
paste "$work/paths" "$work/real" >"$work/map"

awk -v only="$*" '
  BEGIN {
    n = split("platform resources engine settings host tools", names, " ")
    for (i = 1; i <= n; i++) rank[names[i]] = i
    split(only, wanted, " ")
    for (i in wanted) chosen[wanted[i]] = 1
  }
  FILENAME ~ /layers.txt$/ {
    if ($1 == "owner") owner[$2] = $3
    if ($1 == "target") layer[$2] = $3
    next
  }
  FILENAME ~ /map$/ { real[$1] = $2; next }
  /^[^ ]/ {
    target = ""; file = ""
    if (match($0, /CMakeFiles\/[^\/]+\.dir\//)) target = substr($0, RSTART + 11, RLENGTH - 16)
    if (!(target in layer) || (only == "" ? target ~ /^probe_/ : !(target in chosen))) target = ""
    next
  }
  target != "" && /^    / {
    path = real[substr($0, 5)]
    if (file == "") file = path
    if (!(path in owner)) next
    why = Refused(layer[target], owner[path])
    if (why != "" && !((file, path) in told)) {
      told[file, path] = 1
      printf "layers: %s (%s) includes %s: %s\n", file, Name(layer[target]), path, why
      bad = 1
    }
  }
  function Name(l) { return l ~ /^backend:/ ? "the " substr(l, 9) " backend" : l == "table" ? "the start-up table" : l }
  function Refused(l, o,   b) {
    if (o in rank) {
      if (l in rank && rank[o] > rank[l])
        return o " is a layer above " l " (bottom up: platform, resources, engine, settings, host, tools)"
      if (!(l in rank) && o != "platform") return o " is a layer above platform"
      return ""
    }
    if (o == "internal") return l in rank && l != "platform" ? "it is what the backends share, inside the platform layer" : ""
    b = o; sub(/^(backend|entry):/, "", b)
    if (l == "table" && o ~ /^entry:/) return ""
    if (l == "backend:" b || l == "platform" && o ~ /^entry:/) return ""
    return "it is the " b " backend'"'"'s own" (o ~ /^entry:/ ? ", seen only by the start-up table" : "")
  }
  END { exit bad }
' "$rules" "$work/map" "$work/deps"
status=$?
((status == 0)) && echo "ok: every recorded include runs down the layers"
exit $status
