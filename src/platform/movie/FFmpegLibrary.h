#pragma once
// FFmpeg's libraries, opened when the first movie plays. Most games show no movie, and the
// libraries are a large part of the player's memory once mapped, so the player is not linked
// with them: their functions are looked up by name in the versions our headers describe.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

namespace platform {

// Each function the movie reader calls: the library it lives in and its name. (The formatter
// cannot settle on one layout for this list.)
// clang-format off
#define TORVEL_FFMPEG_FUNCTIONS(F)                                                                 \
  F(avutil, av_channel_layout_compare) F(avutil, av_channel_layout_copy)                           \
  F(avutil, av_channel_layout_default) F(avutil, av_channel_layout_uninit) F(avutil, av_frame_alloc) \
  F(avutil, av_frame_free) F(avutil, av_free) F(avutil, av_freep) F(avutil, av_log_set_level)      \
  F(avutil, av_malloc) F(avutil, av_rescale_q) F(avutil, av_strdup)                                \
  F(avcodec, av_packet_alloc) F(avcodec, av_packet_free) F(avcodec, av_packet_unref)               \
  F(avcodec, avcodec_alloc_context3) F(avcodec, avcodec_free_context) F(avcodec, avcodec_open2)    \
  F(avcodec, avcodec_parameters_to_context) F(avcodec, avcodec_receive_frame)                      \
  F(avcodec, avcodec_send_packet) F(avformat, av_find_best_stream) F(avformat, av_guess_frame_rate) \
  F(avformat, av_read_frame) F(avformat, avformat_alloc_context) F(avformat, avformat_close_input) \
  F(avformat, avformat_find_stream_info) F(avformat, avformat_open_input)                          \
  F(avformat, avio_alloc_context) F(avformat, avio_context_free) F(swresample, swr_alloc_set_opts2) \
  F(swresample, swr_convert) F(swresample, swr_free) F(swresample, swr_get_out_samples)            \
  F(swresample, swr_init) F(swscale, sws_freeContext) F(swscale, sws_getCachedContext)             \
  F(swscale, sws_scale)
// clang-format on

struct FFmpegApi {
#define TORVEL_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  TORVEL_FFMPEG_FUNCTIONS(TORVEL_FFMPEG_POINTER)
#undef TORVEL_FFMPEG_POINTER
};

// The file names of the five libraries, in the order they are opened (each after those it uses).
struct FFmpegSonames {
  std::string avutil, swresample, swscale, avcodec, avformat;
};

// The names of the library versions the player was built against (libavformat.so.59, ...).
FFmpegSonames BuiltFFmpegSonames();

// Opens the libraries named and looks up every function. On failure returns false and says in
// `whyNot` which library or function is missing and what to install; libraries opened stay open.
bool LoadFFmpegFrom(const FFmpegSonames& sonames, FFmpegApi& api, std::string& whyNot);

// The functions of the built-against libraries, loaded on the first call; nullptr (and, if asked,
// the reason in `whyNot`) when they cannot be. Later calls answer at once with the first result.
const FFmpegApi* LoadFFmpeg(std::string* whyNot = nullptr);

}  // namespace platform
