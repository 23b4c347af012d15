// The SDL host's desktop: the POSIX services, with the environment report completed by SDL's
// displays and modes, the OpenGL version and the sound devices.
#pragma once
#include "platform/system_desktop.h"

namespace vt {

class SdlDesktop : public SystemDesktop {
 public:
  EnvironmentFacts QueryEnvironment() override;
};

}  // namespace vt
