// FFmpeg's functions as the movie decoder uses them, loaded at run time on the first movie: a
// game that shows none never loads FFmpeg and its codec libraries, and one that does where
// they are missing gets a clear error from the movie command instead of failing to start.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace vt {

// Every function the decoder calls, with the library (avutil, avcodec, …) that exports it.
#define VT_FFMPEG_FUNCTIONS(X)                                                                         \
  X(avutil, av_channel_layout_copy) X(avutil, av_channel_layout_default)                               \
  X(avutil, av_channel_layout_uninit) X(avutil, av_frame_alloc) X(avutil, av_frame_free)               \
  X(avutil, av_frame_move_ref) X(avutil, av_frame_unref) X(avutil, av_log_set_level)                   \
  X(avutil, av_rescale_q)                                                                              \
  X(avcodec, av_packet_alloc) X(avcodec, av_packet_free) X(avcodec, av_packet_unref)                   \
  X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_find_decoder) X(avcodec, avcodec_free_context) \
  X(avcodec, avcodec_open2) X(avcodec, avcodec_parameters_to_context)                                  \
  X(avcodec, avcodec_receive_frame) X(avcodec, avcodec_send_packet)                                    \
  X(avformat, av_find_best_stream) X(avformat, av_read_frame) X(avformat, avformat_close_input)        \
  X(avformat, avformat_find_stream_info) X(avformat, avformat_open_input)                              \
  X(swresample, swr_alloc_set_opts2) X(swresample, swr_convert) X(swresample, swr_free)                \
  X(swresample, swr_get_out_samples) X(swresample, swr_init)                                           \
  X(swscale, sws_freeContext) X(swscale, sws_getCachedContext) X(swscale, sws_getCoefficients)         \
  X(swscale, sws_getColorspaceDetails) X(swscale, sws_scale) X(swscale, sws_setColorspaceDetails)

struct FfmpegLibrary {
#define VT_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  VT_FFMPEG_FUNCTIONS(VT_FFMPEG_POINTER)
#undef VT_FFMPEG_POINTER
};

// The functions, loaded on the first call and kept for the process. Null when a library or a
// function is missing, with `error` saying which (the same answer on every later call).
const FfmpegLibrary* LoadFfmpeg(std::string& error);

}  // namespace vt
