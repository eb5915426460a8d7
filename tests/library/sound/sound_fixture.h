#pragma once
// A started sound system on a test endpoint that nothing plays, so the
// output thread stays idle (its endpoint buffer is full) and the tests call
// the mixer themselves; and sounds made from samples given in the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "library/core/winapi/RzWinApi.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/system/RzSound.h"
#include "library/sound/system/RzSoundState.h"
#include "tests/support/layer_log_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_endpoint.h"

namespace sound_test {

using test_support::TestEndpoint;

// A format of PCM data.
inline RuZiv::SoundWaveFormat Pcm(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
  RuZiv::SoundWaveFormat format{};
  format.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = bits;
  format.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

class SoundSystemTest : public ::testing::Test {
 protected:
  explicit SoundSystemTest(const mmdevice::WAVEFORMATEXTENSIBLE& mix = TestEndpoint::IntegerStereo(44100, 16,
                                                                                                   16))
      : endpoint_(mix) {
    test_support::UseLogFolder(folder_);
    RuZiv::WinApi_EnsureBound();
    RuZiv::g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
  }
  ~SoundSystemTest() override {
    for (RuZiv::SoundBuffer* buffer : buffers_) RuZiv::SoundBuffer_Release(buffer);
    RuZiv::Sound_TerminateSystem();
    // A start that found no WASAPI device leaves the layer on DirectSound
    // for good; the next test starts from WASAPI again.
    RuZiv::g_SoundOutput.wasapiUnavailable = 0;
    RuZiv::g_WinApi.CoUninitialize();
    test_support::UseProgramLogFolder();
  }
  void Start() { ASSERT_EQ(RuZiv::Sound_InitializeSystem(), 0); }

  // A buffer over the bytes of `samples`, released by the fixture.
  template <typename Sample>
  RuZiv::SoundBuffer* MakeBuffer(const RuZiv::SoundWaveFormat& format, const std::vector<Sample>& samples) {
    const auto bytes = static_cast<std::int32_t>(samples.size() * sizeof(Sample));
    auto* buffer = new RuZiv::SoundBuffer{};
    owned_.emplace_back(buffer);
    EXPECT_EQ(RuZiv::SoundBuffer_Create(buffer, bytes, &format, nullptr, 1, 0, 0), 0);
    std::memcpy(buffer->waveBlock->data, samples.data(), static_cast<std::size_t>(bytes));
    buffers_.push_back(buffer);
    return buffer;
  }

  // Mixes `frames` frames into 16-bit stereo.
  std::vector<std::int16_t> Mix16(std::uint32_t frames) {
    std::vector<std::int16_t> out(2 * frames, 0x7777);
    EXPECT_EQ(RuZiv::SoundMixer_Mix(out.data(), out.data() + 1, 4, frames), 0);
    return out;
  }
  std::vector<float> MixFloat(std::uint32_t frames) {
    std::vector<float> out(2 * frames, 9.0f);
    EXPECT_EQ(RuZiv::SoundMixer_Mix(out.data(), out.data() + 1, 8, frames), 0);
    return out;
  }

  test_support::TempDir folder_;
  TestEndpoint endpoint_;
  std::vector<RuZiv::SoundBuffer*> buffers_;
  std::vector<std::unique_ptr<RuZiv::SoundBuffer>> owned_;
};

}  // namespace sound_test
