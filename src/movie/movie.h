// Movie playback for the movie commands and the frame step: starting a movie file over the main
// window, its sound through the engine's audio device, the picture shown each frame by the
// movie's clock (the sound's play cursor when it has sound, the engine's clock otherwise), and
// the end of playback.
#pragma once
#include <cstdint>
#include <string>

namespace vt {

struct Engine;

struct MovieRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
// The window rectangle (output pixels) of the logical rectangle of the movie state: the offset
// and scale of the screen image on the window applied to position and size alike.
MovieRect MovieOutputRect(const Engine& e);

// Starts e.movie's file (a host path already checked to exist) over the window rectangle.
// Empty string on success, else the reason it cannot be played; nothing is left running then.
std::string StartMovie(Engine& e, const std::string& host_path);
// Stops playback (joining the decoding thread), releases the sound buffer and lets the layer
// picture be presented again. Safe when nothing plays.
void StopMovie(Engine& e);
// Gives the sound buffer the attenuation of e.movie.volume.
void ApplyMovieVolume(Engine& e);
// Once per frame: refills the sound, presents the picture due now, ends a finished movie.
void ServiceMovie(Engine& e);

}  // namespace vt
