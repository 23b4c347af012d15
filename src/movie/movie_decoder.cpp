// The FFmpeg side of movie playback: the demuxer, one picture and one sound decoder (threaded
// where the codec offers it), libswscale into BGRA and libswresample into 16-bit stereo. Every
// FFmpeg object lives in MovieDecoderImpl and goes with it, whichever way decoding ended. The
// functions come from the libraries loaded on the first movie (ffmpeg_library.h).
#include "movie/movie_decoder.h"

#include "movie/ffmpeg_library.h"


#include <algorithm>
#include <cmath>
#include <mutex>

namespace vt {

struct MovieFrame {
  const FfmpegLibrary* ff;
  AVFrame* frame;
};

// The libraries stay loaded for the whole run, so a frame may outlive its decoder.
void MovieFrameRelease::operator()(MovieFrame* f) const {
  f->ff->av_frame_free(&f->frame);
  delete f;
}

struct MovieDecoderImpl {
  const FfmpegLibrary* ff = nullptr;  // null until Open loaded the libraries
  MovieDecoderOptions options;
  MovieStreamInfo info;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int video_index = -1, audio_index = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool video_pending = false, audio_pending = false;  // a packet went in; frames may come out
  bool video_done = false, audio_done = false;
  bool input_ended = false;
  int64_t next_video_pts_ms = 0;  // for pictures without a time stamp
  int64_t default_duration_ms = 40;
  std::vector<uint8_t> resample_buffer;

  ~MovieDecoderImpl() {
    if (!ff) return;  // nothing was made
    ff->sws_freeContext(scaler);
    ff->swr_free(&resampler);
    ff->av_frame_free(&frame);
    ff->av_packet_free(&packet);
    ff->avcodec_free_context(&video);
    ff->avcodec_free_context(&audio);
    ff->avformat_close_input(&format);
  }

  AVCodecContext* OpenCodec(int index) {
    AVStream* s = format->streams[index];
    const AVCodec* codec = ff->avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = ff->avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    if (ff->avcodec_parameters_to_context(c, s->codecpar) < 0) {
      ff->avcodec_free_context(&c);
      return nullptr;
    }
    c->pkt_timebase = s->time_base;
    c->thread_count = options.threads;
    c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (ff->avcodec_open2(c, codec, nullptr) < 0) ff->avcodec_free_context(&c);
    return c;
  }

  bool OpenResampler() {
    AVChannelLayout in_layout;
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio->ch_layout.nb_channels < 1)
      ff->av_channel_layout_default(&in_layout, std::max(1, audio->ch_layout.nb_channels));
    else if (ff->av_channel_layout_copy(&in_layout, &audio->ch_layout) < 0)
      return false;
    AVChannelLayout out_layout = AV_CHANNEL_LAYOUT_STEREO;
    int rc = ff->swr_alloc_set_opts2(&resampler, &out_layout, AV_SAMPLE_FMT_S16, options.audio_rate, &in_layout,
                                 audio->sample_fmt, audio->sample_rate, 0, nullptr);
    ff->av_channel_layout_uninit(&in_layout);
    return rc >= 0 && ff->swr_init(resampler) >= 0;
  }

  int64_t ToMs(int64_t pts, AVRational tb, int64_t start) const {
    if (start != AV_NOPTS_VALUE) pts -= start;
    return ff->av_rescale_q(pts, tb, AVRational{1, 1000});
  }

  // Scales and converts `f` into out.pixels at the size asked for.
  bool ConvertPixels(const AVFrame* f, MoviePicture& out) {
    const int fw = f->width, fh = f->height;
    if (fw < 1 || fh < 1) return false;
    const int ow = options.out_width > 0 ? options.out_width : fw;
    const int oh = options.out_height > 0 ? options.out_height : fh;
    const bool same_size = ow == fw && oh == fh;
    scaler = ff->sws_getCachedContext(scaler, fw, fh, AVPixelFormat(f->format), ow, oh, AV_PIX_FMT_BGRA,
                                  same_size ? SWS_POINT : SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    // The picture's own colour matrix and range, where the file says which they are.
    int* inv = nullptr;
    int* table = nullptr;
    int src_range = 0, dst_range = 0, brightness = 0, contrast = 0, saturation = 0;
    if (ff->sws_getColorspaceDetails(scaler, &inv, &src_range, &table, &dst_range, &brightness, &contrast,
                                 &saturation) >= 0) {
      const int space = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
      const int range = f->color_range == AVCOL_RANGE_JPEG ? 1 : src_range;
      ff->sws_setColorspaceDetails(scaler, ff->sws_getCoefficients(space), range, table, dst_range, brightness, contrast,
                               saturation);
    }
    out.pixels.resize(size_t(ow) * size_t(oh));
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    int dst_stride[4] = {ow * 4, 0, 0, 0};
    if (ff->sws_scale(scaler, f->data, f->linesize, 0, fh, dst, dst_stride) != oh) return false;
    out.width = ow;
    out.height = oh;
    return true;
  }

  // The picture in `frame`: its size and place on the movie's clock, and its pixels converted
  // now or the frame itself kept for Convert. False for a picture that cannot be shown.
  bool TakePicture(MoviePicture& out) {
    if (frame->width < 1 || frame->height < 1) return false;
    if (options.keep_decoded) {
      AVFrame* kept = ff->av_frame_alloc();
      if (!kept) return false;
      ff->av_frame_move_ref(kept, frame);
      out.decoded.reset(new MovieFrame{ff, kept});
      out.width = options.out_width > 0 ? options.out_width : kept->width;
      out.height = options.out_height > 0 ? options.out_height : kept->height;
      Stamp(kept, out);
      return true;
    }
    out.decoded.reset();
    if (!ConvertPixels(frame, out)) return false;
    Stamp(frame, out);
    return true;
  }

  void Stamp(const AVFrame* f, MoviePicture& out) {
    const AVStream* s = format->streams[video_index];
    const int64_t pts = f->best_effort_timestamp;
    out.pts_ms = pts == AV_NOPTS_VALUE ? next_video_pts_ms : ToMs(pts, s->time_base, s->start_time);
    out.duration_ms = f->pkt_duration > 0 ? ff->av_rescale_q(f->pkt_duration, s->time_base, AVRational{1, 1000})
                                          : default_duration_ms;
    if (out.duration_ms <= 0) out.duration_ms = default_duration_ms;
    next_video_pts_ms = out.pts_ms + out.duration_ms;
  }

  bool ResampleSound(std::vector<int16_t>& pcm) {
    const int max_out = ff->swr_get_out_samples(resampler, frame->nb_samples);
    if (max_out <= 0) return false;
    resample_buffer.resize(size_t(max_out) * 4);
    uint8_t* out = resample_buffer.data();
    const int n = ff->swr_convert(resampler, &out, max_out, const_cast<const uint8_t**>(frame->extended_data),
                              frame->nb_samples);
    if (n <= 0) return false;
    const int16_t* s = reinterpret_cast<const int16_t*>(resample_buffer.data());
    pcm.insert(pcm.end(), s, s + size_t(n) * 2);
    return true;
  }

  // One frame out of a decoder that has input: true when `frame` holds one.
  bool Receive(AVCodecContext* c, bool& pending, bool& done) {
    const int rc = ff->avcodec_receive_frame(c, frame);
    if (rc == 0) return true;
    pending = false;
    if (rc != AVERROR(EAGAIN)) done = true;  // drained, or a decoder that cannot go on
    return false;
  }

  void Send(AVCodecContext* c, const AVPacket* p, bool& pending, bool& done) {
    if (!c || done) return;
    int rc = ff->avcodec_send_packet(c, p);
    // A full decoder wants its frames taken first; the caller always takes them before it
    // sends, so only a codec that holds many frames back loses this packet (as damage would).
    if (rc == AVERROR_EOF) done = true;
    pending = true;  // a damaged packet is skipped; whatever the decoder still has comes out
  }
};

MovieDecoder::MovieDecoder() : impl_(std::make_unique<MovieDecoderImpl>()) {}
MovieDecoder::~MovieDecoder() = default;

const MovieStreamInfo& MovieDecoder::info() const { return impl_->info; }

bool MovieDecoder::Open(const std::string& host_path, const MovieDecoderOptions& options, std::string& error) {
  MovieDecoderImpl& d = *impl_;
  d.options = options;
  const FfmpegLibrary* ff = LoadFfmpeg(error);
  if (!ff) return false;
  d.ff = ff;
  // The libraries' own console messages about damaged data stay off the player's terminal:
  // a movie that cannot be played is reported by the engine.
  static std::once_flag quiet;
  std::call_once(quiet, [ff] { ff->av_log_set_level(AV_LOG_QUIET); });
  if (ff->avformat_open_input(&d.format, host_path.c_str(), nullptr, nullptr) < 0) {
    error = "not a movie file the decoder can read";
    return false;
  }
  if (ff->avformat_find_stream_info(d.format, nullptr) < 0) {
    error = "no stream information";
    return false;
  }
  d.video_index = ff->av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d.video_index >= 0) {
    // A still picture attached to a sound file is not a movie picture.
    if (d.format->streams[d.video_index]->disposition & AV_DISPOSITION_ATTACHED_PIC) d.video_index = -1;
  }
  if (d.video_index >= 0) {
    d.video = d.OpenCodec(d.video_index);
    if (!d.video || d.video->width < 1 || d.video->height < 1) {
      error = "the picture stream cannot be decoded";
      return false;
    }
    AVStream* s = d.format->streams[d.video_index];
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
      d.info.frame_rate = av_q2d(rate);
      d.default_duration_ms = std::max<int64_t>(1, int64_t(std::lround(1000.0 / d.info.frame_rate)));
    }
    d.info.has_video = true;
    d.info.width = d.video->width;
    d.info.height = d.video->height;
  }
  if (options.audio_rate > 0) {
    d.audio_index = ff->av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.video_index, nullptr, 0);
    if (d.audio_index >= 0) {
      d.audio = d.OpenCodec(d.audio_index);
      // A sound stream that cannot be decoded leaves a silent movie rather than none.
      if (!d.audio || d.audio->sample_rate < 1 || !d.OpenResampler()) {
        ff->avcodec_free_context(&d.audio);
        ff->swr_free(&d.resampler);
        d.audio_index = -1;
      }
    }
  }
  d.info.has_audio = d.audio != nullptr;
  if (!d.info.has_video && !d.info.has_audio) {
    error = "no picture or sound stream";
    return false;
  }
  if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0)
    d.info.duration_ms = d.format->duration / (AV_TIME_BASE / 1000);
  d.frame = ff->av_frame_alloc();
  d.packet = ff->av_packet_alloc();
  if (!d.frame || !d.packet) {
    error = "out of memory";
    return false;
  }
  d.video_done = !d.video;
  d.audio_done = !d.audio;
  return true;
}

MovieDecoder::Step MovieDecoder::Next(MoviePicture& picture, std::vector<int16_t>& pcm) {
  MovieDecoderImpl& d = *impl_;
  if (!d.format || !d.frame) return Step::End;
  const FfmpegLibrary* ff = d.ff;
  for (;;) {
    if (d.video_pending && d.Receive(d.video, d.video_pending, d.video_done)) {
      const bool ok = d.TakePicture(picture);
      ff->av_frame_unref(d.frame);
      if (ok) return Step::Picture;
      continue;
    }
    if (d.audio_pending && d.Receive(d.audio, d.audio_pending, d.audio_done)) {
      const bool ok = d.ResampleSound(pcm);
      ff->av_frame_unref(d.frame);
      if (ok) return Step::Sound;
      continue;
    }
    if (d.input_ended) {
      if (d.video_done && d.audio_done) return Step::End;
      if (!d.video_pending && !d.audio_pending) return Step::End;  // nothing more will come out
      continue;
    }
    const int rc = ff->av_read_frame(d.format, d.packet);
    if (rc < 0) {
      // The end of the file, or a file that cannot be read further: drain both decoders.
      d.input_ended = true;
      d.Send(d.video, nullptr, d.video_pending, d.video_done);
      d.Send(d.audio, nullptr, d.audio_pending, d.audio_done);
      continue;
    }
    if (d.packet->stream_index == d.video_index)
      d.Send(d.video, d.packet, d.video_pending, d.video_done);
    else if (d.packet->stream_index == d.audio_index)
      d.Send(d.audio, d.packet, d.audio_pending, d.audio_done);
    ff->av_packet_unref(d.packet);
  }
}

bool MovieDecoder::Convert(MoviePicture& picture) {
  MovieDecoderImpl& d = *impl_;
  if (!picture.decoded) return !picture.pixels.empty();
  const bool ok = d.ConvertPixels(picture.decoded->frame, picture);
  picture.decoded.reset();
  return ok;
}

bool MovieDecodingAvailable(std::string& error) { return LoadFfmpeg(error) != nullptr; }

}  // namespace vt
