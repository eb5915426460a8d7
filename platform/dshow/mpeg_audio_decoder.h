#pragma once
// The system's MPEG audio decoder filter, over libmpg123: its input pin
// pulls the whole stream from an IAsyncReader, its output pin offers
// 16-bit PCM in the stream's rate and channels and delivers it in samples
// from the filter's streaming thread while the graph runs. A stop ends
// the streaming between two samples, without an end of stream.

#include <atomic>
#include <thread>

#include "platform/dshow/base_classes.h"

namespace dshow {

class MpegAudioDecoder final : public BaseFilter {
 public:
  MpegAudioDecoder();
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT Stop() override;

  // The reader of the connected input pin (no reference), or null.
  IAsyncReader* Reader() const { return reader_; }
  void SetReader(IAsyncReader* reader) { reader_ = reader; }
  // Reads the stream's first frames for its format; false when it has no
  // MPEG audio.
  bool ProbeFormat();
  std::uint32_t Rate() const { return rate_; }
  std::uint16_t Channels() const { return channels_; }
  // Whether a Stop has asked the streaming thread to end: a test holds the
  // thread in a sample until then, to see where the stop ends the stream.
  bool StopRequested() const { return stopping_; }

 private:
  ~MpegAudioDecoder() override;
  void Stream();

  BasePin* input_;
  BasePin* output_;
  IAsyncReader* reader_ = nullptr;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 0;
  std::thread thread_;
  // Set by Stop before it joins the streaming thread, cleared by Run.
  std::atomic<bool> stopping_{false};
};

}  // namespace dshow
