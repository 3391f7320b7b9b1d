# Sourced after processes.bash by the tests whose programs refuse root
# (compositors, screen saver managers): as root, they run as a system user of
# the tests' own, made here the first time. "${AS_USER[@]}" COMMAND runs a
# command as that user (as the caller when not root); give_to_test_user hands
# it files and folders.
TEST_USER=zellvane-e2e
if [[ $(id -u) == 0 ]]; then
  if ! id "$TEST_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$TEST_USER" 2>/dev/null ||
      { echo "skipped: these programs refuse root and no user of our own can be made (useradd failed)"; exit 77; }
  fi
  AS_USER=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups)
  chmod 755 "$WORK"
else
  AS_USER=()
fi

give_to_test_user() {  # PATH...
  [[ ${#AS_USER[@]} == 0 ]] || chown -R "$TEST_USER:" "$@"
}
