# Sourced by the test scripts that start programs: a work folder of the
# script's own, every process started noted in STARTED and ended by its PID
# on the way out, and waiting for a process to end.
WORK=$(mktemp -d)
STARTED=()

# A PID that was already waited for may since name another program's
# process: only those still children of this shell are ended.
is_our_child() {  # PID
  local stat ppid
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
  read -r _ ppid _ <<<"${stat##*) }"
  [[ $ppid == "$$" ]]
}

cleanup() {
  local pid
  for pid in "${STARTED[@]}"; do is_our_child "$pid" && kill "$pid" 2>/dev/null; done
  for pid in "${STARTED[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

has_exited() {  # PID: gone, or a zombie waiting for us
  local _pid _comm state
  read -r _pid _comm state _ 2>/dev/null <"/proc/$1/stat" || return 0
  [[ $state == Z ]]
}

# For a process that is not this shell's child: true once it has ended,
# false after LIMIT ms.
ends_within() {  # PID LIMIT
  local start
  start=$(now_ms)
  until has_exited "$1"; do
    (($(now_ms) - start > $2)) && return 1
    sleep 0.05
  done
}

# Waits up to LIMIT ms; sets EXIT_CODE and ELAPSED (ms since START).
wait_exit() {  # PID START LIMIT
  while ! has_exited "$1"; do
    (($(now_ms) - $2 > $3)) && { ELAPSED=$(($(now_ms) - $2)); EXIT_CODE=running; return 1; }
    sleep 0.01
  done
  ELAPSED=$(($(now_ms) - $2))
  wait "$1"
  EXIT_CODE=$?
  return 0
}

# Pixels of B against A (two RGB files of one size): how many differ, and how
# many of those are not black.
count_changes() {  # A B
  paste -d' ' <(od -An -v -tu1 -w3 "$1") <(od -An -v -tu1 -w3 "$2") | awk '
    $1 != $4 || $2 != $5 || $3 != $6 { changed++; if ($4 || $5 || $6) other++ }
    END { printf "%d %d\n", changed + 0, other + 0 }'
}

# Pixels of B whose colour is nowhere in A: a picture whose pixels were
# moved about must have none.
count_foreign() {  # A B
  awk 'NR == FNR { seen[$0] = 1; next } !($0 in seen) { foreign++ } END { print foreign + 0 }' \
    <(od -An -v -tu1 -w3 "$1") <(od -An -v -tu1 -w3 "$2")
}
