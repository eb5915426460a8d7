/*
 * Sound passes from the graph to the mix through one queue of interleaved stereo floats. The input
 * pin checks the format, gives it to SetFormat once connected, and hands each sample's bytes to
 * Queue; AddTo later resamples from the queue's front into the output buffer. One mutex guards the
 * queue, format, gain and run flags, because both ends and the control calls touch them. The first
 * Run joins the mix, and the renderer stays in it through pauses and stops until it is destroyed.
 */
#include "platform/dshow/audio_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/mmdevice/audio_client.h"

namespace dshow {

namespace {

constexpr int kSecondsAhead = 2;

class AudioInput final : public BasePin {
 public:
  explicit AudioInput(AudioRenderer* renderer) : BasePin(renderer, PINDIR_INPUT), renderer_(renderer) {}
  HRESULT Receive(IMediaSample* sample) override {
    if (sample == nullptr) return win32::E_POINTER;
    BYTE* data = nullptr;
    if (sample->GetPointer(&data) != win32::S_OK) return win32::E_POINTER;
    const long length = sample->GetActualDataLength();
    if (length > 0) renderer_->Queue(data, static_cast<std::size_t>(length));
    return win32::S_OK;
  }
  HRESULT EndOfStream() override {
    Filter()->NotifyGraph(EC_COMPLETE);
    return win32::S_OK;
  }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    if (type == nullptr) return win32::E_POINTER;
    if (type->majortype != MEDIATYPE_Audio || type->subtype != MEDIASUBTYPE_PCM ||
        type->formattype != FORMAT_WaveFormatEx || type->pbFormat == nullptr ||
        type->cbFormat < sizeof(mmdevice::WAVEFORMATEX))
      return VFW_E_TYPE_NOT_ACCEPTED;
    mmdevice::WAVEFORMATEX format{};
    // Copied out because pbFormat is a plain byte block with no promised alignment for the struct.
    std::memcpy(&format, type->pbFormat, sizeof(format));
    // Queue relies on these limits: it reads two bytes per channel and knows only mono and stereo.
    const bool usable = format.wBitsPerSample == 16 && (format.nChannels == 1 || format.nChannels == 2) &&
                        format.nSamplesPerSec > 0;
    return usable ? win32::S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  void OnConnected() override {
    mmdevice::WAVEFORMATEX format{};
    std::memcpy(&format, Type().pbFormat, sizeof(format));
    renderer_->SetFormat(format.nChannels, static_cast<int>(format.nSamplesPerSec));
  }

 private:
  AudioRenderer* renderer_;
};

}  // namespace

// Identity and reference count are the renderer's, so a client that holds only IBasicAudio keeps
// the whole filter alive.
class AudioRenderer::Volume final : public IBasicAudio {
 public:
  explicit Volume(AudioRenderer* owner) : owner_(owner) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return owner_->QueryInterface(iid, object);
  }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }
  HRESULT put_Volume(long volume) override { return owner_->SetVolume(volume); }

 private:
  AudioRenderer* owner_;
};

AudioRenderer::AudioRenderer() : volume_(std::make_unique<Volume>(this)) {
  AddPin(std::make_unique<AudioInput>(this));
}

AudioRenderer::~AudioRenderer() {
  if (mixing_) mmdevice::RemoveMixSource(this);
}

HRESULT AudioRenderer::QueryInterface(const IID& iid, void** object) {
  if (object != nullptr && iid == IID_IBasicAudio) {
    *object = static_cast<IBasicAudio*>(volume_.get());
    AddRef();
    return win32::S_OK;
  }
  return BaseFilter::QueryInterface(iid, object);
}

HRESULT AudioRenderer::Run(REFERENCE_TIME) {
  bool join = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = true;
    stopped_ = false;
    join = !mixing_;
    mixing_ = true;
  }
  // Only the first Run finds mixing_ false, so the source is added once. The call comes after the
  // lock is released, so it never runs while holding the mutex that AddTo takes.
  if (join) mmdevice::AddMixSource(this);
  return win32::S_OK;
}

HRESULT AudioRenderer::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  stopped_ = false;
  return win32::S_OK;
}

HRESULT AudioRenderer::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  stopped_ = true;
  queue_.clear();
  // phase_ is a position within queue_, so it has to return to zero when the queue is emptied.
  phase_ = 0.0;
  return win32::S_OK;
}

HRESULT AudioRenderer::SetVolume(long hundredthsOfDecibel) {
  if (hundredthsOfDecibel < -10000 || hundredthsOfDecibel > 0) return win32::E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  // An amplitude factor: 2000 hundredths are 20 dB, or ten times, so -600 gives about 0.5. The
  // lowest setting becomes exact silence instead of 0.00001.
  gain_ =
      hundredthsOfDecibel <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
  return win32::S_OK;
}

void AudioRenderer::SetFormat(int channels, int rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  channels_ = channels;
  rate_ = rate;
}

void AudioRenderer::Queue(const BYTE* pcm, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;
  const std::size_t frameBytes = static_cast<std::size_t>(channels_) * 2;
  // An incomplete last frame is left out: 10 bytes of stereo give two frames and the last 2 bytes
  // are dropped.
  for (std::size_t at = 0; at + frameBytes <= bytes; at += frameBytes) {
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::memcpy(&left, pcm + at, 2);
    // Mono reads the same two bytes again, so the queue holds stereo whatever the input.
    std::memcpy(&right, pcm + at + (channels_ == 2 ? 2 : 0), 2);
    queue_.push_back(left / 32768.0f);
    queue_.push_back(right / 32768.0f);
  }
  // Counted in floats, two per frame: 176400 at 44100 Hz. Both sizes are even, so the cut leaves
  // left and right paired.
  const std::size_t limit = static_cast<std::size_t>(rate_) * kSecondsAhead * 2;
  if (queue_.size() > limit) queue_.erase(queue_.begin(), queue_.begin() + (queue_.size() - limit));
}

std::size_t AudioRenderer::QueuedFrames() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size() / 2;
}

// Linear interpolation between the waiting frames, from the stream's rate
// to the output's.
void AudioRenderer::AddTo(float* stereo, std::uint32_t frames, std::uint32_t rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!running_ || rate == 0) return;
  // Input frames to advance per output frame: 22050 Hz into 44100 Hz gives 0.5, so every other
  // output frame lies halfway between two inputs.
  const double step = static_cast<double>(rate_) / rate;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const std::size_t index = static_cast<std::size_t>(phase_);
    // Interpolation needs the following frame as well, so the last queued frame waits for more
    // data. The rest of the buffer gets nothing added.
    if ((index + 1) * 2 + 1 >= queue_.size()) break;
    const float fraction = static_cast<float>(phase_ - index);
    for (int channel = 0; channel < 2; ++channel) {
      const float a = queue_[index * 2 + channel];
      const float b = queue_[(index + 1) * 2 + channel];
      stereo[i * 2 + channel] += gain_ * (a + (b - a) * fraction);
    }
    phase_ += step;
  }
  // Removes the whole frames passed and keeps the fraction for the next call: a phase of 3.25
  // drops three frames and leaves 0.25. If a large step overshoots the queue, the surplus stays in
  // phase_ and skips frames that arrive later.
  const std::size_t used = std::min(static_cast<std::size_t>(phase_), queue_.size() / 2);
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used * 2));
  phase_ -= static_cast<double>(used);
}

}  // namespace dshow
