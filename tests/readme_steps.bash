# Sourced by the tests that follow the README's steps as written: a step is
# the ```sh block right after a "<!-- readme-test: NAME -->" line, read from
# the README itself, never copied into a test.
README_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

readme_steps() {  # NAME: the block's lines
  local steps
  steps=$(awk -v name="<!-- readme-test: $1 -->" '
    $0 == name { found = 1; next }
    found && !inside && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }
    found && !inside && NF { exit }' "$README_SOURCE/README.md")
  [[ -n $steps ]] || fail "README.md has no \`\`\`sh block after <!-- readme-test: $1 -->"
  printf '%s\n' "$steps"
}

# The README's idle times, in seconds, made short for a test: each
# "timeout N" or "SECONDS N" written there becomes N/150 (300 s: 2 s).
short_times() {
  perl -pe 's/\b(timeout|zellvane-idle) (\d+)\b/"$1 " . int($2 \/ 150)/ge'
}

# `make` and `sudo make` as the README says them, from the source folder, into
# the build under test and a private root in place of /.
install_steps() {  # BUILD ROOT
  sed -E "s#^(sudo )?make #make -C '$README_SOURCE' BUILD='$1' DESTDIR='$2' #"
}
