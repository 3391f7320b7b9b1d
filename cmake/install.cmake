# What `cmake --install` puts where, the uninstall target that takes it away
# again, and the Debian package CPack builds from the same rules.
include(GNUInstallDirs)

set(ZELLVANE_DATA_OUT ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${ZELLVANE_DATA_OUT})

# The icon on desktops is icon 100 itself, drawn into a PNG at build time.
zellvane_executable(zellvane-icon tools/icon/main.cpp)
target_link_libraries(zellvane-icon PRIVATE zellvane_resources PNG::PNG)
set_target_properties(zellvane-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(OUTPUT ${ZELLVANE_DATA_OUT}/zellvane.png
  COMMAND zellvane-icon ${ZELLVANE_DATA_OUT}/zellvane.png
  DEPENDS zellvane-icon
  COMMENT "Drawing the icon")

# Manual pages carry the project's version, and are compressed as Debian
# wants them when gzip is there.
find_program(GZIP_PROGRAM gzip)
set(ZELLVANE_MAN_PAGES)
foreach(page zellvane.1 zellvane-render.1)
  configure_file(data/${page} ${ZELLVANE_DATA_OUT}/${page} @ONLY)
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${ZELLVANE_DATA_OUT}/${page}.gz
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${ZELLVANE_DATA_OUT}/${page} > ${ZELLVANE_DATA_OUT}/${page}.gz
      DEPENDS ${ZELLVANE_DATA_OUT}/${page}
      VERBATIM)
    list(APPEND ZELLVANE_MAN_PAGES ${ZELLVANE_DATA_OUT}/${page}.gz)
  else()
    list(APPEND ZELLVANE_MAN_PAGES ${ZELLVANE_DATA_OUT}/${page})
  endif()
endforeach()
add_custom_target(zellvane_data ALL DEPENDS ${ZELLVANE_DATA_OUT}/zellvane.png ${ZELLVANE_MAN_PAGES})

install(TARGETS zellvane zellvane-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZELLVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/zellvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELLVANE_DATA_OUT}/zellvane.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
# Where screen saver hosts of the XScreenSaver kind look for a saver's settings.
install(FILES data/zellvane.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# The files of the last install, as written (under DESTDIR when it was set),
# for the uninstall target. CMake's own install_manifest.txt is no guide:
# every package CPack builds rewrites it with the package's paths.
set(ZELLVANE_MANIFEST ${CMAKE_BINARY_DIR}/zellvane_install_manifest.txt)
install(CODE "set(ZELLVANE_MANIFEST \"${ZELLVANE_MANIFEST}\")")
install(CODE [[
  if(NOT "$ENV{DESTDIR}" MATCHES "/_CPack_Packages/")
    set(written)
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      string(APPEND written "$ENV{DESTDIR}${file}\n")
    endforeach()
    file(WRITE "${ZELLVANE_MANIFEST}" "${written}")
  endif()
]])
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${ZELLVANE_MANIFEST} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files")

set(CPACK_PACKAGE_NAME zellvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zellvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver that makes the frozen desktop decay")
set(CPACK_PACKAGE_DESCRIPTION
  "Zellvane freezes the picture of the desktop and, ten times a second, one of\n\
ten effects reads and rewrites its pixels: Black Hole, Color Shift, Fade to\n\
Symmetry, Flip Screen, Random Black Out, Random Discolor, Random Wash Out,\n\
Rising Stripes, Slide Screen and Smear Right. It runs on its own or as a\n\
saver of XScreenSaver; zellvane-render runs it on a picture without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zellvane developers")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
include(CPack)
