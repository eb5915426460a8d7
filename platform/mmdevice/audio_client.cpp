// The audio client, its render client and its clock over one endpoint.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/mmdevice/device_objects.h"
#include "platform/win32/system/clock.h"

namespace mmdevice {
namespace {

// Implements a shared-mode render stream over one endpoint: a client negotiates the format and
// buffer size, starts and stops the endpoint, and hands out services that fill the queue or read
// its progress. CreateAudioClient opens the endpoint and puts it in a Stream, which the client,
// render client and clock share by shared_ptr. Frames go in through RenderClient into the stream's
// buffer, and the endpoint takes them out between Start and Stop. Initialize has to succeed before
// Start or GetService, since the stream's state gates both.
constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;

// The header plus the extension that cbSize announces: 18 + 22 = 40 bytes for an extensible
// format, 18 when cbSize is 0.
std::size_t FormatBytes(const WAVEFORMATEX& format) { return sizeof(WAVEFORMATEX) + format.cbSize; }

// Compares the base fields only; the byte rate, cbSize and the extension do not count. The tag
// does, so a plain PCM request does not match a mix format tagged WAVE_FORMAT_EXTENSIBLE, even at
// the same rate and width.
bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
  return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
         a.nBlockAlign == b.nBlockAlign && a.wBitsPerSample == b.wBitsPerSample;
}

// The state the client and its services share; lives until the last of
// them is released.
struct Stream {
  Endpoint* endpoint = nullptr;
  EndpointDescription description{};
  EndpointBuffer buffer;
  // The client's calls may come from several threads (a feeding thread
  // asks for the padding while the owner starts the stream).
  enum class State { kOpen, kInitialized, kStarted, kRefused };
  std::atomic<State> state{State::kOpen};
  // Frames reported by GetBufferSize after an unaligned request.
  UINT32 alignedFrames = 0;

  // Runs before the buffer member is destroyed, so a started endpoint stops taking frames while
  // the buffer still exists. A null endpoint means Open failed and there is nothing to close.
  ~Stream() {
    if (endpoint == nullptr) return;
    if (state == State::kStarted) endpoint->Stop();
    endpoint->Close();
  }
  // True once the buffer has its size. A refused stream is not ready, though GetBufferSize still
  // answers for it.
  bool Ready() const { return state == State::kInitialized || state == State::kStarted; }
};

class RenderClient final : public win32::ComObject<IAudioRenderClient, IID_IAudioRenderClient> {
 public:
  explicit RenderClient(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}
  HRESULT GetBuffer(UINT32 frames, BYTE** data) override {
    if (data == nullptr) return win32::E_POINTER;
    *data = nullptr;
    if (stream_->buffer.Invalidated()) return AUDCLNT_E_DEVICE_INVALIDATED;
    // Asking for nothing succeeds with a null pointer and opens no reservation.
    if (frames == 0) return win32::S_OK;
    BYTE* room = stream_->buffer.Reserve(frames);
    if (room == nullptr) return AUDCLNT_E_BUFFER_TOO_LARGE;
    *data = room;
    return win32::S_OK;
  }
  HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) override {
    if (frames == 0) {
      // Passes zero frames to the buffer and ignores the answer, so releasing nothing succeeds
      // even without an open reservation.
      stream_->buffer.Commit(0, false);
      return win32::S_OK;
    }
    if (!stream_->buffer.Commit(frames, (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0))
      return AUDCLNT_E_INVALID_SIZE;
    return win32::S_OK;
  }

 private:
  std::shared_ptr<Stream> stream_;
};

class Clock final : public win32::ComObject<IAudioClock, IID_IAudioClock> {
 public:
  explicit Clock(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}
  HRESULT GetFrequency(UINT64* frequency) override {
    if (frequency == nullptr) return win32::E_POINTER;
    *frequency = stream_->description.mixFormat.Format.nSamplesPerSec;
    return win32::S_OK;
  }
  HRESULT GetPosition(UINT64* position, UINT64* counter) override {
    if (position == nullptr) return win32::E_POINTER;
    // A lost device is reported before the position is written, so the caller's value stays
    // untouched on failure.
    if (stream_->buffer.Invalidated()) return AUDCLNT_E_DEVICE_INVALIDATED;
    *position = stream_->buffer.PlayedFrames();
    if (counter != nullptr) {
      win32::LARGE_INTEGER ticks{};
      win32::QueryPerformanceCounter(&ticks);
      *counter = static_cast<UINT64>(ticks.QuadPart);
    }
    return win32::S_OK;
  }

 private:
  std::shared_ptr<Stream> stream_;
};

class AudioClient final : public win32::ComObject<IAudioClient, IID_IAudioClient> {
 public:
  explicit AudioClient(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}

  HRESULT Initialize(AUDCLNT_SHAREMODE shareMode, DWORD, REFERENCE_TIME bufferDuration, REFERENCE_TIME,
                     const WAVEFORMATEX* format, const win32::GUID*) override {
    // The checks run from state to format, and none of them changes the stream: after a wrong
    // format the client may try again with another one.
    Stream& s = *stream_;
    if (s.state != Stream::State::kOpen) return AUDCLNT_E_ALREADY_INITIALIZED;
    if (format == nullptr) return win32::E_POINTER;
    if (shareMode != AUDCLNT_SHAREMODE_SHARED || !SameFormat(*format, s.description.mixFormat.Format))
      return AUDCLNT_E_UNSUPPORTED_FORMAT;
    // The longest of the three wins, so a client asking for a very short buffer still gets the
    // device's minimum.
    const REFERENCE_TIME duration =
        std::max({bufferDuration, s.description.minimumPeriod, s.description.minimumBufferDuration});
    const UINT32 rate = format->nSamplesPerSec;
    // Rounds up to whole frames. At 48000 Hz a duration of 426656 units is 2047.95 frames and
    // becomes 2048; rounding down would lose a frame and give 2047.
    const UINT32 frames = static_cast<UINT32>((duration * rate + kUnitsPerSecond - 1) / kUnitsPerSecond);
    // An alignment of 0 means any size, and taking at least 1 keeps the remainder below from
    // dividing by zero.
    const UINT32 alignment = std::max<UINT32>(s.description.alignmentFrames, 1);
    if (frames % alignment != 0) {
      s.state = Stream::State::kRefused;
      // The next multiple above: 1000 frames with an alignment of 128 give (7 + 1) * 128 = 1024.
      // The refused state is final, so the client needs a new audio client to ask for that size.
      s.alignedFrames = (frames / alignment + 1) * alignment;
      return AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED;
    }
    // The buffer gets its size before the state changes, because another thread that sees the
    // stream ready may query the buffer at once.
    s.buffer.Configure(format->nBlockAlign, frames);
    s.state = Stream::State::kInitialized;
    return win32::S_OK;
  }
  HRESULT GetBufferSize(UINT32* frames) override {
    if (frames == nullptr) return win32::E_POINTER;
    // This case comes before the ready check, which would otherwise turn the refused client away
    // without the aligned size it needs.
    if (stream_->state == Stream::State::kRefused) {
      *frames = stream_->alignedFrames;
      return win32::S_OK;
    }
    if (!stream_->Ready()) return AUDCLNT_E_NOT_INITIALIZED;
    *frames = stream_->buffer.Frames();
    return win32::S_OK;
  }
  HRESULT GetCurrentPadding(UINT32* frames) override {
    if (frames == nullptr) return win32::E_POINTER;
    if (!stream_->Ready()) return AUDCLNT_E_NOT_INITIALIZED;
    if (stream_->buffer.Invalidated()) return AUDCLNT_E_DEVICE_INVALIDATED;
    *frames = stream_->buffer.Padding();
    return win32::S_OK;
  }
  HRESULT GetMixFormat(WAVEFORMATEX** format) override {
    if (format == nullptr) return win32::E_POINTER;
    const WAVEFORMATEX& mix = stream_->description.mixFormat.Format;
    *format = static_cast<WAVEFORMATEX*>(win32::CoTaskMemAlloc(FormatBytes(mix)));
    if (*format == nullptr) return win32::E_OUTOFMEMORY;
    // Copies from the whole extensible structure, so the extension comes along when cbSize counts
    // it. The caller owns the block and frees it with CoTaskMemFree.
    std::memcpy(*format, &stream_->description.mixFormat, FormatBytes(mix));
    return win32::S_OK;
  }
  HRESULT GetDevicePeriod(REFERENCE_TIME* defaultPeriod, REFERENCE_TIME* minimumPeriod) override {
    if (defaultPeriod != nullptr) *defaultPeriod = stream_->description.defaultPeriod;
    if (minimumPeriod != nullptr) *minimumPeriod = stream_->description.minimumPeriod;
    return win32::S_OK;
  }
  HRESULT Start() override {
    Stream& s = *stream_;
    if (s.state == Stream::State::kStarted) return AUDCLNT_E_NOT_STOPPED;
    if (s.state != Stream::State::kInitialized) return AUDCLNT_E_NOT_INITIALIZED;
    // When the device is lost or will not start, the state stays initialized, so the destructor
    // does not stop an endpoint that never started.
    if (s.buffer.Invalidated() || !s.endpoint->Start(&s.buffer)) return AUDCLNT_E_DEVICE_INVALIDATED;
    s.state = Stream::State::kStarted;
    return win32::S_OK;
  }
  HRESULT Stop() override {
    Stream& s = *stream_;
    if (!s.Ready()) return AUDCLNT_E_NOT_INITIALIZED;
    // Stopping an initialized but idle stream is no error; S_FALSE tells the caller that nothing
    // changed.
    if (s.state != Stream::State::kStarted) return win32::S_FALSE;
    s.endpoint->Stop();
    // Back to initialized rather than open: the buffer keeps its size and Start may be called
    // again.
    s.state = Stream::State::kInitialized;
    return win32::S_OK;
  }
  HRESULT GetService(const IID& iid, void** service) override {
    if (service == nullptr) return win32::E_POINTER;
    *service = nullptr;
    if (!stream_->Ready()) return AUDCLNT_E_NOT_INITIALIZED;
    // The new service holds its own share of the stream, so it keeps the endpoint open even after
    // the client itself is released.
    if (iid == IID_IAudioRenderClient) {
      *service = static_cast<IAudioRenderClient*>(new RenderClient(stream_));
    } else if (iid == IID_IAudioClock) {
      *service = static_cast<IAudioClock*>(new Clock(stream_));
    } else {
      return win32::E_NOINTERFACE;
    }
    return win32::S_OK;
  }

 private:
  std::shared_ptr<Stream> stream_;
};

}  // namespace

HRESULT CreateAudioClient(Endpoint& endpoint, const IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  *object = nullptr;
  if (!(iid == IID_IAudioClient)) return win32::E_NOINTERFACE;
  auto stream = std::make_shared<Stream>();
  if (!endpoint.Open(&stream->description)) {
    // Nothing was opened, so the stream has no endpoint to close.
    return AUDCLNT_E_DEVICE_INVALIDATED;
  }
  // Set only after a successful Open, since the destructor closes whatever endpoint it finds here.
  // The pointer does not own the endpoint, which must outlive the stream.
  stream->endpoint = &endpoint;
  *object = static_cast<IAudioClient*>(new AudioClient(std::move(stream)));
  return win32::S_OK;
}

}  // namespace mmdevice
