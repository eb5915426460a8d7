// SDL's default audio output as the one render endpoint. The device is
// opened in 32-bit float when SDL offers it or in 16-bit integers, stereo,
// at the device's own rate; SDL's audio thread takes the frames from the
// endpoint buffer in blocks of kOutputBlockFrames, and the device period is
// four such blocks, so that a client refilling every half period stays
// ahead of it. The endpoint buffer is several periods deep whatever the
// client asks for: a client woken late on a busy machine (its thread is
// an ordinary one unless the system lets it be raised) still finds frames
// queued, where a buffer of one period ran dry. Device events of SDL reach
// the notification clients.

#include <SDL.h>

#include <atomic>
#include <mutex>

#include "platform/mmdevice/endpoint.h"
#include "platform/mmdevice/mmdevice.h"

namespace mmdevice {
namespace {

constexpr int kFallbackRate = 48000;

class SdlOutput final : public Endpoint {
 public:
  bool Available() override { return EnsureAudio(); }

  std::u16string FriendlyName() override {
    if (!EnsureAudio()) return u"";
    const char* driver = SDL_GetCurrentAudioDriver();
    std::string name = std::string("SDL ") + (driver != nullptr ? driver : "?") + " default output";
    char* converted = SDL_iconv_string("UTF-16LE", "UTF-8", name.c_str(), name.size() + 1);
    if (converted == nullptr) return u"";
    std::u16string text(reinterpret_cast<const char16_t*>(converted));
    SDL_free(converted);
    return text;
  }

  bool Open(EndpointDescription* description) override {
    if (!EnsureAudio() || device_ != 0) return false;
    SDL_AudioSpec have{};
    if (!OpenDevice(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE, &have)) return false;
    if (have.format != AUDIO_F32SYS && have.format != AUDIO_S16SYS) {
      // SDL converts from float to whatever else the device takes.
      SDL_CloseAudioDevice(device_);
      device_ = 0;
      if (!OpenDevice(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, &have)) return false;
    }
    DescribeStereoOutput(static_cast<UINT32>(have.freq), have.format == AUDIO_F32SYS, description);
    blockAlign_ = description->mixFormat.Format.nBlockAlign;
    return true;
  }

  bool Start(EndpointBuffer* buffer) override {
    if (device_ == 0) return false;
    SDL_LockAudioDevice(device_);
    buffer_ = buffer;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Stop() override {
    if (device_ == 0) return;
    SDL_PauseAudioDevice(device_, 1);
    // Waits for a callback that is running now.
    SDL_LockAudioDevice(device_);
    buffer_ = nullptr;
    SDL_UnlockAudioDevice(device_);
  }

  void Close() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    buffer_ = nullptr;
  }

 private:
  static bool EnsureAudio() {
    static bool running = [] {
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      SDL_AddEventWatch(WatchDeviceEvents, nullptr);
      return true;
    }();
    return running;
  }

  static int PreferredRate() {
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(nullptr, &spec, 0) == 0 && spec.freq > 0) return spec.freq;
    return kFallbackRate;
  }

  bool OpenDevice(int allowedChanges, SDL_AudioSpec* have) {
    SDL_AudioSpec want{};
    want.freq = PreferredRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kOutputBlockFrames;
    want.callback = Render;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, have, allowedChanges);
    return device_ != 0;
  }

  static void Render(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<SdlOutput*>(self);
    EndpointBuffer* buffer = output->buffer_;
    const UINT32 blockAlign = output->blockAlign_;
    if (buffer == nullptr || blockAlign == 0) {
      SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
      return;
    }
    buffer->Take(stream, static_cast<UINT32>(bytes) / blockAlign);
  }

  static int WatchDeviceEvents(void*, SDL_Event* event) {
    if (event->type != SDL_AUDIODEVICEADDED && event->type != SDL_AUDIODEVICEREMOVED) return 0;
    const bool added = event->type == SDL_AUDIODEVICEADDED;
    const bool capture = event->adevice.iscapture != 0;
    if (!added && !capture) Instance().OnDeviceRemoved(event->adevice.which);
    NotifyDeviceChange(capture ? eCapture : eRender, added);
    return 0;
  }

  void OnDeviceRemoved(Uint32 device) {
    EndpointBuffer* buffer = buffer_;
    if (device == device_ && buffer != nullptr) buffer->Invalidate();
  }

 public:
  static SdlOutput& Instance() {
    static SdlOutput* output = new SdlOutput;  // lives to the end of the process
    return *output;
  }

 private:
  std::atomic<SDL_AudioDeviceID> device_{0};
  std::atomic<EndpointBuffer*> buffer_{nullptr};
  std::atomic<UINT32> blockAlign_{0};
};

}  // namespace

Endpoint& SdlEndpoint() { return SdlOutput::Instance(); }

}  // namespace mmdevice
