# Cross-building the Windows version on Linux with mingw-w64: a 64-bit GUI
# program that carries its C and C++ runtime inside, so it needs no DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZELLVANE_MINGW x86_64-w64-mingw32)

# The posix thread model: GoogleTest needs std::mutex; -static links it in.
set(CMAKE_C_COMPILER ${ZELLVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELLVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELLVANE_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZELLVANE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine, each in a Wine prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run)
