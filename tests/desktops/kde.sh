#!/usr/bin/env bash
# The saver under headless KWin: the picture comes from KWin's screenshot
# interface (its desktop file claims it) and the window is a layer-shell
# overlay. The checks every desktop passes, every mode, and zellvane-idle
# on ext-idle-notify.
source "$(dirname "$0")/common.bash"
start_kwin_desktop
show_desktop
echo "ok: KWin runs"
check_saver
check_modes
check_idle
