# What `cmake --install` puts where, the uninstall target that takes it away
# again, and the Debian package CPack builds from the same rules.
include(GNUInstallDirs)

set(ZELLVANE_DATA_OUT ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${ZELLVANE_DATA_OUT})

# Who answers for the package, and the name desktops' software centres know it by.
set(ZELLVANE_MAINTAINER "Zellvane developers <zellvane@example.org>" CACHE STRING
  "The Debian package's Maintainer, and the contact in its copyright and changelog: a name and an e-mail address")
set(ZELLVANE_APPSTREAM_ID "org.example.zellvane" CACHE STRING
  "The AppStream component id: the project's domain reversed, then zellvane")

# The icon on desktops is icon 100 itself, drawn at build time in each size
# desktops look for, and as a scalable picture.
set(ZELLVANE_ICON_SIZES 16 32 48 64 128 256)
zellvane_executable(zellvane-icon tools/icon/main.cpp tools/icon/picture.cpp)
target_link_libraries(zellvane-icon PRIVATE zellvane_resources PNG::PNG)
zellvane_expose(zellvane-icon PRIVATE tools tools/icon)
set_target_properties(zellvane-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(ZELLVANE_ICONS ${ZELLVANE_DATA_OUT}/icons/scalable/zellvane.svg)
foreach(size ${ZELLVANE_ICON_SIZES})
  list(APPEND ZELLVANE_ICONS ${ZELLVANE_DATA_OUT}/icons/${size}x${size}/zellvane.png)
endforeach()
add_custom_command(OUTPUT ${ZELLVANE_ICONS}
  COMMAND zellvane-icon ${ZELLVANE_DATA_OUT}/icons ${ZELLVANE_ICON_SIZES}
  DEPENDS zellvane-icon
  COMMENT "Drawing the icons")

# Manual pages carry the project's version; they and the changelog are
# compressed as Debian wants them (gzip -9n) when gzip is there.
find_program(GZIP_PROGRAM gzip)
function(zellvane_compressed file out_var)
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${file}.gz
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${file} > ${file}.gz
      DEPENDS ${file}
      VERBATIM)
    set(${out_var} ${file}.gz PARENT_SCOPE)
  else()
    set(${out_var} ${file} PARENT_SCOPE)
  endif()
endfunction()
set(ZELLVANE_MAN_PAGES)
set(ZELLVANE_PAGES zellvane.1 zellvane-render.1)
if(TARGET zellvane-idle)
  list(APPEND ZELLVANE_PAGES zellvane-idle.1)
endif()
foreach(page ${ZELLVANE_PAGES})
  configure_file(data/${page} ${ZELLVANE_DATA_OUT}/${page} @ONLY)
  zellvane_compressed(${ZELLVANE_DATA_OUT}/${page} compressed)
  list(APPEND ZELLVANE_MAN_PAGES ${compressed})
endforeach()
configure_file(data/changelog ${ZELLVANE_DATA_OUT}/changelog @ONLY)
zellvane_compressed(${ZELLVANE_DATA_OUT}/changelog ZELLVANE_CHANGELOG)
configure_file(data/copyright ${ZELLVANE_DATA_OUT}/copyright @ONLY)
configure_file(data/zellvane.metainfo.xml ${ZELLVANE_DATA_OUT}/${ZELLVANE_APPSTREAM_ID}.metainfo.xml @ONLY)
zellvane_configure_filled(data/zellvane.xml ${ZELLVANE_DATA_OUT}/zellvane.xml 72)
add_custom_target(zellvane_data ALL DEPENDS ${ZELLVANE_ICONS} ${ZELLVANE_MAN_PAGES} ${ZELLVANE_CHANGELOG})

set(ZELLVANE_PROGRAMS zellvane zellvane-render)
if(TARGET zellvane-idle)
  list(APPEND ZELLVANE_PROGRAMS zellvane-idle)
endif()
install(TARGETS ${ZELLVANE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The backend modules, where the programs look for them (cmake/modules.cmake).
if(ZELLVANE_MODULES)
  install(TARGETS ${ZELLVANE_MODULES} LIBRARY DESTINATION ${ZELLVANE_MODULE_DIR})
endif()
# A stripped install (as the package's) also drops the compiler's notes, as Debian's packages do.
if(CMAKE_OBJCOPY)
  set(ZELLVANE_BINARIES)
  foreach(program ${ZELLVANE_PROGRAMS})
    list(APPEND ZELLVANE_BINARIES ${CMAKE_INSTALL_BINDIR}/${program})
  endforeach()
  foreach(module ${ZELLVANE_MODULES})
    list(APPEND ZELLVANE_BINARIES ${ZELLVANE_MODULE_DIR}/${module}.so)
  endforeach()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(binary ${ZELLVANE_BINARIES})
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\")
      endforeach()
    endif()")
endif()
install(FILES ${ZELLVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZELLVANE_CHANGELOG} ${ZELLVANE_DATA_OUT}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/zellvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELLVANE_DATA_OUT}/${ZELLVANE_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ZELLVANE_ICON_SIZES})
  install(FILES ${ZELLVANE_DATA_OUT}/icons/${size}x${size}/zellvane.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ZELLVANE_DATA_OUT}/icons/scalable/zellvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The desktop screen saver managers (MATE's, Xfce's, Cinnamon's) list savers
# from desktop files here.
install(FILES data/zellvane-screensaver.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers
  RENAME zellvane.desktop)
# XScreenSaver and those managers look for a saver's settings page and run
# savers only from fixed places under /usr, and desktops read autostart
# entries only from /etc/xdg: an install into /usr or /usr/local puts those
# files there, one under another prefix (a packager's staging) keeps them
# under the prefix. The hosts' folder holds a link to the installed saver.
install(CODE "
  set(installed \"\${CMAKE_INSTALL_PREFIX}\")
  if(DEFINED CPACK_PACKAGING_INSTALL_PREFIX)
    set(installed \"\${CPACK_PACKAGING_INSTALL_PREFIX}\")
  endif()
  if(installed MATCHES \"^/usr(/local)?/*$\")
    set(ZELLVANE_HOSTS_ROOT /usr)
    set(hosts_root /usr)
    set(ZELLVANE_AUTOSTART_DIR /etc/xdg/autostart)
  else()
    set(ZELLVANE_HOSTS_ROOT \"\${CMAKE_INSTALL_PREFIX}\")
    set(hosts_root \"\${installed}\")
    set(ZELLVANE_AUTOSTART_DIR \"\${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart\")
  endif()
  file(INSTALL \"${ZELLVANE_DATA_OUT}/zellvane.xml\"
    DESTINATION \"\${ZELLVANE_HOSTS_ROOT}/${CMAKE_INSTALL_DATADIR}/xscreensaver/config\")
  file(RELATIVE_PATH target \"\${hosts_root}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver\"
    \"\${installed}/${CMAKE_INSTALL_BINDIR}/zellvane\")
  file(MAKE_DIRECTORY \"${ZELLVANE_DATA_OUT}/host-link\")
  file(REMOVE \"${ZELLVANE_DATA_OUT}/host-link/zellvane\")
  file(CREATE_LINK \"\${target}\" \"${ZELLVANE_DATA_OUT}/host-link/zellvane\" SYMBOLIC)
  file(INSTALL \"${ZELLVANE_DATA_OUT}/host-link/zellvane\"
    DESTINATION \"\${ZELLVANE_HOSTS_ROOT}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver\")
")
if(TARGET zellvane-idle)
  include(cmake/desktop-session.cmake)
endif()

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
zellvane_fill(CPACK_PACKAGE_DESCRIPTION 76 "Zellvane freezes the picture of the desktop and, ten times a
  second, one of ${ZELLVANE_MODE_COUNT_WORD} effects reads and rewrites its pixels: ${ZELLVANE_MODE_NAMES}.
  It runs on its own or as a saver of XScreenSaver; zellvane-render runs it on a picture without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
include(CPack)
