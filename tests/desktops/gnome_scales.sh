#!/usr/bin/env bash
# The saver under headless GNOME Shell with two monitors of other scales,
# set as a user's display settings set them: 2 beside 1 in GNOME's physical
# layout, then in its logical one (scale-monitor-framebuffer). Each output
# shows the desktop's picture at its real pixels.
DESKTOP_SIZE=1600x960 DESKTOP_MONITORS=2
source "$(dirname "$0")/common.bash"
start_gnome_desktop
echo "ok: GNOME Shell runs with two monitors"

display_config() {  # METHOD ARGS...
  as_user gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
    --method "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"
}

# Meta-0 at scale 2, primary (the top bar, and the picture window, go
# there), Meta-1 at scale 1 to its right: RIGHT is where Meta-1 starts in
# the layout. GNOME's layout mode (2 physical, 1 logical) follows
# scale-monitor-framebuffer.
set_scales() {  # RIGHT LAYOUT_MODE
  local state serial mode
  state=$(display_config GetCurrentState) || fail "no display configuration: $state"
  serial=$(grep -oP '^\(uint32 \K[0-9]+' <<<"$state")
  mode=$(grep -oP "'${SIZE}@[0-9.]+'" <<<"$state" | head -n 1)
  [[ -n $serial && -n $mode ]] || fail "no serial or mode for $SIZE in: $state"
  display_config ApplyMonitorsConfig "$serial" 1 \
    "[(0, 0, 2.0, 0, true, [('Meta-0', $mode, @a{sv} {})]), ($1, 0, 1.0, 0, false, [('Meta-1', $mode, @a{sv} {})])]" \
    "{}" >/dev/null || fail "GNOME refused scale 2 beside 1 at $1"
  state=$(display_config GetCurrentState)
  grep -q "'layout-mode': <uint32 $2>" <<<"$state" || fail "GNOME's layout mode is not $2: $state"
}

set_scales "$WIDTH" 2
show_still_desktop
check_picture_kept "scale 2 beside 1, physical layout"

as_user gsettings set org.gnome.mutter experimental-features "['scale-monitor-framebuffer']" || fail "gsettings failed"
for ((i = 0; i < 100; i++)); do
  display_config GetCurrentState | grep -q "'layout-mode': <uint32 1>" && break
  sleep 0.1
done
set_scales $((WIDTH / 2)) 1
show_still_desktop
check_picture_kept "scale 2 beside 1, logical layout"
