# Recipe: a minimal FFmpeg for movies (scripts/build-deps): libavformat, libavcodec, libavutil,
# libswscale and libswresample with the file protocol and the demuxers, parsers and decoders of
# the formats docs/cli.md names (MPEG-1/2, H.264 in MP4, WMV, Theora in Ogg, VP8/VP9 in WebM and
# their usual sound), nothing else. Shared DLLs for windows (replaceable, as its licence asks),
# static for web.
SOURCE=ffmpeg DEV=libavcodec-dev TARGETS="windows web"

FFMPEG_DEMUXERS=mpegps,mpegvideo,mpegts,mov,asf,ogg,matroska
FFMPEG_VIDEO=mpeg1video,mpeg2video,h264,wmv1,wmv2,wmv3,vc1,theora,vp8,vp9
FFMPEG_AUDIO=mp1,mp2,mp3,aac,wmav1,wmav2,vorbis,opus
FFMPEG_PARSERS=mpegvideo,h264,vc1,vp8,vp9,mpegaudio,aac,vorbis,opus

build() {
  local -a target_flags
  case "$TARGET" in
    windows)
      target_flags=(--enable-cross-compile --target-os=mingw32 --arch=x86_64
                    --cross-prefix="$MINGW-" --cc="$CC" --enable-shared --disable-static
                    --enable-w32threads --disable-pthreads --extra-ldflags="-static-libgcc -L$PREFIX/lib") ;;
    web)
      target_flags=(--enable-cross-compile --target-os=none --arch=x86_32 --cc=emcc --cxx=em++
                    --ar=emar --ranlib=emranlib --nm="$NM" --disable-asm --disable-stripping
                    --disable-runtime-cpudetect --disable-pthreads --disable-w32threads
                    --disable-os2threads --enable-static --disable-shared --extra-ldflags="-L$PREFIX/lib") ;;
  esac
  cd "$BUILD_DIR"
  step configure "$SRC_DIR/configure" --prefix="$PREFIX" "${target_flags[@]}" \
    --extra-cflags="-I$PREFIX/include" --pkg-config=pkg-config \
    --disable-everything --disable-autodetect --disable-programs --disable-doc \
    --disable-network --disable-avdevice --disable-avfilter --disable-postproc --disable-debug \
    --enable-zlib --enable-protocol=file \
    --enable-demuxer="$FFMPEG_DEMUXERS" --enable-parser="$FFMPEG_PARSERS" \
    --enable-decoder="$FFMPEG_VIDEO,$FFMPEG_AUDIO"
  step build make -j "$JOBS"
  step install make install
  if [ "$TARGET" = windows ]; then
    # The posix-threads toolchain's runtime, which avutil imports: shipped beside the DLLs.
    step runtime cp "/usr/$MINGW/lib/libwinpthread-1.dll" "$PREFIX/bin/"
  fi
}
