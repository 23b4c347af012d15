// Placeholder until presentation lands.
#include "present/present.h"

namespace vt {

int InitPresentation(Engine&) { return 0; }
void PresentWindows(Engine&) {}
void ShutdownPresentation(Engine&) {}
bool WriteScreenshot(Engine&, const std::string&) { return false; }

}  // namespace vt
