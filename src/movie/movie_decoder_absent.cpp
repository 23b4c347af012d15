// The movie decoder of a build without FFmpeg (VELTAN_MOVIES off): every movie fails to open
// with the reason, which playback reports as it reports any movie it cannot read.
#include "movie/movie_decoder.h"

namespace vt {

struct MovieDecoderImpl {
  MovieStreamInfo info;
};

MovieDecoder::MovieDecoder() : impl_(std::make_unique<MovieDecoderImpl>()) {}
MovieDecoder::~MovieDecoder() = default;

const MovieStreamInfo& MovieDecoder::info() const { return impl_->info; }

bool MovieDecoder::Open(const std::string&, const MovieDecoderOptions&, std::string& error) {
  error = "movies are not in this build (built without FFmpeg)";
  return false;
}

MovieDecoder::Step MovieDecoder::Next(MoviePicture&, std::vector<int16_t>&) { return Step::End; }

}  // namespace vt
