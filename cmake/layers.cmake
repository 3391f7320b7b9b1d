# Layers, bottom up: platform, resources, engine, settings, host, tools. Each
# layer is a target that links only the layers below it, and sees only what
# they expose: a target's include root is a folder in the build tree holding
# links to the source folders (or single headers) it may include, and the
# source tree itself is never an include path. An include that runs up a
# layer, or into a backend's own folder, finds no file.

set(ZELLVANE_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# zellvane_expose(<target> <PUBLIC|PRIVATE> <root name> <path>...): each path
# (a folder or a header, relative to the source tree) becomes visible to the
# target under its own name.
function(zellvane_expose target scope root)
  set(dir ${ZELLVANE_INCLUDE_ROOTS}/${root})
  foreach(path ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "zellvane_expose: ${path} does not exist")
    endif()
    get_filename_component(parent ${dir}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${dir}/${path})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${dir}/${path} SYMBOLIC)
    endif()
    set_property(GLOBAL APPEND PROPERTY ZELLVANE_EXPOSED_${root} ${path})
  endforeach()
  target_include_directories(${target} ${scope} ${dir})
endfunction()

option(ZELLVANE_HARDEN "Build with the hardening flags Debian builds its packages with" ON)

# Warnings, the language level, and the sanitizers or the hardening, on every
# target of ours. The hardening is what dpkg-buildflags gives with all its
# hardening on: checked string and memory calls (they need the optimiser, so
# not in Debug builds), stack protection, format checks, and relocations made
# read-only and bound at start. The sanitizers replace it.
function(zellvane_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion -Wno-sign-conversion)
  if(ZELLVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  elseif(ZELLVANE_HARDEN)
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    target_compile_options(${target} PRIVATE -fstack-protector-strong -Wformat -Werror=format-security)
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endfunction()

function(zellvane_library target)
  add_library(${target} STATIC ${ARGN})
  zellvane_defaults(${target})
endfunction()

function(zellvane_executable target)
  add_executable(${target} ${ARGN})
  zellvane_defaults(${target})
endfunction()

# The layers, bottom up.
set(ZELLVANE_LAYERS platform resources engine settings host tools)

# zellvane_layer(<target> <layer>): the target's files are of this layer.
# Every header the layer may not include is found for it, last, as a header
# holding only an #error that names the two layers, so that an include up
# the layers stops the build with that message (zellvane_layer_rules writes
# them). What goes round the include roots (a relative include) is caught
# by the check of the compiler's recorded dependencies: ctest -R layers.
function(zellvane_layer target layer)
  target_include_directories(${target} PRIVATE ${ZELLVANE_INCLUDE_ROOTS}/refused-${layer})
  set_property(GLOBAL APPEND PROPERTY ZELLVANE_LAYER_TARGETS "${target} ${layer}")
endfunction()

# Which part of the code owns a header: a layer, the backends' shared part
# (internal), a backend's own folder platform/<name>/ (backend:<name>) or
# its entry header <name>.h there (entry:<name>).
function(zellvane_header_owner header out)
  string(REGEX MATCH "^[^/]+" owner ${header})
  get_property(public GLOBAL PROPERTY ZELLVANE_EXPOSED_platform)
  if(owner STREQUAL "platform" AND NOT header IN_LIST public)
    set(owner internal)
    if(header MATCHES "^platform/([^/]+)/([^/]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "headless")
      set(owner backend:${CMAKE_MATCH_1})
      if(CMAKE_MATCH_2 STREQUAL "${CMAKE_MATCH_1}.h")
        set(owner entry:${CMAKE_MATCH_1})
      endif()
    endif()
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# After every target: the refused headers of each layer, the owners and
# layers the dependency check reads (layers.txt in the build tree), and the
# objects of each layered target, whose symbols the symbol check reads
# (layers-objects.txt).
function(zellvane_layer_rules)
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/resources/*.h ${CMAKE_SOURCE_DIR}/engine/*.h
       ${CMAKE_SOURCE_DIR}/settings/*.h ${CMAKE_SOURCE_DIR}/host/*.h ${CMAKE_SOURCE_DIR}/tools/*.h)
  set(rules "")
  foreach(header ${headers})
    zellvane_header_owner(${header} owner)
    string(APPEND rules "owner ${header} ${owner}\n")
    list(FIND ZELLVANE_LAYERS ${owner} above)
    foreach(layer ${ZELLVANE_LAYERS})
      list(FIND ZELLVANE_LAYERS ${layer} at)
      set(why "")
      if(above GREATER at)
        set(why "${owner} is a layer above ${layer} (bottom up: platform, resources, engine, settings, host, tools)")
      elseif(owner MATCHES "^(backend|entry):(.*)" AND NOT layer STREQUAL "platform")
        set(why "it is the ${CMAKE_MATCH_2} backend's own, seen only by the start-up table")
      elseif(owner STREQUAL "internal" AND NOT layer STREQUAL "platform")
        set(why "it is what the backends share, inside the platform layer")
      endif()
      if(why)
        file(CONFIGURE OUTPUT ${ZELLVANE_INCLUDE_ROOTS}/refused-${layer}/${header}
             CONTENT "#error \"${layer} may not include ${header}: ${why}\"\n")
      endif()
    endforeach()
  endforeach()
  get_property(targets GLOBAL PROPERTY ZELLVANE_LAYER_TARGETS)
  get_property(backends GLOBAL PROPERTY ZELLVANE_BACKENDS)
  foreach(name ${backends})
    list(APPEND targets "zellvane_${name} backend:${name}")
  endforeach()
  get_property(modules GLOBAL PROPERTY ZELLVANE_MODULE_TARGETS)
  get_property(tables GLOBAL PROPERTY ZELLVANE_BACKEND_TABLES)
  foreach(table ${tables})
    list(APPEND targets "${table} table")
  endforeach()
  # The objects of each, for the check of the symbols they define and use.
  set(objects "")
  foreach(entry ${targets} ${modules})
    string(APPEND rules "target ${entry}\n")
    string(REGEX MATCH "^[^ ]+" target "${entry}")
    string(APPEND objects "${target} $<JOIN:$<TARGET_OBJECTS:${target}>, >\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${rules}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers-objects.txt CONTENT "${objects}")
endfunction()
