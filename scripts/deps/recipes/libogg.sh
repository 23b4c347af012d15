# Recipe: libogg, static (scripts/build-deps).
SOURCE=libogg DEV=libogg-dev TARGETS="windows web"
build() {
  cmake_build -DINSTALL_DOCS=OFF
}
