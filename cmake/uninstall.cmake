# cmake -DMANIFEST=zellvane_install_manifest.txt -P uninstall.cmake: removes
# every file the last install wrote, as its manifest lists them. Folders
# stay: some may have been there before, and an empty one harms nothing.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest at ${MANIFEST}: nothing was installed from this build.")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
