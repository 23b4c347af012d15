// The compile-time check of image names: each image a layer is given by a constant name is
// looked up the way the engine will look it up, so a misspelt name is found before the game
// shows an empty layer.
#pragma once
#include <string>
#include <vector>

#include "diagnostics.h"
#include "program.h"
#include "project.h"

namespace vt::vtcom {

// One warning per image found in none of `game_dirs` (loose files or their pack archives).
void WarnAboutMissingImages(const std::vector<ImageUse>& images, const Project& project,
                            const std::vector<std::string>& game_dirs, Diagnostics& diag);

}  // namespace vt::vtcom
