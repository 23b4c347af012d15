# Recipe: FreeType, static, with the prefix's zlib and libpng and nothing else (scripts/build-deps).
SOURCE=freetype DEV=libfreetype-dev TARGETS="windows web"
build() {
  cmake_build -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$PREFIX"
}
