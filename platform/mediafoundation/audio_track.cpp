// Audio of the source reader: FFmpeg's decode through libswresample to
// 16-bit PCM. Sample times are counted from the PCM handed out, so that
// they agree with the bytes exactly.

#include "platform/mediafoundation/audio_track.h"

#include <algorithm>
#include <limits>

namespace mf {

namespace {

constexpr LONGLONG kHundredNsPerSecond = 10000000;

}  // namespace

HRESULT AudioTrack::Open(AVFormatContext* format, int index) {
  Close();
  const HRESULT opened = decoder_.Open(format, index);
  if (opened != win32::S_OK) return opened;
  channels_ = static_cast<UINT32>(decoder_.Codec()->ch_layout.nb_channels);
  rate_ = static_cast<UINT32>(decoder_.Codec()->sample_rate);
  if (channels_ == 0 || rate_ == 0) {
    Close();
    return MF_E_INVALIDMEDIATYPE;
  }
  return win32::S_OK;
}

void AudioTrack::Close() {
  swr_free(&resampler_);
  av_channel_layout_uninit(&resamplerLayout_);
  resamplerFormat_ = -1;
  resamplerRate_ = 0;
  decoder_.Close();
  skipUntil_ = 0;
  framePosition_ = 0;
}

void AudioTrack::Restart(LONGLONG target) {
  decoder_.Restart();
  framePosition_ = 0;
  // A 128-bit product: a target far past the end overflows 64 bits there.
  const __int128 frame =
      target > 0 ? (static_cast<__int128>(target) * rate_ + kHundredNsPerSecond / 2) / kHundredNsPerSecond
                 : 0;
  skipUntil_ = static_cast<std::int64_t>(std::min<__int128>(frame, std::numeric_limits<std::int64_t>::max()));
}

HRESULT AudioTrack::Next(AVFormatContext* format, std::vector<BYTE>* pcm, LONGLONG* time) {
  for (;;) {
    const HRESULT received = decoder_.Receive(format);
    if (received == win32::S_FALSE) break;
    if (received != win32::S_OK) return received;
    const HRESULT converted = Convert(pcm, time);
    av_frame_unref(decoder_.Frame());
    if (converted != win32::S_OK || !pcm->empty()) return converted;
  }
  pcm->clear();
  return win32::S_OK;
}

// Readies the resampler for the frame's layout, sample format and rate.
// A damaged or joined stream can change them between frames (MPEG audio
// from stereo to mono, say); the resampler made for the earlier frames
// would read planes the frame does not have, so it is made again, its
// output staying at the channels and rate the stream was opened with.
HRESULT AudioTrack::PrepareResampler() {
  AVFrame* frame = decoder_.Frame();
  if (resampler_ != nullptr && frame->format == resamplerFormat_ && frame->sample_rate == resamplerRate_ &&
      av_channel_layout_compare(&frame->ch_layout, &resamplerLayout_) == 0)
    return win32::S_OK;
  swr_free(&resampler_);
  av_channel_layout_uninit(&resamplerLayout_);
  if (av_channel_layout_copy(&resamplerLayout_, &frame->ch_layout) < 0) return win32::E_OUTOFMEMORY;
  resamplerFormat_ = frame->format;
  resamplerRate_ = frame->sample_rate;
  AVChannelLayout out{};
  av_channel_layout_default(&out, static_cast<int>(channels_));
  const int made =
      swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, static_cast<int>(rate_), &frame->ch_layout,
                          static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&out);
  if (made < 0 || swr_init(resampler_) < 0) {
    swr_free(&resampler_);
    return win32::E_FAIL;
  }
  return win32::S_OK;
}

HRESULT AudioTrack::Convert(std::vector<BYTE>* pcm, LONGLONG* time) {
  const HRESULT prepared = PrepareResampler();
  if (prepared != win32::S_OK) return prepared;
  const AVFrame* frame = decoder_.Frame();
  const int capacity = swr_get_out_samples(resampler_, frame->nb_samples);
  pcm->resize(static_cast<std::size_t>(capacity) * channels_ * 2);
  std::uint8_t* out = pcm->data();
  int frames = swr_convert(resampler_, &out, capacity, const_cast<const std::uint8_t**>(frame->extended_data),
                           frame->nb_samples);
  if (frames < 0) return win32::E_FAIL;
  pcm->resize(static_cast<std::size_t>(frames) * channels_ * 2);
  if (framePosition_ < skipUntil_) {
    const std::int64_t drop = std::min<std::int64_t>(skipUntil_ - framePosition_, frames);
    pcm->erase(pcm->begin(), pcm->begin() + static_cast<std::ptrdiff_t>(drop * channels_ * 2));
    framePosition_ += drop;
  }
  frames = static_cast<int>(pcm->size() / (channels_ * 2));
  // Rounded up to whole 100-ns units, so that a sample's time never
  // falls before the PCM that precedes it.
  *time = (framePosition_ * kHundredNsPerSecond + rate_ - 1) / rate_;
  framePosition_ += frames;
  return win32::S_OK;
}

}  // namespace mf
