#!/usr/bin/env bash
# The Debian package CPack builds: its files, its fields and programs that
# still run after stripping; its changelog and copyright as Debian reads
# them, lintian without an error or a warning and AppStream metadata that
# validates (each where the tool is installed). Built into a temporary
# folder, so the build tree keeps no package. With CI=true or ZELLVANE_TEST_DPKG=1 (as root) the
# package is also installed with dpkg, removed and purged again; that part is left
# out where Zellvane is already installed as a package, so as not to touch it.
set -u
build=$(cd "$1/.." && pwd)
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
installed_by_us=false
cleanup() {
  $installed_by_us && dpkg -P zellvane >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; exit 1; }
debs=("$work"/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || { fail "cpack made ${#debs[@]} packages"; exit 1; }
deb=${debs[0]}

dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb cannot list the package"
echo "The package holds:"
awk '{ print "  " $NF }' "$work/contents"
# A link is listed as "PATH -> TARGET".
awk '$1 !~ /^d/ { f = $1 ~ /^l/ ? $(NF - 2) : $NF; sub(/^\.\//, "", f); sub(/\.gz$/, "", f); print f }' \
  "$work/contents" | sort >"$work/files"
appstream_id=$(sed -n 's/^ZELLVANE_APPSTREAM_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
libexecdir=$(sed -n 's/^CMAKE_INSTALL_LIBEXECDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
{
  cat <<EOF
usr/bin/zellvane
usr/bin/zellvane-render
usr/$libexecdir/zellvane/zellvane-wayland-desktop.so
usr/$libexecdir/zellvane/zellvane-wayland.so
usr/$libexecdir/zellvane/zellvane-x11-dialogs.so
usr/libexec/xscreensaver/zellvane
usr/share/applications/screensavers/zellvane.desktop
usr/share/applications/zellvane.desktop
usr/share/doc/zellvane/changelog
usr/share/doc/zellvane/copyright
usr/share/icons/hicolor/scalable/apps/zellvane.svg
usr/share/man/man1/zellvane-render.1
usr/share/man/man1/zellvane.1
usr/share/metainfo/$appstream_id.metainfo.xml
usr/share/xscreensaver/config/zellvane.xml
EOF
  for size in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x$size/apps/zellvane.png"; done
  if [[ -x $build/bin/zellvane-idle ]]; then
    printf '%s\n' usr/bin/zellvane-idle usr/share/man/man1/zellvane-idle.1 usr/share/applications/zellvane-saver.desktop \
      etc/xdg/autostart/zellvane-idle.desktop
  fi
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files differ from the expected ones"
grep -q ' ./usr/libexec/xscreensaver/zellvane -> ../../bin/zellvane$' "$work/contents" ||
  fail "the screen saver hosts' folder has no link to zellvane"
grep -v '^d' "$work/contents" | awk '$2 != "root/root" { bad = 1 } END { exit bad }' ||
  fail "files in the package are not owned by root"

version=$("$build/bin/zellvane" --version)
[[ $(dpkg-deb -f "$deb" Package) == zellvane ]] || fail "the package is not called zellvane"
[[ $(dpkg-deb -f "$deb" Version) == "${version#zellvane }" ]] || fail "the package's version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package lists no libraries it needs"

dpkg-deb -x "$deb" "$work/x" || fail "dpkg-deb cannot unpack the package"
[[ $("$work/x/usr/bin/zellvane" --version) == "$version" ]] || fail "the packaged zellvane does not run"
"$work/x/usr/bin/zellvane-render" --mode 0 --seed 1 --ticks 5 --size 8x8 --out "$work/x.png" ||
  fail "the packaged zellvane-render does not run"

doc=$work/x/usr/share/doc/zellvane
[[ $(zcat "$doc/changelog.gz" | head -n 1) == "zellvane (${version#zellvane }) "* ]] ||
  fail "the changelog does not start with this version: $(zcat "$doc/changelog.gz" | head -n 1)"
[[ $(head -n 1 "$doc/copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "the copyright file is not in the machine-readable format"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "the Maintainer has no e-mail address: $maintainer"

if command -v lintian >/dev/null; then
  # lintian says on stderr when it runs as root; the tags are on stdout.
  lintian --fail-on error,warning "$deb" 2>/dev/null >"$work/lintian" || fail "lintian: $(cat "$work/lintian")"
  grep -E '^(E|W):' "$work/lintian" >&2 && fail "lintian reports errors or warnings"
else
  echo "skipped lintian: it is not installed"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$work/x" >"$work/appstream" 2>&1 ||
    fail "appstreamcli refuses the package's metadata: $(cat "$work/appstream")"
else
  echo "skipped appstreamcli: it is not installed"
fi

if [[ ${CI:-} != true && ${ZELLVANE_TEST_DPKG:-} != 1 ]]; then
  echo "skipped dpkg -i and -r: set CI=true or ZELLVANE_TEST_DPKG=1 to install and remove the package"
elif [[ $(id -u) != 0 ]] || ! command -v dpkg >/dev/null; then
  echo "skipped dpkg -i and -r: they need root and dpkg"
elif dpkg-query -W -f='${Status}' zellvane 2>/dev/null | grep -q installed; then
  echo "skipped dpkg -i and -r: zellvane is installed as a package here already"
else
  installed_by_us=true
  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
  [[ $(/usr/bin/zellvane --version) == "$version" ]] || fail "the installed zellvane does not run"
  dpkg -L zellvane | grep -qx /usr/share/xscreensaver/config/zellvane.xml || fail "dpkg does not list the saver's settings file"
  # Removing keeps the conffiles (a user's edits survive); purging removes them too.
  dpkg-deb -I "$deb" conffiles 2>/dev/null | sed 's|^/||' | sort >"$work/conffiles"
  dpkg -r zellvane >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
  for file in $(comm -23 "$work/expected" "$work/conffiles"); do
    [[ -e /$file || -e /$file.gz ]] && fail "dpkg -r left /$file"
  done
  for file in $(cat "$work/conffiles"); do
    [[ -e /$file ]] || fail "dpkg -r removed the conffile /$file"
  done
  dpkg-query -W -f='${Status}' zellvane 2>/dev/null | grep -q 'ok installed' && fail "dpkg still lists zellvane"
  dpkg -P zellvane >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -P failed"; }
  installed_by_us=false
  for file in $(cat "$work/expected"); do
    [[ -e /$file || -e /$file.gz ]] && fail "dpkg -P left /$file"
  done
  echo "ok: dpkg -i, dpkg -r and dpkg -P"
fi

((failures == 0)) || exit 1
echo "ok: the Debian package"
