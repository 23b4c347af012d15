# Recipe: zlib, static (scripts/build-deps).
SOURCE=zlib DEV=zlib1g-dev TARGETS="windows web"
build() {
  local chost=""
  [ "$TARGET" = windows ] && chost=$MINGW
  # zlib's own configure; run from the build directory it builds out of tree.
  cd "$BUILD_DIR"
  step configure env CHOST="$chost" CC="$CC" AR="$AR" RANLIB="$RANLIB" CFLAGS="-O2" \
    "$SRC_DIR/configure" --static --prefix="$PREFIX"
  step build make -j "$JOBS" libz.a
  step install make install
}
