// What the machine reports about itself for the environment report: processor, memory, user
// rights, graphics version, displays and their modes, sound devices. Filled by
// Desktop::QueryEnvironment (the processor, memory and user facts by the POSIX desktop shared by
// every host, the devices by the SDL host's). Texts are UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct DisplayDeviceFact {
  std::string description;  // the display's name as the window system gives it
  std::string name;         // the video driver and display index, e.g. "x11:0"
  std::string state;        // "attached"
  std::string extra;        // " primary" for the first display, else ""
};

struct DisplayModeFact {
  int width = 0, height = 0, bits = 0, refresh = 0;
};

// Sample formats a sound device takes, as the report's best-format rule asks for them.
struct SoundDeviceFact {
  std::string name;
  int channels = 0;
  bool hz44_16 = false, hz44_8 = false, hz22_16 = false, hz22_8 = false, hz11_16 = false, hz11_8 = false;
};

struct EnvironmentFacts {
  std::string cpu_name;  // the processor's brand string ("" when the processor has none)
  bool mmx = false, sse = false, sse2 = false;
  int processors = 1;
  uint64_t memory_total = 0, memory_available = 0;  // bytes
  bool administrator = false;  // running as the superuser
  int graphics_version = 0;    // OpenGL major * 10 + minor; 0 when no context can be made
  bool display_devices_known = false;  // false: no window system to ask
  std::vector<DisplayDeviceFact> displays;
  std::vector<DisplayModeFact> modes;  // of the first display
  std::vector<SoundDeviceFact> outputs, inputs;
};

// The facts every host shares (processor, memory, user): src/platform/posix/system_facts.cpp.
EnvironmentFacts QuerySystemFacts();

}  // namespace vt
