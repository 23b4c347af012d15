// Loads FFmpeg's five libraries by the major versions the engine was built against (their
// interfaces change between majors) and binds the decoder's functions, once per process
// (loaded_once.h).
#include "movie/ffmpeg_library.h"

#include "platform/loaded_once.h"

namespace vt {
namespace {

// The file name of one of FFmpeg's libraries for this system.
std::string LibraryFile(const char* name, int major) {
#if defined(_WIN32)
  return std::string(name) + "-" + std::to_string(major) + ".dll";
#elif defined(__APPLE__)
  return "lib" + std::string(name) + "." + std::to_string(major) + ".dylib";
#else
  return "lib" + std::string(name) + ".so." + std::to_string(major);
#endif
}

void Load(LoadedLibraries<FfmpegLibrary>& l) {
  struct Part {
    const char* name;
    int major;
    SharedLibrary* library = nullptr;
  };
  // Dependencies first, so each library finds the ones it needs already loaded.
  Part parts[] = {{"avutil", LIBAVUTIL_VERSION_MAJOR},
                  {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
                  {"swscale", LIBSWSCALE_VERSION_MAJOR},
                  {"avcodec", LIBAVCODEC_VERSION_MAJOR},
                  {"avformat", LIBAVFORMAT_VERSION_MAJOR}};
  for (Part& p : parts) {
    std::string why;
    auto library = OpenSharedLibrary({LibraryFile(p.name, p.major)}, why);
    if (!library) {
      l.error = "movies need FFmpeg's " + LibraryFile(p.name, p.major) + ", which cannot be loaded (" + why + ")";
      return;
    }
    p.library = library.get();
    l.libraries.push_back(std::move(library));
  }
  auto find = [&](const char* library) -> SharedLibrary* {
    for (const Part& p : parts)
      if (std::string(p.name) == library) return p.library;
    return nullptr;
  };
  bool ok = true;
#define VT_FFMPEG_BIND(library, name)                                                           \
  l.functions.name = reinterpret_cast<decltype(&::name)>(find(#library)->Symbol(#name));        \
  if (!l.functions.name && ok) {                                                                \
    l.error = "movies need " #name " from FFmpeg's " #library ", which lacks it";               \
    ok = false;                                                                                 \
  }
  VT_FFMPEG_FUNCTIONS(VT_FFMPEG_BIND)
#undef VT_FFMPEG_BIND
  l.ok = ok;
}

}  // namespace

const FfmpegLibrary* LoadFfmpeg(std::string& error) { return LoadOnce(Load, error); }

}  // namespace vt
