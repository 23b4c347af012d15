# Recipe: liblzma alone (the Flash movie bodies' LZMA decoder), static, for web only: the other
# targets use the system's or need no Flash reader of their own (scripts/build-deps).
SOURCE=xz-utils DEV=liblzma-dev TARGETS="web"
build() {
  # Its CMake build is meant for liblzma: the library target alone is built and installed by hand
  # so that the command-line programs (which need a terminal) are never compiled for the browser.
  # Its byte-order check looks for a marker in the compiled object, which a WebAssembly object
  # does not hold the way it expects: the order is given (WebAssembly is little-endian). The
  # programs' symlinks are left out: their rules clash under Ninja, and no program is built.
  step configure cmake -S "$SRC_DIR" -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_C_BYTE_ORDER=LITTLE_ENDIAN \
    -DCREATE_XZ_SYMLINKS=OFF -DCREATE_LZMA_SYMLINKS=OFF "${CMAKE_TARGET_ARGS[@]}"
  step build cmake --build "$BUILD_DIR" -j "$JOBS" --target liblzma
  step install-lib cp "$BUILD_DIR/liblzma.a" "$PREFIX/lib/liblzma.a"
  step install-headers cp -r "$SRC_DIR/src/liblzma/api/lzma.h" "$SRC_DIR/src/liblzma/api/lzma" "$PREFIX/include/"
  mkdir -p "$PREFIX/lib/pkgconfig"
  printf 'prefix=%s\nName: liblzma\nDescription: LZMA decoder\nVersion: %s\nLibs: -L${prefix}/lib -llzma\nCflags: -I${prefix}/include -DLZMA_API_STATIC\n' \
    "$PREFIX" "${VERSION#*:}" > "$PREFIX/lib/pkgconfig/liblzma.pc"
}
