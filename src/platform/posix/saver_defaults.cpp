// The Host defaults for screen-saver builds and the environment report: a host without windows
// (the headless one) names the preview it would draw on stderr, and reports only the facts the
// system itself gives (processor, memory, user).
#include <cstdio>

#include "platform/host.h"

namespace vt {

bool Host::RunSaverPreview(uint64_t parent, const uint32_t* pixels, int32_t width, int32_t height) {
  std::fprintf(stderr, "[preview]\n%dx%d picture into window %llu\n", int(width), int(height),
               static_cast<unsigned long long>(parent));
  return true;
}

void Host::PrepareScreenSaverWindow(uint64_t foreign_window) {}

EnvironmentFacts Host::QueryEnvironment() {
  EnvironmentFacts f = QuerySystemFacts();
  f.processors = ProcessorCount();
  return f;
}

}  // namespace vt
