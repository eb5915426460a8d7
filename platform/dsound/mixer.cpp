// The mixer: the audio client on the default endpoint, the thread that
// keeps its buffer filled, and the sum of the playing buffers in the
// endpoint's format.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dsound/mixer.h"
#include "platform/mmdevice/mix_sources.h"
#include "platform/mmdevice/mmdevice.h"

namespace dsound {

namespace {

// 20 ms of endpoint buffer, refilled every 2 ms.
constexpr mmdevice::REFERENCE_TIME kBufferDuration = 200000;
constexpr auto kRefillInterval = std::chrono::milliseconds(2);

// An extensible format names its sample type in SubFormat, which is read only after cbSize shows
// that the extra fields are present. Any other tag counts as integer.
bool IsFloatFormat(const WAVEFORMATEX* f) {
  if (f->wFormatTag == mmdevice::WAVE_FORMAT_IEEE_FLOAT) return true;
  if (f->wFormatTag != mmdevice::WAVE_FORMAT_EXTENSIBLE || f->cbSize < mmdevice::kExtensibleExtraSize) return false;
  const auto* extensible = reinterpret_cast<const mmdevice::WAVEFORMATEXTENSIBLE*>(f);
  return extensible->SubFormat == mmdevice::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
}

template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Writes the low byte first. In 16 bits 0.5 becomes 16384 and -1.0 becomes -32768; 1.0 scales to
// 32768, one too many, and the second clamp brings it to 32767.
void WriteInteger(std::uint8_t* out, int bits, float value) {
  const double scaled = std::clamp(static_cast<double>(value), -1.0, 1.0) * std::ldexp(1.0, bits - 1);
  const auto sample = static_cast<std::int64_t>(
      std::clamp(std::nearbyint(scaled), -std::ldexp(1.0, bits - 1), std::ldexp(1.0, bits - 1) - 1.0));
  for (int byte = 0; byte < bits / 8; ++byte) out[byte] = static_cast<std::uint8_t>(sample >> (8 * byte));
}

}  // namespace

// Returns null on any failure. From the point where the mixer is made, its destructor releases
// whatever was obtained so far, so the early returns need no cleanup of their own.
std::shared_ptr<Mixer> Mixer::Open() {
  mmdevice::RegisterDeviceEnumeratorClass();
  mmdevice::IMMDeviceEnumerator* enumerator = nullptr;
  if (win32::CoCreateInstance(mmdevice::CLSID_MMDeviceEnumerator, nullptr, win32::CLSCTX_ALL,
                              mmdevice::IID_IMMDeviceEnumerator, reinterpret_cast<void**>(&enumerator)) != 0)
    return nullptr;
  mmdevice::IMMDevice* device = nullptr;
  const HRESULT found = enumerator->GetDefaultAudioEndpoint(mmdevice::eRender, mmdevice::eConsole, &device);
  enumerator->Release();
  if (found != 0) return nullptr;
  std::shared_ptr<Mixer> mixer(new Mixer());
  const HRESULT activated =
      device->Activate(mmdevice::IID_IAudioClient, win32::CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&mixer->client_));
  device->Release();
  if (activated != 0) return nullptr;
  WAVEFORMATEX* format = nullptr;
  if (mixer->client_->GetMixFormat(&format) != 0) return nullptr;
  mixer->rate_ = format->nSamplesPerSec;
  mixer->channels_ = format->nChannels;
  mixer->bits_ = format->wBitsPerSample;
  mixer->isFloat_ = IsFloatFormat(format);
  const HRESULT initialized =
      mixer->client_->Initialize(mmdevice::AUDCLNT_SHAREMODE_SHARED, 0, kBufferDuration, 0, format, nullptr);
  // Freed before the result is checked, so that no return below leaks it; the needed fields were
  // copied above.
  win32::CoTaskMemFree(format);
  // The endpoint must take 32-bit float or integers of 16, 24 or 32 bits, the sample sizes MixInto
  // can write.
  if (initialized != 0 || mixer->client_->GetBufferSize(&mixer->bufferFrames_) != 0 ||
      mixer->client_->GetService(mmdevice::IID_IAudioRenderClient, reinterpret_cast<void**>(&mixer->render_)) != 0 ||
      mixer->channels_ == 0 || (mixer->isFloat_ ? mixer->bits_ != 32 : mixer->bits_ % 8 != 0 || mixer->bits_ < 16 || mixer->bits_ > 32) ||
      mixer->client_->Start() != 0)
    return nullptr;
  // The thread holds a plain pointer. A shared one would keep the mixer alive, and the destructor
  // that ends the thread would not run.
  mixer->thread_ = std::thread([raw = mixer.get()] { raw->Run(); });
  return mixer;
}

// The thread uses both interfaces, so it is joined before the client is stopped and they are
// released.
Mixer::~Mixer() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
  if (client_ != nullptr) client_->Stop();
  ReleaseInterface(render_);
  ReleaseInterface(client_);
}

// Adding a buffer twice has no effect, so it is mixed once. This method and StopPlaying take no
// lock, while the mixing thread walks playing_ under mutex_; callers must hold it.
void Mixer::StartPlaying(SecondaryBuffer* buffer) {
  if (std::find(playing_.begin(), playing_.end(), buffer) == playing_.end()) playing_.push_back(buffer);
}

void Mixer::StopPlaying(SecondaryBuffer* buffer) {
  playing_.erase(std::remove(playing_.begin(), playing_.end(), buffer), playing_.end());
}

void Mixer::Run() {
  while (!stop_.load()) {
    mmdevice::UINT32 padding = 0;
    if (client_->GetCurrentPadding(&padding) == 0 && padding < bufferFrames_) {
      // The padding is what the endpoint has yet to play, so this is the free part. With 960
      // frames of buffer and 864 queued, 96 are mixed, which is 2 ms at 48000 Hz. A failed call is
      // simply tried again after the sleep.
      const mmdevice::UINT32 frames = bufferFrames_ - padding;
      mmdevice::BYTE* data = nullptr;
      if (render_->GetBuffer(frames, &data) == 0) {
        MixInto(data, frames);
        render_->ReleaseBuffer(frames, 0);
      }
    }
    std::this_thread::sleep_for(kRefillInterval);
  }
}

// Sums everything as interleaved stereo floats in scratch_, then converts to the endpoint's
// channels and sample type.
void Mixer::MixInto(std::uint8_t* out, std::uint32_t frames) {
  scratch_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  {
    // Held only while the buffers are mixed, not during the conversion, so callers changing
    // playing_ wait less.
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < playing_.size();) {
      // A buffer that returns false leaves the list; the index then stays put because the next one
      // has moved into its place.
      if (playing_[i]->MixInto(scratch_.data(), frames)) {
        ++i;
      } else {
        playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  // The process's other sources (the MIDI player) share this one output.
  mmdevice::MixSourcesInto(scratch_.data(), frames, rate_);
  const int bytes = bits_ / 8;
  for (std::uint32_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels_; ++c) {
      // A mono endpoint hears both sides; channels beyond two are silent.
      float value = 0.0f;
      if (channels_ == 1) {
        value = 0.5f * (scratch_[2 * f] + scratch_[2 * f + 1]);
      } else if (c < 2) {
        value = scratch_[2 * f + static_cast<std::uint32_t>(c)];
      }
      // Channels are interleaved: in 16-bit stereo, frame 3 on channel 1 lies at (3 * 2 + 1) * 2 =
      // 14 bytes.
      std::uint8_t* sample = out + (static_cast<std::size_t>(f) * channels_ + static_cast<std::size_t>(c)) * bytes;
      if (isFloat_) {
        std::memcpy(sample, &value, 4);
      } else {
        WriteInteger(sample, bits_, value);
      }
    }
  }
}

}  // namespace dsound
