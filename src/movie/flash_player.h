// The player program the user named for Flash movies: started for the movie being shown, and
// ended when that movie is closed, replaced or the engine ends. Only the program started here is
// ever ended.
#pragma once
#include <string>

namespace vt {

struct FlashState;

// Ends the player started for the previous movie, then starts `program` (a path, or a name
// looked up in PATH) with the movie's file as its one argument, without a shell.
void StartFlashPlayer(FlashState& f, const std::string& program, const std::string& movie_host_path);
// Ends the player started for the movie (nothing when none runs).
void EndFlashPlayer(FlashState& f);

}  // namespace vt
