// MOVIE_PLAY, MOVIE_STOP and MOVIE_INFO: one movie file (a loose file, never a pack entry)
// played over the main window, stopped, and its state read by scripts.
#pragma once

namespace vt {

struct Engine;

int MoviePlayCommand(Engine& e);
int MovieStopCommand(Engine& e);
int MovieInfoCommand(Engine& e);

}  // namespace vt
