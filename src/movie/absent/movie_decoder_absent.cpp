// The movie decoder of a build made without FFmpeg (VELTAN_MOVIES=OFF, the browser for now):
// every movie fails to open with a reason that says so, which the player reports as it reports
// any movie it cannot read.
#include "movie/movie_decoder.h"

namespace vt {

struct MovieDecoderImpl {
  MovieStreamInfo info;
};

MovieDecoder::MovieDecoder() : impl_(std::make_unique<MovieDecoderImpl>()) {}
MovieDecoder::~MovieDecoder() = default;

const MovieStreamInfo& MovieDecoder::info() const { return impl_->info; }

bool MovieDecodingAvailable(std::string& error) {
  error = "movies are not part of this build of the engine (built without FFmpeg)";
  return false;
}

bool MovieDecoder::Open(const std::string& host_path, const MovieDecoderOptions&, std::string& error) {
  error = "movies are not part of this build of the engine (built without FFmpeg): " + host_path;
  return false;
}

MovieDecoder::Step MovieDecoder::Next(MoviePicture&, std::vector<int16_t>&) { return Step::End; }

// No decoder hands out frames, so there is never one to convert or release.
struct MovieFrame {};
void MovieFrameRelease::operator()(MovieFrame* frame) const { delete frame; }
bool MovieDecoder::Convert(MoviePicture& picture) { return !picture.decoded && !picture.pixels.empty(); }

}  // namespace vt
