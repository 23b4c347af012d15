# Owns what differs between the ports' targets when building their dependencies (sourced by
# scripts/build-deps and scripts/deps/check): compilers, the CMake toolchain, and the helpers the
# recipes call. Expects ROOT, TARGET and PREFIX.

MINGW=x86_64-w64-mingw32

target_setup() {
  case "$TARGET" in
    windows)
      command -v "$MINGW-gcc-posix" >/dev/null \
        || die "toolchain" "$MINGW-gcc-posix missing (scripts/setup installs g++-mingw-w64-x86-64-posix)"
      TOOLCHAIN="$ROOT/cmake/toolchains/mingw-w64-x86_64.cmake"
      CC="$MINGW-gcc-posix" AR="$MINGW-ar" RANLIB="$MINGW-ranlib" NM="$MINGW-nm"
      CMAKE_TARGET_ARGS=()
      ;;
    web)
      command -v emcc >/dev/null || die "toolchain" "emcc missing (scripts/setup installs emscripten)"
      TOOLCHAIN=$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake
      CC=emcc AR=emar RANLIB=emranlib NM=emnm
      # emcc starts about three times faster under the system's python3 than through its own
      # launcher's interpreter search, which matters when every configure check is a compile.
      export EMSDK_PYTHON=/usr/bin/python3
      # This Emscripten's output loads its .wasm with fetch() when node has it, which fails for
      # a file path: configure checks that run programs (type sizes) need node without it.
      NODE_RUN=(node --no-experimental-fetch)
      # emcc's optimiser needs Debian's node modules (node-acorn), which a node not from Debian
      # does not look for.
      export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
      CMAKE_TARGET_ARGS=("-DCMAKE_CROSSCOMPILING_EMULATOR=$(IFS=';'; echo "${NODE_RUN[*]}")")
      ;;
  esac
  [ -f "$TOOLCHAIN" ] || die "toolchain" "no CMake toolchain file $TOOLCHAIN"
  export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig"
  unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
}

# cmake_build [CMAKE ARGUMENTS]: configures $SRC_DIR in $BUILD_DIR for the target as a static
# release without tests or docs where the project honours the usual switches, builds, installs.
cmake_build() {
  step configure cmake -S "$SRC_DIR" -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "${CMAKE_TARGET_ARGS[@]}" "$@"
  step build cmake --build "$BUILD_DIR" -j "$JOBS"
  step install cmake --install "$BUILD_DIR"
}
