# CMake toolchain for 64-bit Windows built with Debian's mingw-w64 (posix threads). Libraries are
# searched in the directories given by CMAKE_FIND_ROOT_PATH (the dependencies' prefix from
# scripts/build-deps windows) and then mingw-w64's own; programs run under wine64 when run here
# (scripts/wine-run, which keeps its wine prefix beside the dependencies).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(VELTAN_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VELTAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTAN_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VELTAN_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELTAN_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# gcc for Windows keeps the stack 16-byte aligned and cannot realign it for 32-byte vectors, so
# an aligned AVX move of a spilled vector faults at random; the assembler turns every aligned
# vector move into its unaligned form, which costs nothing on aligned data.
# The Windows headers: Windows 10's declarations, wide-character calls by default, and no min
# and max macros in the way of std::min and std::max.
set(VELTAN_WINDOWS_FLAGS "-Wa,-muse-unaligned-vector-move -D_WIN32_WINNT=0x0A00 -DUNICODE -D_UNICODE -DNOMINMAX")
set(CMAKE_C_FLAGS_INIT "${VELTAN_WINDOWS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${VELTAN_WINDOWS_FLAGS}")
# Programs carry the compiler's runtime (libgcc, libstdc++, winpthreads) inside, so they need no
# DLL of the toolchain beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELTAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the dependencies' .pc files only, never the build machine's. Not inside a
# compiler check: that reads this file again without the search path, in the same process.
get_property(VELTAN_IN_TRY_COMPILE GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT VELTAN_IN_TRY_COMPILE)
  set(VELTAN_PKG_DIRS "")
  foreach(root ${CMAKE_FIND_ROOT_PATH})
    list(APPEND VELTAN_PKG_DIRS ${root}/lib/pkgconfig ${root}/share/pkgconfig)
  endforeach()
  string(REPLACE ";" ":" VELTAN_PKG_DIRS "${VELTAN_PKG_DIRS}")
  set(ENV{PKG_CONFIG_LIBDIR} "${VELTAN_PKG_DIRS}")
  unset(ENV{PKG_CONFIG_PATH})
endif()

get_filename_component(VELTAN_TOOLCHAIN_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTAN_TOOLCHAIN_ROOT}/scripts/wine-run)
