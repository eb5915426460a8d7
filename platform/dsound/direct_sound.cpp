// The DirectSound object: its initialisation (the mixer on the default
// endpoint), capabilities, cooperative level and the buffers it makes;
// the installed class and the device enumeration.

#include <new>

#include "platform/dsound/mixer.h"

namespace dsound {

namespace {

// Limits for secondary buffers, in bytes; a buffer must also hold at least one whole frame of its
// format.
constexpr DWORD kMinimumBufferBytes = 4;
constexpr DWORD kMaximumBufferBytes = 0x0FFFFFFF;

// Accepts mono or stereo in 32-bit float or in PCM of 8 to 32 bits, with tightly packed frames:
// 24-bit stereo must have a block align of 24 / 8 * 2 = 6. An extensible format tag is refused,
// and so is a null format.
bool PlayableFormat(const WAVEFORMATEX* f) {
  if (f == nullptr || f->nChannels < 1 || f->nChannels > 2 || f->nSamplesPerSec < DSBFREQUENCY_MIN ||
      f->nSamplesPerSec > DSBFREQUENCY_MAX)
    return false;
  if (f->wFormatTag == mmdevice::WAVE_FORMAT_IEEE_FLOAT)
    return f->wBitsPerSample == 32 && f->nBlockAlign == 4 * f->nChannels;
  if (f->wFormatTag != mmdevice::WAVE_FORMAT_PCM) return false;
  const int bits = f->wBitsPerSample;
  return (bits == 8 || bits == 16 || bits == 24 || bits == 32) && f->nBlockAlign == bits / 8 * f->nChannels;
}

class DirectSound final : public win32::ComObject<IDirectSound, IID_IDirectSound> {
 public:
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, IUnknown* outer) override {
    if (buffer == nullptr || description == nullptr || description->dwSize != sizeof(DSBUFFERDESC) || outer != nullptr)
      return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    // The mixer exists only after a successful Initialize, so that call has to come first.
    if (mixer_ == nullptr) return DSERR_UNINITIALIZED;
    if ((description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
      // A primary buffer is made without a size or format; the caller must leave both empty.
      if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
      *buffer = new (std::nothrow) PrimaryBuffer();
      return *buffer != nullptr ? DS_OK : win32::E_OUTOFMEMORY;
    }
    const WAVEFORMATEX* format = description->lpwfxFormat;
    if (!PlayableFormat(format)) return DSERR_BADFORMAT;
    const DWORD bytes = description->dwBufferBytes;
    // The last test matters for wide frames: 4 bytes pass the minimum but cannot hold one 8-byte
    // frame of 32-bit stereo.
    if (bytes < kMinimumBufferBytes || bytes > kMaximumBufferBytes || bytes < format->nBlockAlign)
      return DSERR_INVALIDPARAM;
    *buffer = new (std::nothrow) SecondaryBuffer(mixer_, description->dwFlags, *format, bytes);
    return *buffer != nullptr ? DS_OK : win32::E_OUTOFMEMORY;
  }

  HRESULT GetCaps(DSCAPS* caps) override {
    // The caller fills in dwSize beforehand. The structure is then cleared, so the size is written
    // again and the hardware counts read zero.
    if (caps == nullptr || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    if (mixer_ == nullptr) return DSERR_UNINITIALIZED;
    *caps = DSCAPS{};
    caps->dwSize = sizeof(DSCAPS);
    caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                    DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT |
                    DSCAPS_SECONDARY16BIT;
    caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
    caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
    caps->dwPrimaryBuffers = 1;
    return DS_OK;
  }

  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    if (mixer_ == nullptr) return DSERR_UNINITIALIZED;
    // Accepts levels 1 to 3. Neither the level nor the window is stored.
    return level >= DSSCL_NORMAL && level <= 3 ? DS_OK : DSERR_INVALIDPARAM;
  }

  // Succeeds once per object. A failed open leaves mixer_ null, so the call can be repeated.
  HRESULT Initialize(const GUID* device) override {
    if (mixer_ != nullptr) return DSERR_ALREADYINITIALIZED;
    if (device != nullptr) return DSERR_NODRIVER;
    mixer_ = Mixer::Open();
    return mixer_ != nullptr ? DS_OK : DSERR_NODRIVER;
  }

 private:
  std::shared_ptr<Mixer> mixer_;
};

}  // namespace

HRESULT CreateDirectSound(const IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  auto* made = new (std::nothrow) DirectSound();
  if (made == nullptr) return win32::E_OUTOFMEMORY;
  // QueryInterface takes the caller's reference and the Release below drops the one from creation,
  // so an object that lacks the requested interface goes away here. The caller still has to call
  // Initialize.
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

// Calls back once, with a null device, the value Initialize takes for the default one. The
// callback's result is ignored since no second device follows.
HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, void* context) {
  if (callback == nullptr) return DSERR_INVALIDPARAM;
  callback(nullptr, u"Primary Sound Driver", u"", context);
  return DS_OK;
}

}  // namespace dsound
