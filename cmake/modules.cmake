# Backend parts built as modules (shared objects) that the program loads
# only when it uses them (platform/module.h), so that a saver starts without
# the libraries the other parts need. They go into one folder beside the
# programs, the same relative to them in the build tree and once installed.
include(GNUInstallDirs)
set(ZELLVANE_MODULE_DIR ${CMAKE_INSTALL_LIBEXECDIR}/zellvane)
file(RELATIVE_PATH ZELLVANE_MODULE_DIR_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${ZELLVANE_MODULE_DIR})
set(ZELLVANE_MODULES "" CACHE INTERNAL "")

# zellvane_backend_module(<backend> <file name> SOURCES <file>... [LIBS <library>...]):
# the module <file name>.so of the backend made by zellvane_backend(NAME
# <backend>) in the same folder. Its files see what the backend's own files
# see; it links the libraries named, but not the platform, whose symbols the
# program gives it. Building the backend builds it.
function(zellvane_backend_module backend file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LIBS")
  set(target ${file})
  add_library(${target} MODULE ${arg_SOURCES})
  zellvane_defaults(${target})
  set_target_properties(${target} PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${ZELLVANE_MODULE_DIR})
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:zellvane_${backend},INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:zellvane_platform,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  add_dependencies(zellvane_${backend} ${target})
  set(ZELLVANE_MODULES ${ZELLVANE_MODULES} ${target} CACHE INTERNAL "")
  set_property(GLOBAL APPEND PROPERTY ZELLVANE_MODULE_TARGETS "${target} backend:${backend}")
endfunction()

# A program that may load modules gives them its symbols.
function(zellvane_module_host target)
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  endif()
endfunction()
