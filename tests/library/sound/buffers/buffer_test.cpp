// Sound buffers on the own mixer: locking across the end, volume and pan,
// positions and playing again.

#include <cmath>
#include <thread>

#include "library/sound/output/RzSoundWasapi.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/support/deadline.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Frames() makes silent 16-bit mono sound, so a frame is two bytes and the tests write offsets as
// frames times two. GoogleTest builds a new fixture for each test, so Start() has run before every
// body.
class BufferTest : public SoundSystemTest {
 protected:
  BufferTest() { Start(); }
  SoundBuffer* Frames(std::size_t frames, std::uint32_t rate = 44100) {
    return MakeBuffer(Pcm(rate, 1, 16), std::vector<std::int16_t>(frames, 0));
  }
};

TEST_F(BufferTest, ALockPastTheEndWrapsToTheStart) {
  SoundBuffer* buffer = Frames(1000);
  void* part1 = nullptr;
  void* part2 = nullptr;
  std::uint32_t size1 = 0;
  std::uint32_t size2 = 0;
  // The data is 2000 bytes long. A lock of 200 bytes at 1980 gets the last 20 as its first part
  // and the other 180 from the start as its second.
  ASSERT_EQ(SoundBuffer_Lock(buffer, 990 * 2, 100 * 2, &part1, &size1, &part2, &size2), 0);
  EXPECT_EQ(part1, buffer->waveBlock->data + 990 * 2);
  EXPECT_EQ(size1, 10u * 2);
  EXPECT_EQ(part2, buffer->waveBlock->data);
  EXPECT_EQ(size2, 90u * 2);
  // This range ends at byte 400, so one part covers it. The variables still hold the first lock's
  // results, so the checks also show that the second part is cleared.
  ASSERT_EQ(SoundBuffer_Lock(buffer, 100, 300, &part1, &size1, &part2, &size2), 0);
  EXPECT_EQ(size1, 300u);
  EXPECT_EQ(part2, nullptr);
  EXPECT_EQ(size2, 0u);
  // Nothing outside the data is handed out.
  EXPECT_EQ(SoundBuffer_Lock(buffer, 2000, 2, &part1, &size1, &part2, &size2), -1);
  EXPECT_EQ(SoundBuffer_Lock(buffer, 0, 2002, &part1, &size1, &part2, &size2), -1);
}

// A ring that the mixer reaches before it is first filled plays silence,
// also when its memory held another sound's samples just before.
TEST_F(BufferTest, ANewBufferWithoutDataHoldsSilenceOfItsFormat) {
  struct Case {
    SoundWaveFormat format;
    std::uint8_t silence;
  };
  // Eight-bit PCM is unsigned and rests at its midpoint 0x80, while 16-bit PCM is signed and rests
  // at 0.
  for (const Case c : {Case{Pcm(22050, 1, 8), 0x80}, Case{Pcm(44100, 2, 16), 0}}) {
    constexpr std::int32_t kBytes = 4096;
    SoundBuffer earlier{};
    ASSERT_EQ(SoundBuffer_Create(&earlier, kBytes, &c.format, nullptr, 1, 0, 0), 0);
    // 0x5A is neither format's silence, so leftovers in reused memory would show in the
    // comparison.
    std::memset(earlier.waveBlock->data, 0x5A, kBytes);
    SoundBuffer_Release(&earlier);
    SoundBuffer fresh{};
    ASSERT_EQ(SoundBuffer_Create(&fresh, kBytes, &c.format, nullptr, 1, 1, 0), 0);
    const std::vector<std::uint8_t> bytes(fresh.waveBlock->data, fresh.waveBlock->data + kBytes);
    SoundBuffer_Release(&fresh);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(kBytes, c.silence)) << c.format.wBitsPerSample << " bits";
  }
}

TEST_F(BufferTest, PanAndAttenuationGiveTheMixersFactors) {
  SoundBuffer* buffer = Frames(10);
  struct Case {
    std::int32_t pan;
    float factor;
  };
  // Pan counts hundredths of a decibel, so 1 gives 1 - 10^(-1/2000). The ends must be exactly 1
  // and -1, where the same formula would give 0.99999, and -20000 is held to the result of -10000.
  for (const Case c : {Case{1, 1.0f - std::pow(10.0f, -0.0005f)}, Case{-10000, -1.0f}, Case{10000, 1.0f},
                       Case{0, 0.0f}, Case{-20000, -1.0f}}) {
    ASSERT_EQ(SoundBuffer_SetPan(buffer, c.pan), 0);
    EXPECT_EQ(buffer->panFactor, c.factor) << c.pan;
  }
  SoundBuffer_SetPan(buffer, 1);
  EXPECT_NEAR(buffer->panFactor, 0.00115, 0.000005);
  SoundBuffer_SetVolumeAll(buffer, -10000);
  EXPECT_EQ(buffer->gain, 0.0f);
  SoundBuffer_SetVolumeAll(buffer, 0);
  EXPECT_EQ(buffer->gain, 1.0f);
  EXPECT_EQ(SoundBuffer_SetVolume(buffer, 8, 0), -1);
}

TEST_F(BufferTest, APositionAtTheLengthIsRefusedAndTheOldOneKept) {
  SoundBuffer* buffer = Frames(1000);
  ASSERT_EQ(SoundBuffer_SetPosition(buffer, 400), 0);
  // Positions are byte offsets, so 2000 is one past the last byte of 1000 frames.
  EXPECT_EQ(SoundBuffer_SetPosition(buffer, 2000), -1);
  std::uint32_t play = 0;
  std::uint32_t write = 0;
  ASSERT_EQ(SoundBuffer_GetPosition(buffer, &play, &write), 0);
  EXPECT_EQ(write, 400u);
  EXPECT_EQ(play, 400u);
}

TEST_F(BufferTest, PlayingAgainKeepsTheStartFrame) {
  SoundBuffer* buffer = Frames(1000);
  g_SoundMixer.sampleClock = 4410;
  SoundBuffer_SetPosition(buffer, 200);
  ASSERT_EQ(SoundBuffer_Play(buffer, 0), 0);
  // Byte 200 is frame 100, and the start is set back by that much, so that clock minus start frame
  // gives the position: 4410 - 4310 = 100.
  EXPECT_EQ(buffer->startFrame, 4410 - 100);
  g_SoundMixer.sampleClock = 9000;
  ASSERT_EQ(SoundBuffer_Play(buffer, 1), 0);
  // A start taken anew from the clock of 9000 would make the sound jump back.
  EXPECT_EQ(buffer->startFrame, 4410 - 100);
  EXPECT_EQ(buffer->loop, 1);
}

TEST_F(BufferTest, ThePlayPositionFollowsTheDeviceClock) {
  SoundBuffer* buffer = Frames(1000, 22050);
  ASSERT_EQ(SoundBuffer_Play(buffer, 1), 0);
  // The endpoint buffer holds the start's 441 frames of silence; playing
  // 400 of them moves the clock by 400 frames of 44.1 kHz, 200 of the
  // sound's 22.05 kHz.
  ASSERT_EQ(endpoint_.Play(400), 400u);
  std::uint64_t position = 0;
  std::uint64_t frequency = 0;
  ASSERT_EQ(Sound_Win_GetWasapiClock(&position, &frequency), 0);
  EXPECT_EQ(position, 400u);
  EXPECT_EQ(frequency, 44100u);
  std::uint32_t play = 0;
  ASSERT_EQ(SoundBuffer_GetPosition(buffer, &play, nullptr), 0);
  EXPECT_EQ(play, 200u * 2);
  // The output thread tops the buffer up again; all of it plays.
  test_support::PollUntil([this] { return endpoint_.Padding() >= 441; });
  ASSERT_EQ(endpoint_.Play(441), 441u);
  SoundBuffer_GetPosition(buffer, &play, nullptr);
  // The clock now stands at 400 + 441 = 841 frames, which is 420.5 at half the rate; the half
  // frame is dropped.
  EXPECT_EQ(play, 420u * 2);
}

}  // namespace
}  // namespace sound_test
