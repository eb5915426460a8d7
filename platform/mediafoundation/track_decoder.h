#pragma once
// Inside the Media Foundation stand-in: the decoder of one stream of a
// demuxer. The demuxer's packets of other streams are passed over: a
// reader serves the stream its caller reads.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/mediafoundation/mfapi.h"

namespace mf {

class TrackDecoder {
 public:
  TrackDecoder() = default;
  TrackDecoder(const TrackDecoder&) = delete;
  TrackDecoder& operator=(const TrackDecoder&) = delete;
  ~TrackDecoder() { Close(); }

  // Opens FFmpeg's decoder for stream `index` of `format`.
  HRESULT Open(AVFormatContext* format, int index);
  void Close();
  bool IsOpen() const { return codec_ != nullptr; }
  AVCodecContext* Codec() const { return codec_; }
  int Index() const { return index_; }
  // The decoded frame after Receive gave S_OK; the caller unrefs it.
  AVFrame* Frame() const { return frame_; }

  // The next decoded frame into Frame(): S_OK, S_FALSE at the end of the
  // stream, or an error.
  HRESULT Receive(AVFormatContext* format);
  // After the demuxer moved: the decoder forgets what it held.
  void Restart();

 private:
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int index_ = -1;
  bool flushing_ = false;
  bool ended_ = false;
};

}  // namespace mf
