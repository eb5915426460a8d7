#pragma once
// The default audio renderer: takes 16-bit PCM in one or two channels and
// plays it through the process's one sound output as a mix source (the
// same output the layer's own sounds go to). It keeps at most two seconds
// of sound ahead, dropping the oldest beyond that rather than holding the
// graph up when nothing mixes (no output open). Volume in hundredths of a
// decibel through IBasicAudio; a pause holds the sound where it is, a stop
// drops what waits and what comes until the next pause or run.

#include <deque>
#include <mutex>

#include "platform/dshow/base_classes.h"
#include "platform/mmdevice/mix_sources.h"

namespace dshow {

class AudioRenderer final : public BaseFilter, public mmdevice::MixSource {
 public:
  AudioRenderer();

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT Pause() override;
  HRESULT Stop() override;

  HRESULT SetVolume(long hundredthsOfDecibel);
  // What the input pin received, on the streaming thread.
  void Queue(const BYTE* pcm, std::size_t bytes);
  void SetFormat(int channels, int rate);
  void AddTo(float* stereo, std::uint32_t frames, std::uint32_t rate) override;
  // Stereo frames waiting (for tests).
  std::size_t QueuedFrames();

 private:
  ~AudioRenderer() override;

  class Volume;
  std::unique_ptr<Volume> volume_;
  std::mutex mutex_;
  std::deque<float> queue_;
  int channels_ = 2;
  int rate_ = 44100;
  double phase_ = 0.0;
  float gain_ = 1.0f;
  bool running_ = false;
  // Between a stop and the next pause or run: what still arrives from a
  // source on its way out belongs before a seek and is dropped.
  bool stopped_ = true;
  bool mixing_ = false;
};

}  // namespace dshow
