#pragma once
// Inside the Media Foundation stand-in: a reader's audio stream decoded to
// 16-bit interleaved PCM at the stream's own rate and channels.

extern "C" {
#include <libswresample/swresample.h>
}

#include <vector>

#include "platform/mediafoundation/track_decoder.h"

namespace mf {

class AudioTrack {
 public:
  AudioTrack() = default;
  AudioTrack(const AudioTrack&) = delete;
  AudioTrack& operator=(const AudioTrack&) = delete;
  ~AudioTrack() { Close(); }

  // MF_E_INVALIDMEDIATYPE for a stream without channels or rate.
  HRESULT Open(AVFormatContext* format, int index);
  void Close();
  bool IsOpen() const { return decoder_.IsOpen(); }
  UINT32 Channels() const { return channels_; }
  UINT32 Rate() const { return rate_; }

  // The demuxer was opened again from its start: the PCM before `target`
  // (100-ns units) is dropped, so that the first sample begins exactly
  // there.
  void Restart(LONGLONG target);
  // The next decoded frame as PCM and its time; no bytes at the end.
  HRESULT Next(AVFormatContext* format, std::vector<BYTE>* pcm, LONGLONG* time);

 private:
  HRESULT PrepareResampler();
  HRESULT Convert(std::vector<BYTE>* pcm, LONGLONG* time);

  TrackDecoder decoder_;
  SwrContext* resampler_ = nullptr;
  // The input the resampler was made for.
  AVChannelLayout resamplerLayout_{};
  int resamplerFormat_ = -1;
  int resamplerRate_ = 0;
  UINT32 channels_ = 0;
  UINT32 rate_ = 0;
  // PCM before this sample frame is dropped (the target of a seek).
  std::int64_t skipUntil_ = 0;
  // Where the next decoded frame lies, in sample frames.
  std::int64_t framePosition_ = 0;
};

}  // namespace mf
