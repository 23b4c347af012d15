// Starting and ending the user's Flash player program as a child process of the engine.
#include "movie/flash_player.h"

#include <memory>

#include "movie/movie_state.h"
#include "platform/process.h"

namespace vt {

void StartFlashPlayer(FlashState& f, const std::string& program, const std::string& movie_host_path) {
  EndFlashPlayer(f);
  auto player = std::make_unique<ChildProcess>();
  player->SetSearchPath(true);
  if (player->Start(program, {movie_host_path}, "")) f.player = std::move(player);
}

void EndFlashPlayer(FlashState& f) {
  if (f.player) f.player->Terminate();
  f.player.reset();
}

}  // namespace vt
