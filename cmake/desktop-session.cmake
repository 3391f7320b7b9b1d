# What GNOME and KDE Plasma need beside the programs: the desktop file by
# which KWin lets the saver take its screenshot, and the autostart entry of
# zellvane-idle. Both name paths of the install itself, so they are written
# when installing, with the prefix the install (or the package) has.

# KWin compares Exec= with the path of the program that asks: it names the
# installed zellvane exactly, with no words after it.
install(CODE "
  set(saver \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zellvane\")
  if(DEFINED CPACK_PACKAGING_INSTALL_PREFIX)
    set(saver \"\${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zellvane\")
  endif()
  file(READ \"${CMAKE_SOURCE_DIR}/data/zellvane-saver.desktop.in\" text)
  string(REPLACE \"@ZELLVANE_SAVER_PATH@\" \"\${saver}\" text \"\${text}\")
  file(WRITE \"${ZELLVANE_DATA_OUT}/session/zellvane-saver.desktop\" \"\${text}\")
  file(INSTALL \"${ZELLVANE_DATA_OUT}/session/zellvane-saver.desktop\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")

# Desktops read autostart entries from /etc/xdg/autostart (install.cmake
# says where this install puts them).
install(CODE "file(INSTALL \"${CMAKE_SOURCE_DIR}/data/zellvane-idle.desktop\" DESTINATION \"\${ZELLVANE_AUTOSTART_DIR}\")")

# In the package it is a configuration file: dpkg keeps a user's changes.
file(WRITE ${ZELLVANE_DATA_OUT}/conffiles "/etc/xdg/autostart/zellvane-idle.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${ZELLVANE_DATA_OUT}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
