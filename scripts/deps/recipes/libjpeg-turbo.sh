# Recipe: libjpeg-turbo's libjpeg, static; its SIMD code (nasm) for windows only (scripts/build-deps).
SOURCE=libjpeg-turbo DEV=libjpeg62-turbo-dev TARGETS="windows web"
build() {
  # Its own install-directory logic takes a relative libdir from the current directory.
  cmake_build -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DWITH_SIMD="$([ "$TARGET" = windows ] && echo ON || echo OFF)" -DREQUIRE_SIMD="$([ "$TARGET" = windows ] && echo ON || echo OFF)"
}
