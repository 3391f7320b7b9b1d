#!/usr/bin/env bash
# Every line the saver, its idle starter and `make run` can print has a row
# in the README's troubleshooting table, and every row is a line they print.
#
# The lines are the prose string literals of host/, platform/ and tools/idle/
# (comments left out; literals written side by side are one; Windows'
# native files have no terminal to print to), and the `say` lines of the
# shell tools. A literal is prose when it starts with a lower-case letter, a
# blank or punctuation and holds two words of letters. Help texts (a
# declaration named *Usage* or *Help*, and userHelp) and option errors
# (BadOption, Usage) are answered by one row each, the one that ends in
# "(see zellvane --help)" and the one that starts "zellvane-idle: … Usage".
#
# A row's message is its first cell in backticks, with … where the line
# holds a name or a number; each literal must be found whole in a row.
set -u
source=$1
readme=$source/README.md
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rows=$(sed -n '/^<!-- messages -->$/,/^<!-- \/messages -->$/p' "$readme" |
  sed -n 's/^| `\(.*\)` | .* |$/\1/p' | sed 's/`//g')
[[ -n $rows ]] || fail "README.md has no rows between <!-- messages --> and <!-- /messages -->"

# file:line<TAB>literal, one a line.
messages() {
  cd "$source" || exit 1
  find host platform tools/idle \( -name "*.cpp" -o -name "*.h" \) -not -path "platform/win32/*" | sort |
    xargs perl -e '
      for my $f (@ARGV) {
        open my $h, "<", $f or die "$f: $!"; local $/; my $t = <$h>; close $h;
        $t =~ s{/\*.*?\*/}{ (my $c = $&) =~ s/[^\n]//g; $c }gse;
        $t =~ s{(?<![\\"])//[^\n]*}{}g; $t =~ s{^[ \t]*#[^\n]*}{}mg;
        my ($line, $pos) = (1, 0);
        while ($t =~ /"((?:[^"\\\n]|\\.)*)"(?:\s*"((?:[^"\\\n]|\\.)*)")*/g) {
          my ($at, $whole) = ($-[0], $&);
          $line += (substr($t, $pos, $at - $pos) =~ tr/\n//); $pos = $at;
          my $lit = join "", $whole =~ /"((?:[^"\\\n]|\\.)*)"/g;
          my $start = rindex($t, ";", $at); my $before = substr($t, $start + 1, $at - $start - 1);
          my $kind = ($before =~ /\b\w*(Usage|usage|Help|help)\w*\s*(\[\])?\s*[=(]/ || $before =~ /BadOption\(/) ? "x" : "m";
          $lit =~ s/\\n/ /g; $lit =~ s/\\"/"/g; $lit =~ s/%s/\x01/g;
          $lit =~ s/^(zellvane(-idle)?: )//;
          for my $piece (split /\x01/, $lit) {
            $piece =~ s/^\s+|\s+$//g;
            my $is = ($kind eq "m" && $piece =~ /^[-A-Za-z(;:,.]/ && $piece =~ /\b[a-z]{2,} [a-z]{2,}\b/) ? "m" : "x";
            print "$is\t$f:$line\t$piece\n" if $piece ne "";
          }
        }
      }' -- 
  # The shell tools say what stops them with `say`.
  grep -Hn "^[[:space:]]*say \"" tools/run-saver tools/install-deps 2>/dev/null |
    sed -E 's/^([^:]*:[0-9]+):[[:space:]]*say "(.*)".*/\1\t\2/' | sed -E 's/\$\{?[A-Za-z_]+[^ ]*\}?/\x01/g; s/\\"/"/g' |
    awk -F'\t' '{ n = split($2, p, "\x01"); for (i = 1; i <= n; i++) { gsub(/^[ :;,.]+|[ ]+$/, "", p[i]); if (p[i] ~ /[a-z]+ [a-z]+/) print "m\t" $1 "\t" p[i] } }'
}

found=$(messages)
[[ -n $found ]] || fail "no messages found in the sources"
while IFS=$'\t' read -r kind where text; do
  [[ $kind == m ]] || continue
  grep -qF -- "$text" <<<"$rows" || fail "$where: \"$text\" has no row in README.md's troubleshooting table"
done <<<"$found"

# Each row is a line the sources print: its pieces between … are in them.
literals=$(cut -f3 <<<"$found")
while read -r row; do
  [[ -z $row ]] && continue
  IFS=$'\x01' read -r -a pieces <<<"${row//…/$'\x01'}"
  for piece in "${pieces[@]}"; do
    piece=$(sed -E 's/^zellvane(-idle)?://; s/^[ :;,.()]+|[ ()]+$//g' <<<"$piece")
    ((${#piece} >= 12)) || continue
    grep -qF -- "$piece" <<<"$literals" || fail "README.md's troubleshooting row \"$row\": \"$piece\" is printed by nothing"
  done
done <<<"$rows"

((failures == 0)) && echo "ok: every message has its row in README.md, and every row its message"
exit $((failures > 0))
