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
