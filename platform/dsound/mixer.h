#pragma once
// Inside the DirectSound stand-in: the mixer of one DirectSound object,
// which owns the shared-mode audio client on the default endpoint and a
// thread that keeps the endpoint's buffer filled with the mix of the
// playing secondary buffers.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dsound/dsound.h"

namespace dsound {

class SecondaryBuffer;

class Mixer {
 public:
  // Null when no endpoint can be opened.
  static std::shared_ptr<Mixer> Open();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  std::uint32_t Rate() const { return rate_; }
  // Buffers join while they play; the mixer drops those that end.
  void StartPlaying(SecondaryBuffer* buffer);
  void StopPlaying(SecondaryBuffer* buffer);
  // Guards every buffer's playing state and position.
  std::mutex& Lock() { return mutex_; }

 private:
  Mixer() = default;
  void Run();
  void MixInto(std::uint8_t* out, std::uint32_t frames);

  mmdevice::IAudioClient* client_ = nullptr;
  mmdevice::IAudioRenderClient* render_ = nullptr;
  std::uint32_t bufferFrames_ = 0;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 0;
  std::uint16_t bits_ = 0;
  bool isFloat_ = false;
  std::mutex mutex_;
  std::vector<SecondaryBuffer*> playing_;
  std::vector<float> scratch_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SecondaryBuffer final : public win32::ComObject<IDirectSoundBuffer, IID_IDirectSoundBuffer> {
 public:
  SecondaryBuffer(std::shared_ptr<Mixer> mixer, DWORD flags, const WAVEFORMATEX& format, DWORD bytes);

  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
  HRESULT GetFrequency(DWORD* frequency) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* size1, void** part2, DWORD* size2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(void* part1, DWORD size1, void* part2, DWORD size2) override;

  // Adds `frames` stereo frames at the mixer's rate into `mix`; false when
  // a buffer that does not loop has ended. Under the mixer's lock.
  bool MixInto(float* mix, std::uint32_t frames);

 private:
  ~SecondaryBuffer() override;
  float Sample(std::uint32_t frame, int channel) const;

  std::shared_ptr<Mixer> mixer_;
  DWORD flags_;
  WAVEFORMATEX format_;
  std::vector<std::uint8_t> data_;
  std::uint32_t frames_;
  // Guarded by the mixer's lock.
  bool playing_ = false;
  bool looping_ = false;
  std::uint32_t position_ = 0;
  double fraction_ = 0.0;
  DWORD frequency_ = 0;
  LONG volume_ = 0;
  LONG pan_ = 0;
};

// The primary buffer: it keeps the format it is given and plays nothing of
// its own.
class PrimaryBuffer final : public win32::ComObject<IDirectSoundBuffer, IID_IDirectSoundBuffer> {
 public:
  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
  HRESULT GetFrequency(DWORD* frequency) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_PRIOLEVELNEEDED; }
  HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
  HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDPARAM; }
  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT SetVolume(LONG) override { return DS_OK; }
  HRESULT SetPan(LONG) override { return DS_OK; }
  HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT Stop() override { return DS_OK; }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDPARAM; }

 private:
  WAVEFORMATEX format_{};
};

}  // namespace dsound
