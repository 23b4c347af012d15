// Presentation entry points: bringing the composed frames to the windows.
#pragma once
#include <string>

namespace vt {

struct Engine;

// Sets up GPU presentation. 0 ready, 1 the GPU cannot be used (fall back to the processor
// path), -1 a hard failure.
int InitPresentation(Engine& e);
void PresentWindows(Engine& e);
void ShutdownPresentation(Engine& e);
// Writes the main window's composed screen image as a PNG file. False on failure.
bool WriteScreenshot(Engine& e, const std::string& host_path);

}  // namespace vt
