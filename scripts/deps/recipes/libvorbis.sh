# Recipe: libvorbis (vorbis, vorbisfile, vorbisenc), static, against the prefix's libogg (scripts/build-deps).
SOURCE=libvorbis DEV=libvorbis-dev TARGETS="windows web"
build() {
  cmake_build -DOGG_ROOT="$PREFIX"
}
