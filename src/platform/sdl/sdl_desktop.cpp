// The SDL host's part of the environment report: displays and the first display's modes, the
// OpenGL version of the presentation context, and the sound output and input devices with the
// formats their native sample rate and size allow.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>

#include "platform/sdl/sdl_desktop.h"

namespace vt {
namespace {

// major * 10 + minor from a GL_VERSION text such as "4.5 (Core Profile) Mesa 22.3.6".
int ParseGlVersion(const char* text) {
  int major = 0, minor = 0;
  if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}

int CurrentGlVersion() {
  if (SDL_GL_GetCurrentContext())
    return ParseGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  // No presentation context yet: ask a hidden window for one made the way the presenter makes it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!w) return 0;
  int version = 0;
  if (SDL_GLContext c = SDL_GL_CreateContext(w)) {
    version = ParseGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    SDL_GL_DeleteContext(c);
  }
  SDL_DestroyWindow(w);
  return version;
}

SoundDeviceFact SoundDevice(int index, int capture) {
  SoundDeviceFact d;
  const char* name = SDL_GetAudioDeviceName(index, capture);
  d.name = name ? name : "";
  SDL_AudioSpec spec{};
  if (SDL_GetAudioDeviceSpec(index, capture, &spec) != 0) return d;
  d.channels = spec.channels;
  // A device takes every rate up to its native one; 8-bit samples always, 16-bit when its
  // native samples have at least 16 bits.
  const bool wide = SDL_AUDIO_BITSIZE(spec.format) >= 16;
  d.hz44_16 = spec.freq >= 44100 && wide;
  d.hz44_8 = spec.freq >= 44100;
  d.hz22_16 = spec.freq >= 22050 && wide;
  d.hz22_8 = spec.freq >= 22050;
  d.hz11_16 = spec.freq >= 11025 && wide;
  d.hz11_8 = spec.freq >= 11025;
  return d;
}

}  // namespace

EnvironmentFacts SdlDesktop::QueryEnvironment() {
  EnvironmentFacts f = SystemDesktop::QueryEnvironment();
  const int displays = SDL_GetNumVideoDisplays();
  f.display_devices_known = displays >= 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  for (int i = 0; i < displays; ++i) {
    const char* name = SDL_GetDisplayName(i);
    f.displays.push_back({name ? name : "", std::string(driver ? driver : "") + ":" + std::to_string(i),
                          "attached", i == 0 ? " primary" : ""});
  }
  for (int i = 0, n = displays > 0 ? SDL_GetNumDisplayModes(0) : 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0)
      f.modes.push_back({m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate});
  }
  f.graphics_version = CurrentGlVersion();
  // The audio subsystem may not be open yet (the report can run before the sound device).
  const bool had_audio = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  if (had_audio || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    for (int capture = 0; capture <= 1; ++capture) {
      auto& list = capture ? f.inputs : f.outputs;
      for (int i = 0, n = SDL_GetNumAudioDevices(capture); i < n; ++i) list.push_back(SoundDevice(i, capture));
    }
    if (!had_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return f;
}

}  // namespace vt
