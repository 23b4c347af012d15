// The screenshot key (F12 in a window): the composed screen saved into the user's pictures
// folder as veltan-MILLISECONDS.png.
#pragma once

namespace vt {

struct Engine;

// Saves the screenshot. A pictures folder that does not exist yet is made (with its missing
// parents); when it cannot be, the picture goes into the home folder. False when nothing was
// written (said on standard error).
bool SaveScreenshotToPictures(Engine& e);

}  // namespace vt
