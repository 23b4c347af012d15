# Recipe: libpng, static, against the prefix's zlib (scripts/build-deps).
SOURCE=libpng1.6 DEV=libpng-dev TARGETS="windows web"
build() {
  cmake_build -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS="$([ "$TARGET" = web ] && echo OFF || echo ON)" \
    -DZLIB_ROOT="$PREFIX" -Dld-version-script=OFF
}
