#!/usr/bin/env bash
# The layering, checked on the symbol tables of what was built: each symbol
# an object of a layered target uses must be defined by its own layer or
# one below (or by none of ours: the system's libraries). This catches what
# no header check can: a declaration written by hand ("extern const int16_t
# g_modeCount;" in engine/) of a higher layer's symbol.
# Usage: symbols.sh BUILD_DIR [TARGET...]   (default: every layered target but the probes)
set -u
build=$1
shift
rules=$build/layers.txt
objects=$build/layers-objects.txt
[[ -f $rules && -f $objects ]] || { echo "skip: no layers.txt or layers-objects.txt in $build"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "object target" for each built object of a layered target (the probes only when named).
while read -r target files; do
  for file in $files; do
    [[ -f $file ]] && echo "$file $target"
  done
done <"$objects" >"$work/objects"
cut -d' ' -f1 "$work/objects" | sort -u | xargs -r nm -A -g --defined-only >"$work/defined" 2>/dev/null
cut -d' ' -f1 "$work/objects" | sort -u | xargs -r nm -A -u >"$work/used" 2>/dev/null

awk -v only="$*" -v source="$build" '
  BEGIN {
    n = split("platform resources engine settings host tools", names, " ")
    for (i = 1; i <= n; i++) rank[names[i]] = i
    split(only, wanted, " ")
    for (i in wanted) chosen[wanted[i]] = 1
  }
  FILENAME ~ /layers.txt$/ { if ($1 == "target") layer[$2] = $3; next }
  FILENAME ~ /objects$/ { target[$1] = $2; next }
  FILENAME ~ /defined$/ {
    split($1, at, ":"); owner = layer[target[at[1]]]
    if (!(($NF, owner) in seen)) { seen[$NF, owner] = 1; definers[$NF] = definers[$NF] " " owner }
    next
  }
  {
    split($1, at, ":"); t = target[at[1]]; symbol = $NF
    if (only == "" ? t ~ /^probe_/ : !(t in chosen)) next
    if (!(symbol in definers)) next
    l = layer[t]; why = ""
    k = split(substr(definers[symbol], 2), owners, " ")
    for (i = 1; i <= k; i++) {
      w = Refused(l, owners[i])
      if (w == "") { why = ""; break }
      if (why == "" || Lower(owners[i], first)) { why = w; first = owners[i] }
    }
    if (why != "" && !((at[1], symbol) in told)) {
      told[at[1], symbol] = 1
      file = at[1]; sub(/^.*\.dir\/(\.\/)?/, "", file); sub(/\.o(bj)?$/, "", file)
      printf "layers: %s (%s) uses %s of %s: %s\n", file, Name(l), symbol, Name(first), why
      bad = 1
    }
  }
  function Lower(a, b) { return (a in rank) && (!(b in rank) || rank[a] < rank[b]) }
  function Name(l) { return l ~ /^backend:/ ? "the " substr(l, 9) " backend" : l == "table" ? "the start-up table" : l }
  function Refused(l, o,   b) {
    if (o == "table") o = "platform"  # the start-up table is the platform'"'"'s, for the program entry
    if (o in rank) {
      if (l in rank && rank[o] > rank[l])
        return o " is a layer above " l " (bottom up: platform, resources, engine, settings, host, tools)"
      if (!(l in rank) && o != "platform") return o " is a layer above platform"
      return ""
    }
    b = substr(o, 9)
    if (l == o || l == "table") return ""
    return "it is the " b " backend'"'"'s own, seen only by the start-up table"
  }
  END { exit bad }
' "$rules" "$work/objects" "$work/defined" "$work/used" >"$work/report"
status=$?
c++filt <"$work/report"
((status == 0)) && echo "ok: every symbol used is defined down the layers"
exit $status
