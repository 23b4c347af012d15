# The browser build (included by CMakeLists.txt under Emscripten, with
# cmake/toolchains/emscripten.cmake): the engine's libraries and `veltan` as veltan.js and
# veltan.wasm, linked against the prefix of scripts/build-deps web. The browser has no fontconfig,
# D-Bus, OpenGL desktop or child processes: the fonts come from a folder the page fills (the shared
# folder catalogue in src/text), there is no tray, and no tools, tests or benchmarks are built.
option(VELTAN_MOVIES "Build the movie decoder with FFmpeg (else every movie reports that it is missing)" ON)

# Exceptions are caught in the engine (bad input, allocation failures), which Emscripten
# supports only when asked for at every compile and link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The source folders' files, as the desktop build lists them.
function(veltan_sources out)
  set(files "")
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# Without liblzma (its recipe not built yet) an LZMA-compressed Flash body reads as damaged.
pkg_check_modules(LZMA IMPORTED_TARGET liblzma)
# Without SDL2 the build runs games only on the virtual clock (the page's ?frames=N).
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
if(VELTAN_MOVIES)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
endif()

veltan_sources(BASE_SOURCES common platform platform/null platform/posix platform/headless core resources vm bundle devtools)
# The browser's C library has no CP932: the tables come from this machine's iconv instead.
list(FILTER BASE_SOURCES EXCLUDE REGEX "src/platform/posix/text_encoding_iconv\\.cpp$")
find_program(VELTAN_HOST_PYTHON python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/cp932_table.cpp
  COMMAND ${VELTAN_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/src/platform/web/cp932_table.py ${CMAKE_BINARY_DIR}/generated/cp932_table.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/cp932_table.py)
list(APPEND BASE_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/text_encoding_table.cpp ${CMAKE_BINARY_DIR}/generated/cp932_table.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/spawn_absent.cpp)
add_library(veltan_base STATIC ${BASE_SOURCES})
target_include_directories(veltan_base PUBLIC src)
target_link_libraries(veltan_base PUBLIC ZLIB::ZLIB)
target_compile_definitions(veltan_base PUBLIC VELTAN_VERSION_STRING="${PROJECT_VERSION}")

veltan_sources(MEDIA_SOURCES graphics present saves input text sound display)
list(FILTER MEDIA_SOURCES EXCLUDE REGEX "src/text/font_catalogue\\.cpp$")
list(APPEND MEDIA_SOURCES src/text/font_catalogue_folders.cpp)
add_library(veltan_media STATIC ${MEDIA_SOURCES})
# FreeType's static library needs the prefix's libpng and zlib, which its .pc lists as private.
target_link_libraries(veltan_media PUBLIC veltan_base PNG::PNG JPEG::JPEG PkgConfig::VORBIS PkgConfig::FREETYPE ZLIB::ZLIB)
file(READ data/fonts/veltan-fonts.conf VELTAN_FONT_ALIASES)
configure_file(src/text/font_aliases.cpp.in ${CMAKE_BINARY_DIR}/generated/font_aliases.cpp @ONLY)
target_sources(veltan_media PRIVATE ${CMAKE_BINARY_DIR}/generated/font_aliases.cpp)

veltan_sources(MOVIE_SOURCES movie)
if(NOT VELTAN_MOVIES)
  list(FILTER MOVIE_SOURCES EXCLUDE REGEX "src/movie/(movie_decoder|ffmpeg_library)\\.cpp$")
  list(APPEND MOVIE_SOURCES src/movie/absent/movie_decoder_absent.cpp)
endif()
add_library(veltan_movie STATIC ${MOVIE_SOURCES})
target_link_libraries(veltan_movie PUBLIC veltan_media)
if(LZMA_FOUND)
  target_link_libraries(veltan_movie PUBLIC PkgConfig::LZMA)
  target_compile_definitions(veltan_movie PRIVATE VELTAN_HAVE_LZMA=1)  # the Flash bodies' LZMA
endif()
if(VELTAN_MOVIES)
  target_link_libraries(veltan_movie PUBLIC PkgConfig::FFMPEG)
endif()

veltan_sources(ENGINE_SOURCES menu window commands app)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "src/app/main\\.cpp$")
add_library(veltan_engine STATIC ${ENGINE_SOURCES})
target_link_libraries(veltan_engine PUBLIC veltan_movie)

# The page's host: the desktop's SDL services on the canvas, without OpenGL, X11 or a tray
# (src/platform/web/web_host.cpp assembles them).
if(SDL2_FOUND)
  file(GLOB SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sdl/*.cpp)
  list(FILTER SDL_SOURCES EXCLUDE REGEX "src/platform/sdl/(gl_present|sdl_host)\\.cpp$")
  add_library(veltan_sdl STATIC ${SDL_SOURCES} src/platform/web/web_host.cpp src/platform/web/gl_present_absent.cpp)
  target_link_libraries(veltan_sdl PUBLIC veltan_engine PkgConfig::SDL2)
else()
  message(WARNING "SDL2 is not in ${VELTAN_WEB_PREFIX}: the page will run games only on the virtual clock")
  add_library(veltan_sdl STATIC src/platform/web/web_host_absent.cpp)
  target_link_libraries(veltan_sdl PUBLIC veltan_engine)
endif()

# The page starts the engine itself (callMain) once the game's files are in the file system,
# and learns its end through Module.onExit.
add_executable(veltan src/app/web/web_main.cpp)
target_link_libraries(veltan PRIVATE veltan_sdl)
target_link_options(veltan PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=callMain,FS -lidbfs.js
  # The waits inside commands sleep through emscripten_sleep, which needs the asynchronous
  # support (the call stack saved and restored around the browser's turn).
  -sASYNCIFY=1)

# Every character of the engine's own texts, beside veltan.js, for `vtpack web`'s font subset.
file(GLOB_RECURSE VELTAN_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/veltan-texts.txt
  COMMAND ${VELTAN_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/src/platform/web/engine_texts.py ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/veltan-texts.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/engine_texts.py ${VELTAN_TEXT_SOURCES})
add_custom_target(veltan_texts DEPENDS ${CMAKE_BINARY_DIR}/veltan-texts.txt)
add_dependencies(veltan veltan_texts)
