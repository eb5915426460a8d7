// MP3 decoded whole by a DirectShow graph: the PCM against libmpg123's own
// decode, reading again after a seek, the PCM block's growth by samples of
// any size, and damaged data.

#include <gtest/gtest.h>

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "platform/dshow/base_classes.h"
#include "tests/library/sound/support/compressed_data.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/library/sound/support/test_converter.h"

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr std::int32_t kDirectShowOnly =
    kSoundConvertSkipAcmWave | kSoundConvertSkipAcmMp3 | kSoundConvertSkipMediaFoundation;

class DirectShowTest : public ::testing::Test {
 protected:
  DirectShowTest() {
    WinApi_EnsureBound();
    g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
  }
  ~DirectShowTest() override { g_WinApi.CoUninitialize(); }
};

TEST_F(DirectShowTest, DecodedPcmEqualsLibmpg123sOwnDecode) {
  const std::vector<std::uint8_t> mp3 = EncodeMp3(Sine(30000, 2, 44100, 440, 8000), 2, 44100, 128);
  const std::vector<std::uint8_t> reference = ReferenceMp3Decode(mp3);
  Converter c(mp3, kDirectShowOnly);
  ASSERT_EQ(c.result(), 0);
  EXPECT_EQ(c.state()->convKind, kSoundConvertMemPcm);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(c.state(), &f);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(c.state()->stagingSize, 44100 * 4);
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), static_cast<std::int64_t>(reference.size()));
  EXPECT_EQ(c.ReadAll(5000), reference);
  SoundConvert_SeekSample(c.state(), 0);
  EXPECT_EQ(c.ReadAll(5000), reference);
}

TEST_F(DirectShowTest, DataWithoutMpegAudioIsRefused) {
  Converter c(std::vector<std::uint8_t>(5000, 0x33), kDirectShowOnly);
  EXPECT_EQ(c.result(), -1);
}

// A sample of 3 MiB into a block with 100 bytes of room: the block grows
// by as many 1 MiB steps as the sample needs.
TEST(DirectShowSampleTest, ASampleLargerThanOneGrowthStepFitsTheGrownBlock) {
  SoundConvertState state{};
  SoundConvertMemPcmState pcm{};
  pcm.capacity = 1000;
  pcm.filled = 900;
  pcm.pcm = static_cast<std::uint8_t*>(Memory_Alloc(1000, __FILE__, __LINE__));
  std::memset(pcm.pcm, 7, 900);
  state.platform = &pcm;
  std::vector<std::uint8_t> bytes(3 * 1024 * 1024);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
  auto* sample = new dshow::MediaSample(bytes.data(), bytes.size());
  EXPECT_EQ(SoundConvert_DShow_OnSample(sample, &state), 0);
  sample->Release();
  ASSERT_NE(pcm.pcm, nullptr);
  EXPECT_EQ(pcm.filled, 900 + static_cast<std::int64_t>(bytes.size()));
  EXPECT_GE(pcm.capacity, pcm.filled);
  EXPECT_EQ(pcm.pcm[899], 7);
  EXPECT_EQ(std::memcmp(pcm.pcm + 900, bytes.data(), bytes.size()), 0);
  Memory_Free(pcm.pcm);
}

}  // namespace
}  // namespace sound_test
