// Stream sounds played by hand: the mixer takes slices of output and the
// stream update refills the ring after each, as the output and stream
// threads do.

#include "library/core/log/RzLog.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/sound/stream/RzSoundStream.h"
#include "tests/library/sound/support/sound_player.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// 44100 / 8 is 5512 in integer arithmetic, so the 1 rounds 5512.5 up to 5513 frames.
constexpr std::uint32_t kEighthSecond = 44100 / 8 + 1;

// Stereo frames whose left channel counts up from `first` (and wraps).
std::vector<std::int16_t> FrameRamp(int frames, int first = 1) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    // The cast wraps: with `first` 1, frame 32767 holds -32768, and the values repeat after 65536
    // frames. The right channel is the negated count, so swapped channels would show up in the
    // samples.
    samples[2 * i] = static_cast<std::int16_t>(first + i);
    samples[2 * i + 1] = static_cast<std::int16_t>(-(first + i));
  }
  return samples;
}

// heard_ holds interleaved stereo output, so tests address it by output frame. It keeps growing
// from one Run to the next until a test clears it, which is why the expected indices add up all
// earlier runs.
class StreamTest : public SoundPlayerTest {
 protected:
  // The left channel heard at output frame i.
  std::int16_t Left(std::size_t frame) const { return heard_[2 * frame]; }

  // A stream with one source added with the given loop count.
  ObjectHandle StreamWithSources(const std::vector<std::vector<std::uint8_t>>& images, int loopCount) {
    const ObjectHandle handle = Sound_CreateHandle(0, 0, 0);
    for (const std::vector<std::uint8_t>& image : images) {
      // The first refused source ends the set-up with -1, so a valid handle means that every image
      // was accepted.
      if (AddSource(handle, image, loopCount) != 0) return -1;
    }
    // Prepared once, after the last source has been added.
    Sound_PrepareStream(handle, 0);
    return handle;
  }
  int AddSource(ObjectHandle handle, const std::vector<std::uint8_t>& image, int loopCount) {
    SoundLoadSettings settings{};
    Sound_GetLoadSettings(&settings);
    MemoryStream* memory = MemoryStream_Open(image.data(), static_cast<std::int32_t>(image.size()));
    int callerCloses = 1;
    const int result =
        AddSreamSound(&settings, Stream_GetMemoryFuncs(), memory, loopCount, handle, 2, &callerCloses, -1, 0);
    MemoryStream_Close(memory);
    return result;
  }
};

TEST_F(StreamTest, ATwoSecondStreamPlaysItsDataAndEndsWithinAnEighthOfASecond) {
  const std::vector<std::int16_t> samples = Sine(88200, 2, 44100, 440, 12000);
  const ObjectHandle handle = Load(Wave16(samples, 2, 44100), 2);
  ASSERT_NE(handle, -1);
  ASSERT_EQ(Data(handle)->isStream, 1);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  std::uint32_t frames = 0;
  // The 4 s limit makes a stream that fails to end break the bounds below instead of hanging the
  // test.
  while (frames < 4 * 44100 && Sound_IsPlaying(handle) == 1) {
    Run(441);
    frames += 441;
    ASSERT_LE(Sound_GetPositionMs(handle), 2000);
  }
  EXPECT_GE(frames, 88200u);
  // The stop is noticed between slices, so one slice of 441 frames is allowed on top of the eighth
  // of a second: 88200 + 5513 + 441 = 94154 at most.
  EXPECT_LE(frames, 88200u + kEighthSecond + 441);
  for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(heard_[i], samples[i]) << i;
  for (std::size_t i = samples.size(); i < heard_.size(); ++i) ASSERT_EQ(heard_[i], 0) << i;
  EXPECT_EQ(Data(handle)->streamActive, 0);
}

TEST_F(StreamTest, AfterTheEndALoopingStreamGoesOnFromItsLoopPoint) {
  const std::vector<std::int16_t> samples = FrameRamp(88200);
  const ObjectHandle handle = Load(Wave16(samples, 2, 44100), 2);
  ASSERT_EQ(Sound_SetLoopPointSamples(1000, handle), 0);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayLoop, 0), 0);
  Run(88200 + 10000 + 200, 100);
  EXPECT_EQ(Sound_IsPlaying(handle), 1);
  // The position is in bytes, 4 to a stereo 16-bit frame. The 10200 frames played after the first
  // pass started at frame 1000, so the cursor stands at frame 11200, byte 44800.
  EXPECT_EQ(Sound_GetPosition(handle), (1000 + 10000 + 200) * 4);
  for (std::size_t k = 0; k < 10000; ++k) ASSERT_EQ(Left(88200 + k), samples[2 * (1000 + k)]) << k;
}

TEST_F(StreamTest, ALoopJumpPositionEndsEachPassEarly) {
  const std::vector<std::int16_t> samples = FrameRamp(44100);
  const ObjectHandle handle = Load(Wave16(samples, 2, 44100), 2);
  ASSERT_EQ(Sound_SetLoopRangeSamples(100, 20000, handle, 0), 0);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayLoop, 0), 0);
  // The first pass starts at frame 0 and gives 20000 frames; the second runs from 100 to 20000 and
  // gives 19900. Output frame 39900 is therefore source frame 100 again, whose left sample is
  // samples[200].
  Run(20000 + 19900 + 50, 50);
  for (std::size_t k = 0; k < 20000; ++k) ASSERT_EQ(Left(k), samples[2 * k]) << k;
  for (std::size_t k = 0; k < 19900; ++k) ASSERT_EQ(Left(20000 + k), samples[2 * (100 + k)]) << k;
  EXPECT_EQ(Left(39900), samples[200]);
}

TEST_F(StreamTest, ASourceWithLoopCountTwoPlaysThreeTimes) {
  const std::vector<std::int16_t> samples = FrameRamp(22050);
  const ObjectHandle handle = StreamWithSources({Wave16(samples, 2, 44100)}, 2);
  ASSERT_NE(handle, -1);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  const std::uint32_t frames = RunUntilStopped(handle, 10 * 44100);
  // The loop count is the number of repeats after the first pass: 2 gives three passes, 66150
  // frames.
  EXPECT_GE(frames, 3u * 22050);
  EXPECT_LE(frames, 3u * 22050 + kEighthSecond + 441);
  for (std::size_t k = 0; k < 3 * 22050; ++k) ASSERT_EQ(Left(k), samples[2 * (k % 22050)]) << k;
  EXPECT_EQ(Left(3 * 22050), 0);
}

TEST_F(StreamTest, SourcesPlayOneAfterAnother) {
  const ObjectHandle handle =
      StreamWithSources({Wave16(FrameRamp(5000, 1), 2, 44100), Wave16(FrameRamp(7000, 10000), 2, 44100)}, 0);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(Sound_GetTotalSamples(handle, 0), 12000);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  RunUntilStopped(handle, 44100);
  // The ramps start at 1 and 10000, so a sample's value names its source: the last frame of the
  // first is 1 + 4999 = 5000, the last of the second 10000 + 6999 = 16999. Output frames 4999 and
  // 5000 show that nothing lies between them.
  EXPECT_EQ(Left(4999), 5000);
  EXPECT_EQ(Left(5000), 10000);
  EXPECT_EQ(Left(11999), 16999);
  EXPECT_EQ(Left(12000), 0);
  // Nor can the position of two sources be set.
  EXPECT_EQ(Sound_SetPosition(400, handle), -1);
}

TEST_F(StreamTest, AFourthSourceAndASourceOfAnotherFormatAreRefused) {
  const std::vector<std::uint8_t> image = Wave16(FrameRamp(1000), 2, 44100);
  const ObjectHandle full = StreamWithSources({image, image, image}, 0);
  ASSERT_NE(full, -1);
  EXPECT_EQ(AddSource(full, image, 0), -1);
  // A refusal must leave its own message in the log as well as return -1, which tells the full
  // source table from the format mismatch below.
  EXPECT_NE(Log_GetMemoryText().find(u"ストリーム風サウンドの制御データ領域がいっぱいです"),
            std::u16string::npos);
  const ObjectHandle mixed = StreamWithSources({image}, 0);
  EXPECT_EQ(AddSource(mixed, Wave16(FrameRamp(1000), 2, 22050), 0), -1);
  EXPECT_NE(Log_GetMemoryText().find(u"フォーマットの違う音声データは同時に使うことは出来ません"),
            std::u16string::npos);
  // The refused source must not have taken a slot.
  EXPECT_EQ(Data(mixed)->sourceCount, 1);
}

TEST_F(StreamTest, StopWithFinishEndsALoopingStreamAfterItsPassAndItStartsAgainFromTheTop) {
  constexpr std::uint32_t kPass = 88200;
  const std::vector<std::int16_t> samples = FrameRamp(kPass);
  const ObjectHandle handle = Load(Wave16(samples, 2, 44100), 2);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayLoop, 0), 0);
  Run(kPass + 5000);
  // The 1 lets the current pass play out. The stop comes at output frame 93200, inside the second
  // pass, so the stream must still be playing 40000 frames later, at 133200, and end after frame
  // 176400.
  ASSERT_EQ(Sound_Stop(handle, 1), 0);
  Run(40000);
  EXPECT_EQ(Sound_IsPlaying(handle), 1);
  const std::uint32_t more = RunUntilStopped(handle, 4 * 44100);
  EXPECT_LE(kPass + 5000 + 40000 + more, 2 * kPass + kEighthSecond + 441);
  EXPECT_EQ(Left(2 * kPass - 1), samples[2 * (kPass - 1)]);
  EXPECT_EQ(Left(2 * kPass), 0);
  // Cleared so that index 0 is the first frame after the restart.
  heard_.clear();
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  Run(441);
  EXPECT_EQ(Left(0), samples[0]);
}

TEST_F(StreamTest, StoppingAndPlayingAgainResumesAndRestartingStartsOver) {
  const std::vector<std::int16_t> samples = FrameRamp(30000);
  const ObjectHandle handle = Load(Wave16(samples, 2, 44100), 2);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  Run(4410);
  ASSERT_EQ(Sound_Stop(handle, 0), 0);
  // The output runs on while the stream is stopped, so these 441 frames also land in heard_, and
  // the resumed sound starts at output frame 4851 with source frame 4410.
  Run(441);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  Run(441);
  EXPECT_EQ(Left(4410 + 441), samples[2 * 4410]);
  // With 1 as the last argument the stream starts over from its first frame even though it is
  // still playing; the 0 above resumed it.
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 1), 0);
  Run(441);
  EXPECT_EQ(Left(4410 + 882), samples[0]);
}

TEST_F(StreamTest, SettingThePositionPlaysFromThere) {
  const std::vector<std::int16_t> samples = FrameRamp(30000);
  const ObjectHandle handle = Load(Wave16(samples, 2, 44100), 2);
  ASSERT_EQ(Sound_SetPositionMs(100, handle), 0);
  // 100 ms at 44100 Hz is 4410 frames, or 17640 bytes. The 441 frames played below add 10 ms,
  // hence 110.
  EXPECT_EQ(Sound_GetPosition(handle), 4410 * 4);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  Run(441);
  EXPECT_EQ(Left(0), samples[2 * 4410]);
  EXPECT_EQ(Sound_GetPositionMs(handle), 110);
}

TEST_F(StreamTest, AStreamFromAnOggFilePlaysWhatLibvorbisfileDecodes) {
  const std::vector<std::uint8_t> ogg = EncodeVorbis(Sine(30000, 2, 44100, 660, 9000), 2, 44100);
  folder_.WriteFile("song.ogg", ogg);
  const std::string path = folder_ / "song.ogg";
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  settings.dataType = kSoundDataStreamFile;
  const ObjectHandle handle =
      Sound_LoadFileWithSettings(&settings, std::u16string(path.begin(), path.end()).c_str(), 1, -1, 0, 0);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(Data(handle)->fileStream, 1);
  // A file stream's ring holds 13 seconds.
  EXPECT_EQ(Data(handle)->ringSize, 4 * ((44100 * 4 * 3328 / 256 + 3) / 4));
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  RunUntilStopped(handle, 10 * 44100);
  const std::vector<std::uint8_t> reference = ReferenceVorbisDecode(ogg);
  // heard_ counts 16-bit samples and the reference counts bytes, hence the factor 2. The check
  // also keeps memcmp from reading past the end of heard_; output beyond the reference is not
  // compared.
  ASSERT_GE(heard_.size() * 2, reference.size());
  EXPECT_EQ(std::memcmp(heard_.data(), reference.data(), reference.size()), 0);
}

}  // namespace
}  // namespace sound_test
