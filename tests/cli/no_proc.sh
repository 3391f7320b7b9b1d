#!/usr/bin/env bash
# Without /proc (a sandbox, a chroot), the saver finds its modules where
# the program is, or where it installs to: never in the working folder,
# where a module planted in a folder the user started it from would load.
set -u
BIN=${1:?usage: $0 BIN_DIR PLANTED_MODULE}
PLANTED=${2:?usage: $0 BIN_DIR PLANTED_MODULE}
source "$(dirname "$0")/../processes.bash"
[[ $(id -u) == 0 ]] || { echo "skipped: hiding /proc needs root"; exit 77; }
unshare --mount true 2>/dev/null || { echo "skipped: no mount namespace to hide /proc in"; exit 77; }

# The folder the saver is started from, with a Wayland module at the path
# the program's own folder would give.
mkdir -p "$WORK/plant/bin" "$WORK/plant/libexec/zellvane" "$WORK/runtime"
cp "$PLANTED" "$WORK/plant/libexec/zellvane/zellvane-wayland.so" || fail "no module to plant"

cd "$WORK/plant/bin" || exit 1
env -i PATH=/usr/bin:/bin HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" WAYLAND_DISPLAY=wayland-none \
  PLANTED_MARK="$WORK/planted" timeout 20 unshare --mount --propagation private \
  sh -c 'mount -t tmpfs none /proc && exec "$0" --backend wayland /s' "$BIN/zellvane" >"$WORK/out" 2>&1
code=$?
[[ $code != 124 ]] || fail "the saver without /proc did not end"
[[ ! -e $WORK/planted ]] || fail "without /proc the saver loaded a module from its working folder: $(cat "$WORK/out")"
echo "ok: without /proc the saver left the working folder's module alone (exit $code: $(head -1 "$WORK/out"))"
