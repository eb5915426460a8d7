#pragma once
// Inside the Media Foundation stand-in: a reader's video stream decoded to
// IYUV samples (the luma plane, then U and V at half width and height).

extern "C" {
#include <libswscale/swscale.h>
}

#include <vector>

#include "platform/mediafoundation/track_decoder.h"

namespace mf {

// The stream's facts as its native media type gives them; zero where the
// container does not say.
struct VideoStreamFacts {
  UINT32 width;
  UINT32 height;
  UINT32 rateNumerator;
  UINT32 rateDenominator;
  UINT32 aspectNumerator;
  UINT32 aspectDenominator;
};

// Where the planes of an IYUV sample lie.
struct IyuvLayout {
  std::size_t lumaPitch;
  std::size_t lumaRows;
  std::size_t chromaPitch;
  std::size_t chromaRows;
};
// The layout of a sample of a `width` x `height` frame, packed or padded
// (see PadVideoSamples).
IyuvLayout IyuvLayoutFor(UINT32 width, UINT32 height, bool padded);

class VideoTrack {
 public:
  VideoTrack() = default;
  VideoTrack(const VideoTrack&) = delete;
  VideoTrack& operator=(const VideoTrack&) = delete;
  ~VideoTrack() { Close(); }

  HRESULT Open(AVFormatContext* format, int index);
  void Close();
  bool IsOpen() const { return decoder_.IsOpen(); }
  const VideoStreamFacts& Facts() const { return facts_; }

  // Moves the demuxer to the key frame at or before `target` (100-ns
  // units); the samples from there on follow. False when the demuxer
  // cannot seek, so that the caller starts the stream again instead.
  bool SeekTo(AVFormatContext* format, LONGLONG target);
  // The next frame as an IYUV sample in the layout asked for, and its
  // time from the stream's start; no bytes at the end.
  HRESULT Next(AVFormatContext* format, bool padded, std::vector<BYTE>* iyuv, LONGLONG* time);

 private:
  HRESULT ToIyuv(const AVFrame* frame, bool padded, std::vector<BYTE>* iyuv);

  TrackDecoder decoder_;
  SwsContext* scaler_ = nullptr;
  VideoStreamFacts facts_{};
  AVRational timeBase_{0, 1};
  std::int64_t startTime_ = 0;
  LONGLONG lastTime_ = -1;
};

}  // namespace mf
