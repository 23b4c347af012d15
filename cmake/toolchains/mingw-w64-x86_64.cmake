# CMake toolchain for 64-bit Windows built with Debian's mingw-w64 (posix threads). Libraries are
# searched in the directories given by CMAKE_FIND_ROOT_PATH (the dependencies' prefix from
# scripts/build-deps windows) and then mingw-w64's own; programs run under wine64 when run here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(VELTAN_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VELTAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTAN_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VELTAN_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELTAN_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELTAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VELTAN_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VELTAN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTAN_WINE64})
endif()
