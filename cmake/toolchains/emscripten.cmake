# CMake toolchain for the browser, built with Debian's Emscripten. It wraps Emscripten's own
# platform file and searches libraries only in the dependencies' prefix from scripts/build-deps web
# (VELTAN_WEB_PREFIX, else the default cache), never in the build machine's system folders.
# Configure-time programs run under node without fetch(), which cannot load a .wasm from a path.
get_filename_component(_veltan_emcc "/usr/bin/emcc" REALPATH)
get_filename_component(_veltan_emroot "${_veltan_emcc}" DIRECTORY)
include("${_veltan_emroot}/cmake/Modules/Platform/Emscripten.cmake")

if(NOT VELTAN_WEB_PREFIX)
  if(DEFINED ENV{VELTAN_DEPS_CACHE})
    set(VELTAN_WEB_PREFIX "$ENV{VELTAN_DEPS_CACHE}/web/prefix")
  else()
    set(VELTAN_WEB_PREFIX "$ENV{HOME}/.cache/veltan-deps/web/prefix")
  endif()
endif()
set(VELTAN_WEB_PREFIX "${VELTAN_WEB_PREFIX}" CACHE PATH "The web dependencies' prefix (scripts/build-deps web)")
list(APPEND CMAKE_FIND_ROOT_PATH "${VELTAN_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${VELTAN_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${VELTAN_WEB_PREFIX}/lib/pkgconfig:${VELTAN_WEB_PREFIX}/share/pkgconfig")
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "")
