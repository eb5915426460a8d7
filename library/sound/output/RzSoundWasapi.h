#pragma once
// WASAPI in shared mode on the default console render endpoint, fed by the
// own mixer from a playback thread that wakes every half device period and
// tops the endpoint buffer up; the audio clock for the buffers' play
// positions; and the restart after a change of the default device.

#include <atomic>
#include <cstdint>

#include "platform/mmdevice/mmdevice.h"

namespace RuZiv {

class D_CMMNotificationClient;

struct WasapiState {
  mmdevice::IMMDeviceEnumerator* enumerator;
  // Null when it could not be allocated: device changes then go unnoticed.
  D_CMMNotificationClient* notificationClient;
  mmdevice::IMMDevice* device;
  mmdevice::IAudioClient* audioClient;
  // Changes hands under the mixer lock, which its readers hold.
  mmdevice::IAudioClock* clock;
  mmdevice::IAudioRenderClient* renderClient;
  void* thread;
  // 1 while the playback thread is to go on; the main thread clears it.
  std::atomic<std::int32_t> running;
  // 100-ns units.
  std::int64_t defaultPeriod;
  std::int64_t minimumPeriod;
  std::int64_t period;
  std::uint32_t bufferFrames;
  // The shared-mode mix format the endpoint is opened with; a plain
  // WAVEFORMATEX fills only its first part.
  mmdevice::WAVEFORMATEXTENSIBLE mixFormat;
};

extern WasapiState g_WasapiState;
// Set by the notification client on a change of the default console
// render device, taken by Sound_RestartOutputOnDeviceChange.
extern std::atomic<std::int32_t> g_AudioDeviceChanged;

// 0, or -1 after logging the failed step; a failure marks WASAPI
// unavailable and switches the own mixer off.
int Sound_Win_StartWasapi();
// Stops the playback thread and releases every WASAPI object. 0.
int Sound_Win_ShutdownWasapi();
// Stops the playback thread only, waiting for its pass to end.
void Sound_Win_StopWasapiThread();
// 0, or -1 when no clock exists (the outputs stay untouched).
int Sound_Win_GetWasapiClock(std::uint64_t* position, std::uint64_t* frequency);
// Milliseconds the playback thread sleeps between passes: half the period
// (100-ns units), at least 1.
std::uint32_t Sound_Win_WasapiSleepMs(std::int64_t period);
// One pass of the playback thread: tops the endpoint buffer up. A failed
// padding query or buffer request skips the pass.
void Sound_Win_WasapiFeed();

}  // namespace RuZiv
