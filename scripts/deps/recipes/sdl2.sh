# Recipe: SDL2 and SDL2main, static, without its test programs (scripts/build-deps).
SOURCE=libsdl2 DEV=libsdl2-dev TARGETS="windows web"
build() {
  cmake_build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_INSTALL=OFF
}
