# The Windows build: the screen saver file with its resources, and the zip
# that carries it (the backend is platform/win32/).

# Icon 100 as an icon file, written by a small program built with the build
# machine's own compiler from the same icon data and drawing as the desktop
# icons. It sits outside the layers, so it sees the source tree.
find_program(ZELLVANE_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ZELLVANE_ICO ${CMAKE_BINARY_DIR}/data/zellvane.ico)
add_custom_command(OUTPUT ${ZELLVANE_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/tools
  COMMAND ${ZELLVANE_HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}
          ${CMAKE_SOURCE_DIR}/tools/icon/ico.cpp ${CMAKE_SOURCE_DIR}/tools/icon/picture.cpp
          ${CMAKE_SOURCE_DIR}/resources/icon.cpp -lpng -o ${CMAKE_BINARY_DIR}/tools/zellvane-ico
  COMMAND ${CMAKE_BINARY_DIR}/tools/zellvane-ico ${ZELLVANE_ICO}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/icon/ico.cpp ${CMAKE_SOURCE_DIR}/tools/icon/picture.cpp
          ${CMAKE_SOURCE_DIR}/tools/icon/picture.h ${CMAKE_SOURCE_DIR}/resources/icon.cpp
          ${CMAKE_SOURCE_DIR}/resources/icon.h ${CMAKE_SOURCE_DIR}/platform/kernel.h
  COMMENT "Drawing the icon file")

# zellvane.scr: a GUI program (main stays the entry) with its resources.
function(zellvane_screen_saver_file target)
  string(REPLACE "." "," ZELLVANE_VERSION_COMMAS "${PROJECT_VERSION}.0")
  set(ZELLVANE_VERSION_QUAD "${PROJECT_VERSION}.0")
  set(ZELLVANE_MANIFEST ${CMAKE_BINARY_DIR}/data/zellvane.manifest)
  configure_file(platform/win32/zellvane.manifest ${ZELLVANE_MANIFEST} @ONLY)
  configure_file(platform/win32/zellvane.rc.in ${CMAKE_BINARY_DIR}/data/zellvane.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/data/zellvane.rc PROPERTIES
    OBJECT_DEPENDS "${ZELLVANE_ICO};${ZELLVANE_MANIFEST}")
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/data/zellvane.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON SUFFIX .scr)
  target_link_options(${target} PRIVATE -mwindows -s)
endfunction()

# zellvane-<version>-windows-x64.zip: the screen saver file, its read-me and
# the licence, as text files Windows opens (CRLF).
function(zellvane_windows_package target)
  find_program(ZIP_PROGRAM zip REQUIRED)
  set(stage ${CMAKE_BINARY_DIR}/package)
  set(zip ${CMAKE_BINARY_DIR}/zellvane-${PROJECT_VERSION}-windows-x64.zip)
  configure_file(${CMAKE_BINARY_DIR}/data/windows-readme.txt ${stage}/README.txt COPYONLY)
  configure_file(LICENSE ${stage}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${stage}/zellvane.scr
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${ZIP_PROGRAM} -q -X -j ${zip} ${stage}/zellvane.scr ${stage}/README.txt ${stage}/LICENSE.txt
    DEPENDS ${target} ${stage}/README.txt ${stage}/LICENSE.txt
    COMMENT "Packing zellvane-${PROJECT_VERSION}-windows-x64.zip")
  add_custom_target(windows_package ALL DEPENDS ${zip})
endfunction()
