#pragma once
// What the own-mixer benchmarks share: the sound system started on a test
// endpoint (no device, the mixer driven by the benchmark) and the 16-bit
// stereo format of their sounds.

#include <benchmark/benchmark.h>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/system/RzSound.h"
#include "tests/support/test_endpoint.h"

namespace bench_support {

// Starts the sound system on a float stereo endpoint at `outputRate`; when
// the start fails the benchmark is skipped and started() is false. Ends the
// system when it goes.
class OwnMixerSound {
 public:
  OwnMixerSound(benchmark::State& state, int outputRate)
      : endpoint_(test_support::TestEndpoint::FloatStereo(outputRate)) {
    // The start's report would go to a Log.txt in the current folder.
    RuZiv::Log_SetFileOutput(0);
    RuZiv::WinApi_EnsureBound();
    RuZiv::g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
    started_ = RuZiv::Sound_InitializeSystem() == 0;
    if (!started_) state.SkipWithError("the sound system did not start");
  }
  ~OwnMixerSound() {
    if (started_) RuZiv::Sound_TerminateSystem();
  }
  OwnMixerSound(const OwnMixerSound&) = delete;
  OwnMixerSound& operator=(const OwnMixerSound&) = delete;
  bool started() const { return started_; }

 private:
  test_support::TestEndpoint endpoint_;
  bool started_ = false;
};

inline RuZiv::SoundWaveFormat StereoPcm16(int rate) {
  RuZiv::SoundWaveFormat format{};
  format.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = rate * 4;
  return format;
}

}  // namespace bench_support
