#!/usr/bin/env bash
# The install as a packager runs it: under DESTDIR with a prefix of its own,
# every file where desktops, man and screen saver hosts look for it and
# nothing else; pages that render without a warning and name every option
# the programs take; a desktop entry, icons, AppStream metadata and a
# settings file that their readers accept; and uninstall takes it all away
# again.
set -u
build=$(cd "$1/.." && pwd)
work=$(mktemp -d)
manifest=$build/zellvane_install_manifest.txt
# This run's install must not take the place of a real one in the manifest.
[[ -e $manifest ]] && cp "$manifest" "$work/manifest.saved"
restore() {
  if [[ -e $work/manifest.saved ]]; then cp "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=/opt/zellvane-test
root=$work/root$prefix
DESTDIR=$work/root cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the install failed"; exit 1; }
grep -v "^-- Install configuration" "$work/install.log" | grep -v "^-- \(Installing\|Up-to-date\): $work/root$prefix/" &&
  fail "the install wrote outside DESTDIR and the prefix"

# The tree: each file once, in its place (a page may be compressed).
find "$work/root" -type f | sed "s|^$root/||; s|\.gz$||" | sort >"$work/tree"
appstream_id=$(sed -n 's/^ZELLVANE_APPSTREAM_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
libexecdir=$(sed -n 's/^CMAKE_INSTALL_LIBEXECDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
sizes=(16 32 48 64 128 256)
{
  cat <<EOF
bin/zellvane
bin/zellvane-render
$libexecdir/zellvane/zellvane-wayland-desktop.so
$libexecdir/zellvane/zellvane-wayland.so
$libexecdir/zellvane/zellvane-x11-dialogs.so
share/applications/screensavers/zellvane.desktop
share/applications/zellvane.desktop
share/doc/zellvane/changelog
share/doc/zellvane/copyright
share/icons/hicolor/scalable/apps/zellvane.svg
share/man/man1/zellvane-render.1
share/man/man1/zellvane.1
share/metainfo/$appstream_id.metainfo.xml
share/xscreensaver/config/zellvane.xml
EOF
  for size in "${sizes[@]}"; do echo "share/icons/hicolor/${size}x$size/apps/zellvane.png"; done
  # With the Wayland backend: the saver after idle, and KWin's screenshot permission.
  if [[ -x $build/bin/zellvane-idle ]]; then
    printf '%s\n' bin/zellvane-idle share/man/man1/zellvane-idle.1 share/applications/zellvane-saver.desktop \
      etc/xdg/autostart/zellvane-idle.desktop
  fi
} | sort >"$work/expected"
diff -u "$work/expected" "$work/tree" >&2 || fail "the installed tree differs from the expected one"
for program in zellvane zellvane-render; do
  [[ -x $root/bin/$program ]] || fail "bin/$program is not executable"
done
version=$("$root/bin/zellvane" --version) || fail "the installed zellvane does not run"
[[ $("$root/bin/zellvane-render" --version) == "zellvane-render ${version#zellvane }" ]] ||
  fail "the two programs give different versions"
# The installed program finds its modules: the Wayland backend loads, and
# only then finds no compositor.
said=$(env -i XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=nowhere-0 "$root/bin/zellvane" --backend wayland /s 2>&1)
[[ $said == *"cannot connect to the Wayland display"* ]] ||
  fail "the installed zellvane does not load its Wayland module: $said"
# Without its modules it says which one it missed, and still ends as a saver
# that cannot start does.
mkdir "$work/alone"
cp "$root/bin/zellvane" "$work/alone/"
said=$(env -i XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=nowhere-0 "$work/alone/zellvane" --backend wayland /s 2>&1)
code=$?
[[ $code == 0 && $said == *"cannot load "*"zellvane-wayland.so"*"the saver cannot start"* ]] ||
  fail "a zellvane without its modules said (exit $code): $said"
# A module cut short (an interrupted copy, a full disk) is named as damaged,
# not loaded: the loader would fault on its missing pages.
for bytes in 1024 4096; do
  cut=$work/cut$bytes
  mkdir -p "$cut/bin" "$cut/$libexecdir/zellvane"
  cp "$root/bin/zellvane" "$cut/bin/"
  head -c "$bytes" "$root/$libexecdir/zellvane/zellvane-wayland.so" >"$cut/$libexecdir/zellvane/zellvane-wayland.so"
  said=$(env -i XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=nowhere-0 "$cut/bin/zellvane" --backend wayland /s 2>&1)
  code=$?
  [[ $code == 0 && $said == *"zellvane-wayland.so is damaged"*"the saver cannot start"* ]] ||
    fail "a zellvane whose module is cut to $bytes bytes said (exit $code): $said"
done

# The icons: a PNG of each size, and a scalable one whose squares are the
# 32x32 icon's pixels.
for size in "${sizes[@]}"; do
  header=$(od -An -v -tx1 -N24 "$root/share/icons/hicolor/${size}x$size/apps/zellvane.png" | tr -d ' \n')
  [[ $header == 89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size") ]] ||
    fail "the ${size}x$size icon is not a PNG of that size: $header"
done
svg=$root/share/icons/hicolor/scalable/apps/zellvane.svg
if command -v xmllint >/dev/null; then
  xmllint --noout "$svg" || fail "zellvane.svg is not well-formed XML"
fi
if command -v convert >/dev/null; then
  # Each drawn pixel as "x y rrggbb", from both pictures.
  convert "$root/share/icons/hicolor/32x32/apps/zellvane.png" txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): .*#\([0-9A-F]\{6\}\)FF .*/\1 \2 \3/p' | tr 'A-F' 'a-f' | sort >"$work/png.pixels"
  sed -n 's/.*x="\([0-9]*\)" y="\([0-9]*\)" width="\([0-9]*\)" height="1" fill="#\([0-9a-f]*\)".*/\1 \2 \3 \4/p' "$svg" |
    awk '{ for (i = 0; i < $3; i++) print $1 + i, $2, $4 }' | sort >"$work/svg.pixels"
  [[ -s $work/png.pixels ]] && cmp -s "$work/png.pixels" "$work/svg.pixels" ||
    fail "the scalable icon does not draw the 32x32 icon's pixels"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/share/metainfo/$appstream_id.metainfo.xml" >"$work/appstream" 2>&1 ||
    fail "appstreamcli refuses the metadata: $(cat "$work/appstream")"
fi

page() {  # NAME: the installed page as text
  local file=$root/share/man/man1/$1.1
  if [[ -e $file.gz ]]; then zcat "$file.gz"; else cat "$file"; fi
}
if command -v groff >/dev/null; then
  for name in zellvane zellvane-render; do
    page "$name" | groff -man -Tutf8 -ww -z 2>"$work/groff.err"
    [[ -s $work/groff.err ]] && fail "$name.1 renders with warnings: $(cat "$work/groff.err")"
    # One long line a paragraph and no hyphens, so that words can be looked for.
    page "$name" | groff -man -Tutf8 -rLL=1000n -rHY=0 2>/dev/null | sed 's/.\x08//g' >"$work/$name.txt"
  done
  grep -q "Zellvane ${version#zellvane }" "$work/zellvane.txt" || fail "zellvane.1 does not carry the version $version"
  # Every option --help names is in the page: the hyphen options and the
  # Windows hosts' words, as --help writes them (/c:HWND, /p:ID).
  for name in zellvane zellvane-render; do
    "$root/bin/$name" --help >"$work/$name.help"
    options=$(grep -oE -- '(^|[][ ,(|])(--?|/)[a-zA-Z][a-zA-Z-]*(:[A-Z]+)?' "$work/$name.help" |
              sed 's/^[^-/]//' | sort -u)
    (($(wc -w <<<"$options") >= 8)) || fail "only these options were found in $name --help: $options"
    for option in $options; do
      grep -qE -- "(^|[^a-zA-Z-])$option\b" "$work/$name.txt" || fail "$name.1 does not mention $option"
    done
  done
  for word in /s /c /a CONTROL.INI XDG_CONFIG_HOME XDG_RUNTIME_DIR WAYLAND_DISPLAY XSCREENSAVER_WINDOW \
              _SCREENSAVER_SCREENSHOT swayidle; do
    grep -q -- "$word" "$work/zellvane.txt" || fail "zellvane.1 does not mention $word"
  done
  for code in 0 1 2; do
    grep -q "^ *$code  " "$work/zellvane.txt" || fail "zellvane.1 does not explain exit code $code"
  done
else
  echo "skipped the pages' rendering: groff is not installed"
fi

desktop=$root/share/applications/zellvane.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate refuses the desktop entry"
else
  echo "skipped desktop-file-validate: it is not installed"
fi
grep -qx "Exec=zellvane /c" "$desktop" || fail "the desktop entry does not open the configuration dialog"
if [[ -x $build/bin/zellvane-idle ]]; then
  # KWin compares Exec= with the path of the program asking for a screenshot.
  grep -qx "Exec=$prefix/bin/zellvane" "$root/share/applications/zellvane-saver.desktop" ||
    fail "zellvane-saver.desktop does not name the installed zellvane"
  grep -qx "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" "$root/share/applications/zellvane-saver.desktop" ||
    fail "zellvane-saver.desktop does not claim KWin's screenshot interface"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/zellvane-saver.desktop" "$root/etc/xdg/autostart/zellvane-idle.desktop" >&2 ||
      fail "desktop-file-validate refuses zellvane-saver.desktop or zellvane-idle.desktop"
  fi
fi
grep -qx "Icon=zellvane" "$desktop" || fail "the desktop entry does not name the installed icon"

# The screen saver managers' entry runs the saver from the hosts' folder of
# savers, through a link that leads to the installed program.
saver_entry=$root/share/applications/screensavers/zellvane.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$saver_entry" >&2 || fail "desktop-file-validate refuses the screen saver entry"
fi
grep -qx "Categories=Screensaver;" "$saver_entry" || fail "the screen saver entry is not in the Screensaver category"
exec_word=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$saver_entry")
[[ -L $root/libexec/xscreensaver/$exec_word && $(readlink -f "$root/libexec/xscreensaver/$exec_word") == \
   "$(readlink -f "$root/bin/zellvane")" ]] || fail "libexec/xscreensaver/$exec_word does not lead to bin/zellvane"

# The host's settings file: well formed, every mode and random offered, and
# every command line it can build is one zellvane takes.
xml=$root/share/xscreensaver/config/zellvane.xml
if command -v xmllint >/dev/null; then
  xmllint --noout "$xml" || fail "zellvane.xml is not well-formed XML"
fi
grep -q '<screensaver name="zellvane"' "$xml" || fail "zellvane.xml does not name the program"
while read -r mode; do
  grep -q "_label=\"$mode\"" "$xml" || fail "zellvane.xml does not offer $mode"
done < <("$root/bin/zellvane-render" --list-modes)
grep -q 'arg-set="--mode random"' "$xml" || fail "zellvane.xml does not offer random"
command_arg=$(grep -o '<command arg="[^"]*"' "$xml" | cut -d'"' -f2)
while read -r args; do
  # No display: a command line it takes ends with 0 and the display's name.
  # shellcheck disable=SC2086
  DISPLAY= "$root/bin/zellvane" $command_arg $args 2>"$work/err" >/dev/null
  code=$?
  [[ $code == 0 ]] && grep -q "cannot open the X display" "$work/err" ||
    fail "zellvane refuses \"$command_arg $args\" from zellvane.xml: exit $code, $(cat "$work/err")"
done < <(
  grep -o 'arg-set="[^"]*"' "$xml" | cut -d'"' -f2
  # Each slider at both ends.
  tr '\n' ' ' <"$xml" | grep -o '<number [^>]*>' | grep -o 'arg="[^"]*" [^>]*low="[0-9]*" high="[0-9]*"' |
    sed -E 's/arg="([^"]*)".*low="([0-9]*)" high="([0-9]*)"/\1 \2\n\1 \3/' | awk '{ sub(/%/, $NF); NF--; print }'
)

DESTDIR=$work/root cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "uninstall failed"; }
left=$(find "$work/root" ! -type d)
[[ -z $left ]] || fail "uninstall left: $left"

# `sudo make install`'s prefix: the files desktops and hosts look for only in
# fixed places go there, and uninstall takes away what the install wrote and
# nothing that was there before.
system=$work/system
mkdir -p "$system/etc/xdg/autostart" "$system/usr/libexec/xscreensaver" "$system/usr/share/xscreensaver/config"
touch "$system/etc/xdg/autostart/other.desktop" "$system/usr/libexec/xscreensaver/other" \
  "$system/usr/share/xscreensaver/config/other.xml"
find "$system" | sort >"$work/before"
DESTDIR=$system cmake --install "$build" --prefix /usr/local >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the install into /usr/local failed"; }
fixed=(usr/share/xscreensaver/config/zellvane.xml usr/libexec/xscreensaver/zellvane)
[[ -x $build/bin/zellvane-idle ]] && fixed+=(etc/xdg/autostart/zellvane-idle.desktop)
for file in "${fixed[@]}"; do
  [[ -e $system/$file ]] || fail "an install into /usr/local has no /$file"
done
[[ $(readlink "$system/usr/libexec/xscreensaver/zellvane") == ../../local/bin/zellvane ]] ||
  fail "/usr/libexec/xscreensaver/zellvane leads to $(readlink "$system/usr/libexec/xscreensaver/zellvane")"
[[ -z $(find "$system/usr/local/etc" "$system/usr/local/share/xscreensaver" "$system/usr/local/libexec/xscreensaver" \
  2>/dev/null) ]] || fail "an install into /usr/local wrote where no desktop or host looks"
DESTDIR=$system cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "uninstall from /usr/local failed"; }
find "$system" ! -type d | sort >"$work/after"
diff <(grep -v '/$' "$work/before" | while read -r f; do [[ -d $f ]] || echo "$f"; done) "$work/after" >&2 ||
  fail "uninstall from /usr/local did not leave exactly the files that were there before"

((failures == 0)) || exit 1
echo "ok: install, its files, and uninstall"
