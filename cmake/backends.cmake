# The display backends and the start-up table that picks one.

# zellvane_backend(NAME <name> SOURCES <file>... [LIBS <library>...]): the
# backend in the calling folder, as the library zellvane_<name> over the
# platform layer. Its files see the platform's own headers, what the backends
# share and their own folder; its entry header <name>.h, which declares
# g_<name>Backend, is seen only by the start-up table. Backends join the
# table in the order of these calls.
function(zellvane_backend)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "SOURCES;LIBS")
  set(target zellvane_${arg_NAME})
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  zellvane_library(${target} ${arg_SOURCES})
  target_link_libraries(${target} PUBLIC zellvane_platform PRIVATE ${arg_LIBS})
  target_include_directories(${target} PRIVATE ${ZELLVANE_INCLUDE_ROOTS}/platform-internal)
  zellvane_expose(${target} PRIVATE ${arg_NAME} ${dir})
  zellvane_expose(${target} INTERFACE ${arg_NAME}-entry ${dir}/${arg_NAME}.h)
  set_property(GLOBAL APPEND PROPERTY ZELLVANE_BACKENDS ${arg_NAME})
  set_property(GLOBAL PROPERTY ZELLVANE_BACKEND_ENTRY_${arg_NAME} ${dir}/${arg_NAME}.h)
endfunction()

# zellvane_backend_table(<target> [<name>...]): a library holding the
# start-up table (platform/backends.cpp) with these backends, or every one
# made so far, before the headless one. Only a program entry links it.
function(zellvane_backend_table target)
  set(names ${ARGN})
  if(NOT names)
    get_property(names GLOBAL PROPERTY ZELLVANE_BACKENDS)
  endif()
  set(text "// Written by the build: the backends of ${target}, in the order they are asked.\n")
  set(list "")
  set(libraries "")
  foreach(name ${names})
    get_property(entry GLOBAL PROPERTY ZELLVANE_BACKEND_ENTRY_${name})
    string(APPEND text "#include \"${entry}\"\n")
    string(APPEND list " &g_${name}Backend,")
    list(APPEND libraries zellvane_${name})
  endforeach()
  string(APPEND text "#define ZELLVANE_BACKEND_LIST${list}\n")
  set(dir ${CMAKE_BINARY_DIR}/backend-tables/${target})
  file(CONFIGURE OUTPUT ${dir}/backend_list.h CONTENT "${text}")
  zellvane_library(${target} ${CMAKE_SOURCE_DIR}/platform/backends.cpp)
  target_link_libraries(${target} PUBLIC zellvane_platform PRIVATE ${libraries})
  target_include_directories(${target} PRIVATE ${ZELLVANE_INCLUDE_ROOTS}/platform-internal ${dir})
  set_property(GLOBAL APPEND PROPERTY ZELLVANE_BACKEND_TABLES ${target})
endfunction()
