#!/usr/bin/env bash
# A backend added as the architecture page says (tests/backend/null: its
# folder, its row, one zellvane_backend call) reaches the program whole:
# --help and --backend take it from the table, the saver runs on it with
# every entry it left out filled in, and the headless backend stays out of
# reach.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$program" --help >"$work/help" || fail "--help did not exit 0"
grep -q -- '--backend null\]' "$work/help" || fail "--help does not offer --backend null"
grep -q 'null: no display at all' "$work/help" || fail "--help does not describe the null backend"
grep -q 'headless' "$work/help" && fail "--help names the headless backend"

"$program" --backend null --mode 0 /s >"$work/out" 2>"$work/err"
code=$?
[[ $code -eq 0 ]] || fail "the saver on the null backend exited $code: $(cat "$work/err")"
grep -qx 'null backend: 3 ticks shown' "$work/out" || fail "the saver did not run on it: $(cat "$work/out")"

for name in headless x11 Null; do
  "$program" --backend "$name" /s >/dev/null 2>"$work/err"
  code=$?
  [[ $code -eq 2 ]] || fail "--backend $name: exit $code, expected 2"
  grep -q 'takes null, not' "$work/err" || fail "--backend $name: $(cat "$work/err")"
done

((failures == 0)) && echo "ok: the null backend is in the table, and only it"
exit $((failures > 0))
