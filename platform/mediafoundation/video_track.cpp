// Video of the source reader: FFmpeg's decode, the frame copied into the
// IYUV planes when it is already planar 4:2:0 at the stream's size, else
// converted to that by libswscale first.

#include "platform/mediafoundation/video_track.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstring>

namespace mf {

namespace {

constexpr AVRational kHundredNs{1, 10000000};
constexpr std::size_t kLargestSampleBytes = 0x7FFFFFFF;

// Division rather than bit masking, so any non-zero step works; 1080 rounded to 32 gives 1088.
std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// A ratio in lowest terms that fits 32 bits; 0/0 for an unknown one.
void StoreRatio(AVRational ratio, UINT32* numerator, UINT32* denominator) {
  *numerator = 0;
  *denominator = 0;
  if (ratio.num <= 0 || ratio.den <= 0) return;
  int num = 0;
  int den = 0;
  // The INT32_MAX bound keeps both terms positive as int, so the casts lose nothing; 50/2 is
  // stored as 25/1.
  av_reduce(&num, &den, ratio.num, ratio.den, INT32_MAX);
  *numerator = static_cast<UINT32>(num);
  *denominator = static_cast<UINT32>(den);
}

}  // namespace

// For 1920 x 1080, packed gives a 1920 x 1080 luma plane and 960 x 540 chroma planes; padded gives
// 1920 x 1088 and 960 x 544. Pitches and rows include padding, so copying needs the frame's own
// size as well.
IyuvLayout IyuvLayoutFor(UINT32 width, UINT32 height, bool padded) {
  const std::size_t w = width / 2;
  const std::size_t h = height / 2;
  if (padded) return {RoundUp(width, 16), RoundUp(height, 32), RoundUp(w, 8), RoundUp(h, 16)};
  return {RoundUp(width, 2), RoundUp(height, 2), w, h};
}

// Closes whatever was open first, so a track can be reused. The facts are filled in before the
// decoder is tried and stay set when its Open fails.
HRESULT VideoTrack::Open(AVFormatContext* format, int index) {
  Close();
  const AVStream* stream = format->streams[index];
  facts_.width = stream->codecpar->width > 0 ? static_cast<UINT32>(stream->codecpar->width) : 0;
  facts_.height = stream->codecpar->height > 0 ? static_cast<UINT32>(stream->codecpar->height) : 0;
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  StoreRatio(rate, &facts_.rateNumerator, &facts_.rateDenominator);
  StoreRatio(stream->sample_aspect_ratio, &facts_.aspectNumerator, &facts_.aspectDenominator);
  // An unknown pixel aspect is taken as square, 1:1.
  if (facts_.aspectNumerator == 0) facts_.aspectNumerator = facts_.aspectDenominator = 1;
  timeBase_ = stream->time_base;
  // Subtracted from timestamps in Next and added back in SeekTo, so that callers see times counted
  // from zero even when the container starts elsewhere.
  startTime_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  lastTime_ = -1;
  return decoder_.Open(format, index);
}

void VideoTrack::Close() {
  sws_freeContext(scaler_);
  // Must be null again, because the next ToIyuv hands this pointer to sws_getCachedContext, and
  // Close runs again from Open and the destructor.
  scaler_ = nullptr;
  decoder_.Close();
  facts_ = {};
}

bool VideoTrack::SeekTo(AVFormatContext* format, LONGLONG target) {
  if (!decoder_.IsOpen() || timeBase_.num <= 0 || timeBase_.den <= 0) return false;
  // With a 1/90000 time base and a start of 3000, a target of 20000000 (two seconds) becomes
  // 180000 + 3000 = 183000. A negative target counts as 0.
  const std::int64_t timestamp =
      av_rescale_q(std::max<LONGLONG>(target, 0), kHundredNs, timeBase_) + startTime_;
  if (av_seek_frame(format, decoder_.Index(), timestamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
  decoder_.Restart();
  // Keeps the fallback in Next from counting on from a frame before the seek.
  lastTime_ = -1;
  return true;
}

HRESULT VideoTrack::Next(AVFormatContext* format, bool padded, std::vector<BYTE>* iyuv, LONGLONG* time) {
  iyuv->clear();
  const HRESULT received = decoder_.Receive(format);
  // The decoder's end of stream becomes S_OK with an empty vector, so callers must test the
  // vector, not the result, to see the end. `*time` is not written then.
  if (received == win32::S_FALSE) return win32::S_OK;
  if (received != win32::S_OK) return received;
  AVFrame* frame = decoder_.Frame();
  const std::int64_t pts = frame->best_effort_timestamp;
  // At 25/1 the fallback step is 400000 units, so an untimed frame after one at 800000 gets
  // 1200000. The first untimed frame gets 0, and with an unknown rate the last time is repeated.
  if (pts != AV_NOPTS_VALUE) {
    *time = av_rescale_q(pts - startTime_, timeBase_, kHundredNs);
  } else {
    // No time of its own: one frame after the last.
    const LONGLONG step =
        facts_.rateNumerator != 0
            ? static_cast<LONGLONG>(10000000ULL * facts_.rateDenominator / facts_.rateNumerator)
            : 0;
    *time = lastTime_ < 0 ? 0 : lastTime_ + step;
  }
  lastTime_ = *time;
  const HRESULT converted = ToIyuv(frame, padded, iyuv);
  // Released only after ToIyuv has copied the pixels, and on its failure too.
  av_frame_unref(frame);
  return converted;
}

HRESULT VideoTrack::ToIyuv(const AVFrame* frame, bool padded, std::vector<BYTE>* iyuv) {
  const UINT32 width = facts_.width;
  const UINT32 height = facts_.height;
  if (width == 0 || height == 0 || frame->width <= 0 || frame->height <= 0) return win32::E_FAIL;
  // A sample's length is a 32-bit count; a header claiming a larger frame
  // gets no sample rather than a wrapped length.
  const IyuvLayout sized = IyuvLayoutFor(width, height, padded);
  if (sized.lumaPitch * sized.lumaRows + 2 * sized.chromaPitch * sized.chromaRows > kLargestSampleBytes) {
    return win32::E_OUTOFMEMORY;
  }
  // Planar 4:2:0 at the stream's own size is copied as it is; anything else
  // (another chroma layout, a frame whose size changed) is scaled to it.
  const AVFrame* source = frame;
  AVFrame* scaled = nullptr;
  // YUVJ420P has the same plane layout and differs in value range, so its bytes are copied
  // unchanged.
  const bool planar420 = frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P;
  if (!planar420 || static_cast<UINT32>(frame->width) != width ||
      static_cast<UINT32>(frame->height) != height) {
    // Reuses the context while sizes and format stay the same, otherwise frees it and makes
    // another; the result must replace `scaler_`, since the old pointer may be gone.
    scaler_ =
        sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                             static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
    scaled = av_frame_alloc();
    if (scaler_ == nullptr || scaled == nullptr) {
      av_frame_free(&scaled);
      return win32::E_OUTOFMEMORY;
    }
    scaled->format = AV_PIX_FMT_YUV420P;
    scaled->width = static_cast<int>(width);
    scaled->height = static_cast<int>(height);
    // av_frame_get_buffer needs the format and size set above. It may pad rows, so linesize can
    // exceed the width.
    if (av_frame_get_buffer(scaled, 0) < 0 || sws_scale(scaler_, frame->data, frame->linesize, 0,
                                                        frame->height, scaled->data, scaled->linesize) < 0) {
      av_frame_free(&scaled);
      return win32::E_FAIL;
    }
    source = scaled;
  }
  const IyuvLayout& layout = sized;
  const std::size_t lumaBytes = layout.lumaPitch * layout.lumaRows;
  const std::size_t chromaBytes = layout.chromaPitch * layout.chromaRows;
  // Zero-filled, so padding columns and rows hold 0. At 1920 x 1080 padded, luma takes 2088960
  // bytes and each chroma plane 522240, so V starts at 2611200.
  iyuv->assign(lumaBytes + 2 * chromaBytes, 0);
  // Copied row by row because source linesize and target pitch may differ.
  for (UINT32 row = 0; row < height; ++row) {
    std::memcpy(iyuv->data() + row * layout.lumaPitch, source->data[0] + row * source->linesize[0], width);
  }
  for (int plane = 1; plane <= 2; ++plane) {
    BYTE* out = iyuv->data() + lumaBytes + (plane - 1) * chromaBytes;
    // With an odd height the source's last chroma row is left out: a height of 5 copies 2 rows.
    for (UINT32 row = 0; row < height / 2; ++row) {
      std::memcpy(out + row * layout.chromaPitch, source->data[plane] + row * source->linesize[plane],
                  width / 2);
    }
  }
  if (scaled != nullptr) av_frame_free(&scaled);
  return win32::S_OK;
}

}  // namespace mf
