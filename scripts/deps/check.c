/* Links every library scripts/build-deps builds for a port and prints their versions; fails
 * when a movie format docs/cli.md names has no demuxer or decoder in the built FFmpeg.
 * Built and run by scripts/deps/check. */
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
#include <png.h>
#include <stdio.h>
#include <vorbis/codec.h>
#include <zlib.h>
/* jpeglib.h needs FILE and size_t first. */
#include <jpeglib.h>

/* Unpacks the single integer each libav* version function returns into major.minor.micro; for
   example 0x3C0310 prints as 60.3.16. */
static void print_av(const char *name, unsigned v) {
  printf("%s %u.%u.%u\n", name, AV_VERSION_MAJOR(v), AV_VERSION_MINOR(v), AV_VERSION_MICRO(v));
}

int main(void) {
  int failures = 0;
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  printf("SDL2 %u.%u.%u\n", sdl.major, sdl.minor, sdl.patch);
  printf("zlib %s\n", zlibVersion());
  printf("libpng %s\n", png_get_libpng_ver(NULL));

  /* Creating and destroying a decompressor makes the program call into libjpeg at run time. The
     error manager must be set before jpeg_create_decompress, because creation reports through it.
     The printed number is the header's API level, not one read from the library. */
  struct jpeg_decompress_struct jpeg;
  struct jpeg_error_mgr jerr;
  jpeg.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&jpeg);
  printf("libjpeg API %d\n", JPEG_LIB_VERSION);
  jpeg_destroy_decompress(&jpeg);

  printf("vorbis %s\n", vorbis_version_string());

  FT_Library ft;
  FT_Int ft_major = 0, ft_minor = 0, ft_patch = 0;
  /* The version is read only from a library that initialised. A failed start is counted, so the
     run still ends as failed. */
  if (FT_Init_FreeType(&ft) != 0) {
    printf("FreeType: FT_Init_FreeType failed\n");
    failures++;
  } else {
    FT_Library_Version(ft, &ft_major, &ft_minor, &ft_patch);
    printf("FreeType %d.%d.%d\n", ft_major, ft_minor, ft_patch);
    FT_Done_FreeType(ft);
  }

  print_av("avformat", avformat_version());
  print_av("avcodec", avcodec_version());
  print_av("avutil", avutil_version());
  print_av("swscale", swscale_version());
  print_av("swresample", swresample_version());

  /* Every name is checked even after one is missing, so a single run prints all the gaps rather
     than stopping at the first. */
  static const char *const demuxers[] = {"mpeg", "mpegvideo", "mpegts", "mov", "asf", "ogg", "matroska"};
  static const char *const decoders[] = {"mpeg1video", "mpeg2video", "h264", "wmv1", "wmv2", "wmv3", "vc1",
                                         "theora", "vp8", "vp9", "mp2", "mp3", "aac", "wmav2", "vorbis", "opus"};
  for (size_t i = 0; i < sizeof demuxers / sizeof *demuxers; i++)
    if (!av_find_input_format(demuxers[i])) {
      printf("missing demuxer %s\n", demuxers[i]);
      failures++;
    }
  for (size_t i = 0; i < sizeof decoders / sizeof *decoders; i++)
    if (!avcodec_find_decoder_by_name(decoders[i])) {
      printf("missing decoder %s\n", decoders[i]);
      failures++;
    }
  printf("%s\n", failures ? "FAILED" : "all libraries linked");
  /* A nonzero status when anything failed lets the calling script stop. */
  return failures ? 1 : 0;
}
