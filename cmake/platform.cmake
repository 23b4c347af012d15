# The platform selection: which folder of system services the base library compiles, and what
# a Windows build puts in place of the POSIX-only pieces (fontconfig, D-Bus, X11). The hooks
# below do nothing on other systems, so CMakeLists.txt calls them unconditionally.
if(WIN32)
  set(VELTAN_SYSTEM_FOLDER platform/win32)
  # FreeType alone: the font catalogue reads the system's font folders itself.
  pkg_check_modules(FONTS REQUIRED IMPORTED_TARGET freetype2)
  # The libraries are static: their own dependencies come from pkg-config's private lists.
  foreach(lib FONTS SDL2 VORBIS)
    if(${lib}_FOUND)
      set_property(TARGET PkgConfig::${lib} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${${lib}_STATIC_LDFLAGS})
    endif()
  endforeach()
  # SDL's own main (a WinMain calling main renamed SDL_main) is not used: the programs keep
  # their main, which SDL does not need on Windows, and the renaming would reach every
  # identifier "main" in the engine. Which programs are window programs is said per program
  # (veltan_windows_gui_programs), not by SDL's -mwindows for everything that links it.
  foreach(property INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS INTERFACE_COMPILE_OPTIONS)
    get_target_property(values PkgConfig::SDL2 ${property})
    if(values)
      list(FILTER values EXCLUDE REGEX "^(-mwindows|-lSDL2main|-Dmain=SDL_main|.*libSDL2main\\.a)$")
      set_target_properties(PkgConfig::SDL2 PROPERTIES ${property} "${values}")
    endif()
  endforeach()
  # The system calls the win32 folder makes: the shell, the registry, user rights.
  set(VELTAN_WINDOWS_SYSTEM_LIBS shell32 shlwapi ole32 advapi32 user32 gdi32)
  # Every program carries the manifest (UTF-8 code page, DPI awareness): its resource object is
  # linked into whatever links the base library.
  enable_language(RC)
  add_library(veltan_manifest OBJECT ${CMAKE_SOURCE_DIR}/cmake/windows/veltan.rc)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/cmake/windows/veltan.rc APPEND PROPERTY
               OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/windows/veltan.manifest)
else()
  set(VELTAN_SYSTEM_FOLDER platform/posix)
endif()

# The font catalogue: fontconfig's, or the one that reads the font folders with FreeType.
function(veltan_windows_media_sources var)
  if(WIN32)
    set(files ${${var}})
    list(FILTER files EXCLUDE REGEX "src/text/font_catalogue\\.cpp$")
    list(APPEND files ${CMAKE_SOURCE_DIR}/src/text/font_catalogue_folders.cpp)
    set(${var} ${files} PARENT_SCOPE)
  else()
    list(FILTER ${var} EXCLUDE REGEX "src/text/font_catalogue_folders\\.cpp$")
    set(${var} ${${var}} PARENT_SCOPE)
  endif()
endfunction()

# The base library's Windows needs: the system libraries and the manifest.
function(veltan_windows_base target)
  if(WIN32)
    target_link_libraries(${target} PUBLIC ${VELTAN_WINDOWS_SYSTEM_LIBS})
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:veltan_manifest>)
  endif()
endfunction()

# The SDL host on Windows links SDL's system libraries and the Windows services.
function(veltan_windows_sdl_host target)
  if(WIN32)
    target_link_libraries(${target} PUBLIC ${VELTAN_WINDOWS_SYSTEM_LIBS})
  endif()
endfunction()

# The engine and the settings program are window programs: Windows opens no console for them.
# Started from a console, they print their help and messages into it (console_attach.cpp).
function(veltan_windows_gui_programs)
  if(WIN32)
    foreach(program ${ARGN})
      set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
      target_sources(${program} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/windows/console_attach.cpp)
    endforeach()
  endif()
endfunction()

# Tests that need what Windows (or Wine) has not: a D-Bus session bus, an X server, POSIX
# sockets, signals and descriptors, a POSIX shell. Each is named with the reason. What the
# shell-driven ones check of the programs themselves, scripts/test-windows checks under wine:
# vtcom.exe's output, the demo's picture, saves, single-file games.
set(VELTAN_WINDOWS_SKIPPED_TESTS
  tests/menu/tray_dbus_test.cpp      # the status-notifier tray speaks D-Bus, which Windows lacks
  tests/platform/posix_test.cpp      # the POSIX services' cases: symbolic links, a folder read as
                                     # a file, children "sleep" and "true" found on the PATH
  tests/platform/sdl_no_display_test.cpp  # X11's DISPLAY decides whether there is a screen
  tests/app/stop_signals_test.cpp    # SIGINT and SIGTERM, which Windows programs do not get
  tests/devtools/watch_mode_test.cpp # takes a path's c_str() as char (wchar_t on Windows)
  "tests/movie/[a-z_]+_test.cpp"     # movies: the Windows test build has no FFmpeg (and no
                                     # liblzma for the Flash bodies) yet
  # These run the programs through a POSIX shell (popen with Unix paths, exit statuses from
  # <sys/wait.h>, python3 on the PATH):
  tests/bundle/environment_report_test.cpp
  tests/bundle/single_file_game_test.cpp
  tests/resources/vtpack_test.cpp
  tests/commands/file_commands_test.cpp
  tests/sound/device_messages_test.cpp
  tests/sound/demo_sound_test.cpp
  # the toolchain tests that run the built tools (tests/tools/toolchain_fixture.h):
  "tests/tools/(authoring_diagnostics|codegen|compiler_link|diagnostics|end_to_end|every_command)_test.cpp"
  "tests/tools/(files|sequence|settings_tool|tool_commands|tools|vtpack_web|watchdog)_test.cpp"
)
function(veltan_windows_test_sources var)
  if(WIN32)
    set(files ${${var}})
    foreach(skip ${VELTAN_WINDOWS_SKIPPED_TESTS})
      list(FILTER files EXCLUDE REGEX "${skip}$")
    endforeach()
    # The tests take M_PI from <cmath>, which the Windows headers give only when asked; those
    # that call setenv or localtime_r get them from test_compat.h.
    set_source_files_properties(${files} PROPERTIES COMPILE_DEFINITIONS _USE_MATH_DEFINES)
    foreach(file ${files})
      file(STRINGS ${file} calls REGEX "setenv\\(|localtime_r")
      if(calls)
        set_source_files_properties(${file} PROPERTIES
                                    COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/cmake/windows/test_compat.h")
      endif()
    endforeach()
    set(${var} ${files} PARENT_SCOPE)
  endif()
endfunction()
