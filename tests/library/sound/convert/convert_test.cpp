// The converter's WAVE reader on images built field by field, and its Ogg
// Vorbis and Opus readers against the libraries' own decodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>

#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "tests/library/sound/support/ogg_pages.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/library/sound/support/test_converter.h"
#include "tests/support/byte_builder.h"

namespace sound_test {
namespace {

using namespace RuZiv;

TEST(WaveConvertTest, ASixteenByteFormatBlockGetsItsBitsFromTheBlockAlign) {
  WaveLayout layout;
  // A block of 16 bytes ends before the cbSize field, so the reader has to report 0 for it and not
  // the bytes that follow.
  layout.fmtBytes = 16;
  const std::vector<std::int16_t> samples = Sine(500, 2, 44100, 440, 9000);
  Converter c(Wave(layout, Bytes(samples)));
  ASSERT_EQ(c.result(), 0);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(c.state(), &f);
  EXPECT_EQ(f.nBlockAlign, 4);
  // A block align of 4 over 2 channels leaves 2 bytes, or 16 bits, for each sample.
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.cbSize, 0);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), 2000);
  EXPECT_EQ(c.ReadAll(), Bytes(samples));
  EXPECT_EQ(SoundConvert_IsAtEnd(c.state()), 1);
}

// The reference: truncate(x * 32768) in single precision, clamped.
std::int16_t NaiveNarrow(float x) {
  const float scaled = x * 32768.0f;
  // Converting NaN to an integer is undefined in C++, so it is settled as 0 before the cast.
  if (std::isnan(scaled)) return 0;
  // The clamp comes before the cast because a value outside the target type is undefined there
  // too. 1.0 scales to 32768, one more than 16 bits hold, and becomes 32767.
  const double clamped = std::fmax(-32768.0, std::fmin(32767.0, static_cast<double>(scaled)));
  return static_cast<std::int16_t>(std::trunc(clamped));
}

TEST(WaveConvertTest, FloatDataBecomesSixteenBitPcmOfTheSameLayout) {
  // The values cover both ends, clipping on either side and tiny amounts. -0.000015 scales to
  // about -0.49, which truncates to 0 where rounding down would give -1. Ten values in two
  // channels make five frames.
  const std::vector<float> values = {1.0f, -1.0f, 0.5f, 0.0f, 2.5f, -3.0f, 0.25f, -0.000015f, 1e-9f, -0.75f};
  test_support::ByteBuilder data;
  for (float v : values) {
    std::uint32_t bits = 0;
    // The copy keeps the float's bit pattern; a cast to an integer would convert its value
    // instead.
    std::memcpy(&bits, &v, 4);
    data.U32(bits);
  }
  test_support::ByteBuilder wav;
  wav.Raw("RIFF").U32(0).Raw("WAVE");
  // Tag 3 is IEEE float. A frame of two 32-bit samples takes 8 bytes, and the closing zero is
  // cbSize, which brings the block to 18 bytes. The RIFF size before it stays 0, and the image
  // must be accepted all the same.
  wav.Raw("fmt ").U32(18).U16(3).U16(2).U32(22050).U32(22050 * 8).U16(8).U16(32).U16(0);
  wav.Raw("data").U32(static_cast<std::uint32_t>(data.bytes().size())).Raw(data.bytes());
  Converter c(wav.bytes());
  ASSERT_EQ(c.result(), 0);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(c.state(), &f);
  EXPECT_EQ(f.wFormatTag, 1);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.nAvgBytesPerSec, 22050u * 4);
  // Five frames of two 16-bit samples are 20 bytes, half of the 40 bytes of float data.
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), 20);
  // Six is no multiple of the 4-byte output frame, so a read size like this must not lose or
  // repeat samples where a frame is split.
  const std::vector<std::uint8_t> out = c.ReadAll(6);
  ASSERT_EQ(out.size(), values.size() * 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto sample = static_cast<std::int16_t>(out[2 * i] | (out[2 * i + 1] << 8));
    EXPECT_EQ(sample, NaiveNarrow(values[i])) << i;
  }
  // These fixed values check the reference itself, since the loop above compares the reader with
  // nothing else.
  EXPECT_EQ(NaiveNarrow(1.0f), 32767);
  EXPECT_EQ(NaiveNarrow(-1.0f), -32768);
  EXPECT_EQ(NaiveNarrow(0.5f), 16384);
}

// Float files whose data ends inside a frame, or whose frames carry
// padding: the output size is the whole frames the reads give.
struct FloatLengthCase {
  const char* name;
  // Two floats need 8 bytes. An align of 12 leaves 4 bytes of padding in each frame, which must
  // not reach the output.
  std::uint16_t blockAlign;
  std::uint32_t dataBytes;
};

// GoogleTest finds this function through the parameter's namespace. Without it, a failure would
// print the struct as raw bytes.
void PrintTo(const FloatLengthCase& c, std::ostream* os) { *os << c.name; }

class FloatLengthTest : public ::testing::TestWithParam<FloatLengthCase> {};

TEST_P(FloatLengthTest, TheOutputSizeIsWhatTheReadsGive) {
  const FloatLengthCase& c = GetParam();
  test_support::ByteBuilder wav;
  wav.Raw("RIFF").U32(0).Raw("WAVE");
  wav.Raw("fmt ").U32(18).U16(3).U16(2).U32(8000).U32(8000u * c.blockAlign).U16(c.blockAlign).U16(32).U16(0);
  wav.Raw("data").U32(c.dataBytes).Fill(c.dataBytes, 0x3E);
  Converter converter(wav.bytes());
  ASSERT_EQ(converter.result(), 0);
  // The division drops a frame that is cut short: 44 / 8 and 64 / 12 both give 5. All four layouts
  // come to 5 frames, so to 20 bytes of output.
  const std::int64_t frames = c.dataBytes / c.blockAlign;
  EXPECT_EQ(SoundConvert_GetOutputSize(converter.state()), frames * 4);
  EXPECT_EQ(static_cast<std::int64_t>(converter.ReadAll(7).size()), frames * 4);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FloatLengthTest,
                         ::testing::Values(FloatLengthCase{"WholeFrames", 8, 40}, FloatLengthCase{"HalfAFrameOver", 8, 44},
                                           FloatLengthCase{"PaddedFrames", 12, 60},
                                           FloatLengthCase{"PaddedAndCutShort", 12, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SamplerCase {
  const char* name;
  std::uint32_t bytes;
  bool beforeData;
  // A start of -1 stands for no loop, and the test derives the expected return value from its
  // sign.
  std::int64_t start;
  std::int64_t end;
};

class WaveSamplerTest : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(WaveSamplerTest, TheFirstLoopOfASamplerChunkIsTheLoopRange) {
  WaveLayout layout;
  layout.smplBytes = GetParam().bytes;
  layout.smplBeforeData = GetParam().beforeData;
  layout.loopStart = 100;
  layout.loopEnd = 300;
  Converter c(Wave(layout, Bytes(Sine(400, 2, 44100, 440, 1000))));
  ASSERT_EQ(c.result(), 0);
  // The 7 is a marker: where no loop is found, the call itself has to write -1 to both values, not
  // leave them as they were.
  std::int64_t start = 7;
  std::int64_t end = 7;
  EXPECT_EQ(SoundConvert_GetLoopInfo(c.state(), &start, &end), GetParam().start >= 0 ? 0 : -1);
  EXPECT_EQ(start, GetParam().start);
  EXPECT_EQ(end, GetParam().end);
  // The data is read from its start whatever came before.
  EXPECT_EQ(c.ReadAll().size(), 1600u);
}

// A sampler chunk has 36 bytes of header and 24 for each loop, so 60 is the least that holds one
// loop and 59 falls a byte short. 85 is an odd size above that least, and 0 stands for no chunk.
// Both orders are tried because a chunk after the data is reached only by going past the sound,
// and one before it moves the start of the data.
INSTANTIATE_TEST_SUITE_P(Chunks, WaveSamplerTest,
                         ::testing::Values(SamplerCase{"AfterData", 60, false, 100, 300},
                                           SamplerCase{"BeforeData", 60, true, 100, 300},
                                           SamplerCase{"LongAfterData", 85, false, 100, 300},
                                           SamplerCase{"TooShortAfterData", 59, false, -1, -1},
                                           SamplerCase{"TooShortBeforeData", 59, true, -1, -1},
                                           SamplerCase{"None", 0, false, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A data chunk that claims more than the file holds hands out what the
// file holds, in whole frames, and then ends; it never reports the missing
// bytes as sound.
TEST(WaveConvertTest, ADataChunkLongerThanTheFileEndsWhereTheFileEnds) {
  const std::vector<std::int16_t> samples = Sine(251, 2, 44100, 440, 12000);
  std::vector<std::uint8_t> data = Bytes(samples);
  // The data grows from 1004 to 1005 bytes, which still holds 251 whole frames of 4 bytes.
  data.push_back(0x55);  // half a frame more
  WaveLayout layout;
  // The header promises one second, 176400 bytes, so the size handed out has to come from the
  // file's end and not from this field.
  layout.claimedDataBytes = 44100 * 4;
  std::vector<std::uint8_t> image = Wave(layout, data);
  // With the pad byte gone, the file ends on the last byte of data.
  image.pop_back();  // the pad byte of the odd chunk
  {
    Converter c(image);
    ASSERT_EQ(c.result(), 0);
    EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), 251 * 4);
    EXPECT_EQ(c.ReadAll(44100 * 4), Bytes(samples));
    EXPECT_EQ(SoundConvert_IsAtEnd(c.state()), 1);
  }
  // ReadAll has used up the first converter, so converting in one call starts on a fresh one. It
  // must come to the same length and bytes as the single reads.
  Converter c(image);
  SoundWaveFormat f{};
  void* pcm = nullptr;
  std::int64_t bytes = 0;
  ASSERT_EQ(SoundConvert_ConvertAll(c.state(), &f, &pcm, &bytes), 0);
  // This has to stop the test on a mismatch, because the comparison below reads that many bytes
  // from both blocks.
  ASSERT_EQ(bytes, 251 * 4);
  EXPECT_EQ(std::memcmp(pcm, Bytes(samples).data(), static_cast<std::size_t>(bytes)), 0);
  // ConvertAll hands the block over to its caller, who frees it with Memory_Free.
  Memory_Free(pcm);
}

struct DamagedCase {
  const char* name;
  std::vector<std::uint8_t> image;
};

// Builds a WAVE image around one format block. The block's body is 16 bytes whatever fmtSize says,
// so other sizes make a header that disagrees with the file. With withData false the image ends
// after the format block.
std::vector<std::uint8_t> WithFmt(std::uint32_t fmtSize, std::uint16_t tag, std::uint16_t channels,
                                  std::uint32_t rate, std::uint16_t align, std::uint16_t bits,
                                  bool withData = true) {
  test_support::ByteBuilder wav;
  wav.Raw("RIFF").U32(0).Raw("WAVE");
  wav.Raw("fmt ").U32(fmtSize).U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
  if (withData) wav.Raw("data").U32(8).U32(0).U32(0);
  return wav.bytes();
}

class WaveDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

// The WAVE reader alone (0x78 skips the platform's converters, whose
// decoders may make sense of some of these images).
TEST_P(WaveDamagedTest, IsRefused) {
  Converter c(GetParam().image, 0x78);
  EXPECT_EQ(c.result(), -1);
}

// Most cases spoil one thing in a 16-bit stereo header that would otherwise be valid. The block's
// body starts at byte 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, so HugeFmt also catches a
// bounds check done by plain addition. FmtPastTheEnd claims 200 bytes in an image of 52.
// FloatFrameTooSmall has two 4-byte samples in a frame of 4 bytes.
INSTANTIATE_TEST_SUITE_P(
    Images, WaveDamagedTest,
    ::testing::Values(DamagedCase{"Empty", {}}, DamagedCase{"CutHeader", {'R', 'I', 'F', 'F', 0, 0}},
                      DamagedCase{"NotWave",
                                  test_support::ByteBuilder().Raw("RIFF").U32(4).Raw("AVI ").bytes()},
                      DamagedCase{"ShortFmt", WithFmt(8, 1, 2, 44100, 4, 16)},
                      DamagedCase{"HugeFmt", WithFmt(0xFFFFFFF0u, 1, 2, 44100, 4, 16)},
                      DamagedCase{"FmtPastTheEnd", WithFmt(200, 1, 2, 44100, 4, 16)},
                      DamagedCase{"NoChannels", WithFmt(16, 1, 0, 44100, 4, 16)},
                      DamagedCase{"NoBlockAlign", WithFmt(16, 1, 2, 44100, 0, 16)},
                      DamagedCase{"NoRate", WithFmt(16, 1, 2, 0, 4, 16)},
                      DamagedCase{"FloatOfSixteenBits", WithFmt(16, 3, 2, 44100, 4, 16)},
                      DamagedCase{"FloatFrameTooSmall", WithFmt(16, 3, 2, 44100, 4, 32)},
                      DamagedCase{"OtherTag", WithFmt(16, 2, 2, 44100, 4, 16)},
                      DamagedCase{"NoData", WithFmt(16, 1, 2, 44100, 4, 16, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// A float file whose header claims gigabytes a second gets a bounded read
// buffer and still converts.
TEST(WaveConvertTest, AFloatFileWithAHugeByteRateUsesABoundedBuffer) {
  test_support::ByteBuilder wav;
  wav.Raw("RIFF").U32(0).Raw("WAVE");
  // A buffer sized for one second at this byte rate would take almost 4 GiB.
  wav.Raw("fmt ").U32(16).U16(3).U16(1).U32(44100).U32(0xFFFFFFF0u).U16(4).U16(32);
  wav.Raw("data").U32(8).U32(0x3F000000).U32(0xBF800000);
  Converter c(wav.bytes());
  ASSERT_EQ(c.result(), 0);
  // Four bytes of float become two of output, so twice the staging size is enough input to fill
  // the staging buffer once.
  EXPECT_LE(c.state()->wave.floatBufferSize, c.state()->stagingSize * 2);
  // 0x3F000000 is 0.5 and gives 0x4000; 0xBF800000 is -1.0 and gives 0x8000. Both are stored low
  // byte first.
  EXPECT_EQ(c.ReadAll(), (std::vector<std::uint8_t>{0x00, 0x40, 0x00, 0x80}));
}

TEST(WaveConvertTest, DisableBitsSkipTheReaders) {
  const std::vector<std::uint8_t> wav = Wave16(Sine(100, 1, 8000, 440, 100), 1, 8000);
  // 0x78 skips the platform's converters, which take plain WAVE data too.
  constexpr std::int32_t kSkipPlatform = 0x78;
  EXPECT_EQ(Converter(wav, 0).result(), 0);
  // Bit 1 turns off the WAVE reader. With the platform's converters skipped as well, nothing is
  // left that takes the image.
  EXPECT_EQ(Converter(wav, 1 | kSkipPlatform).result(), -1);
  EXPECT_EQ(Converter(wav, 7 | kSkipPlatform).result(), -1);
  // With bit 1 alone the open still succeeds, because the platform's converters step in.
  Converter platform(wav, 1);
  ASSERT_EQ(platform.result(), 0);
  // The comparison accepts every kind numbered from kSoundConvertPlatform upwards, so the test
  // does not depend on which converter took the data.
  EXPECT_GE(platform.state()->convKind, kSoundConvertPlatform);
}

TEST(WaveConvertTest, ASeekWithinFifteenBytesKeepsTheEndFlag) {
  Converter c(Wave16(Sine(100, 2, 8000, 440, 100), 2, 8000));
  c.ReadAll();
  ASSERT_EQ(SoundConvert_IsAtEnd(c.state()), 1);
  // The sound has 100 frames of 4 bytes, so frame 97 is 12 bytes before the end, and the flag
  // stays set although there is data to read. From 16 bytes on, the seek clears it.
  SoundConvert_SeekSample(c.state(), 97);  // 12 bytes back
  EXPECT_EQ(SoundConvert_IsAtEnd(c.state()), 1);
  SoundConvert_SeekSample(c.state(), 96);  // 16 bytes back
  EXPECT_EQ(SoundConvert_IsAtEnd(c.state()), 0);
  EXPECT_EQ(c.ReadAll().size(), 16u);
}

TEST(VorbisConvertTest, DecodesAsLibvorbisfileDoes) {
  const std::vector<std::uint8_t> ogg = EncodeVorbis(Sine(30000, 2, 44100, 440, 10000), 2, 44100);
  Converter c(ogg);
  ASSERT_EQ(c.result(), 0);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(c.state(), &f);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.nBlockAlign, 4);
  const std::vector<std::uint8_t> reference = ReferenceVorbisDecode(ogg);
  // Checks that the reference is complete. Otherwise two decodes cut short in the same way would
  // pass as equal.
  EXPECT_EQ(reference.size(), 30000u * 4);
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), static_cast<std::int64_t>(reference.size()));
  // Reads of 777 frames do not divide the 30000 evenly, so the last one comes back short.
  EXPECT_EQ(c.ReadAll(777 * 4), reference);
  // And again after a seek, from frame 10000.
  SoundConvert_SeekSample(c.state(), 10000);
  // Seeks count frames while the reference is in bytes, so frame 10000 is byte 40000.
  EXPECT_EQ(c.ReadAll(), std::vector<std::uint8_t>(reference.begin() + 40000, reference.end()));
}

struct VorbisLoopCase {
  const char* name;
  std::vector<std::string> comments;
  std::int64_t start;
  std::int64_t end;
};

class VorbisLoopTest : public ::testing::TestWithParam<VorbisLoopCase> {};

TEST_P(VorbisLoopTest, TheLoopTagsGiveTheRange) {
  Converter c(EncodeVorbis(Sine(44100 * 2, 1, 44100, 440, 5000), 1, 44100, GetParam().comments));
  ASSERT_EQ(c.result(), 0);
  std::int64_t start = 0;
  std::int64_t end = 0;
  EXPECT_EQ(SoundConvert_GetLoopInfo(c.state(), &start, &end), GetParam().start >= 0 ? 0 : -1);
  EXPECT_EQ(start, GetParam().start);
  EXPECT_EQ(end, GetParam().end);
}

// The end is start plus length; a missing start counts as 0, and a missing length runs to the end
// of the sound, here 2 * 44100 = 88200. With repeated tags, 7 + 3 gives 10. The long number is the
// largest signed 64-bit value: adding two of them would overflow, and alone it lies far past the
// sound, so both cases must give no loop.
INSTANTIATE_TEST_SUITE_P(
    Tags, VorbisLoopTest,
    ::testing::Values(
        VorbisLoopCase{"LengthOnly", {"LOOPLENGTH=44100"}, 0, 44100},
        VorbisLoopCase{"StartOnly", {"LOOPSTART=1000"}, 1000, 88200},
        VorbisLoopCase{"StartAndLength", {"TITLE=x", "LOOPSTART=500", "LOOPLENGTH=1500"}, 500, 2000},
        VorbisLoopCase{"TheLastOfEachWins", {"LOOPSTART=1", "LOOPSTART=7", "LOOPLENGTH=3"}, 7, 10},
        VorbisLoopCase{"Neither", {"TITLE=x"}, -1, -1},
        VorbisLoopCase{"ValuesPastAnyLengthAreNoLoop",
                       {"LOOPSTART=9223372036854775807", "LOOPLENGTH=9223372036854775807"}, -1, -1},
        VorbisLoopCase{"ALengthPastAnyLengthIsNoLoop", {"LOOPLENGTH=9223372036854775807"}, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpusConvertTest, AStereoStreamIsFortyEightKilohertzAndDecodesAsOpusfileDoes) {
  const std::vector<std::uint8_t> ogg = EncodeOpus(Sine(48000, 2, 48000, 1000, 8000), 2);
  Converter c(ogg);
  ASSERT_EQ(c.result(), 0);
  EXPECT_EQ(c.state()->convKind, kSoundConvertOpus);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(c.state(), &f);
  EXPECT_EQ(f.nSamplesPerSec, 48000u);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.nChannels, 2);
  const std::vector<std::uint8_t> reference = ReferenceOpusDecode(ogg);
  // One second at 48 kHz comes back as exactly 48000 frames, so the encoder's lead-in is not part
  // of the sound.
  EXPECT_EQ(reference.size(), 48000u * 4);
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), 48000 * 4);
  EXPECT_EQ(c.ReadAll(), reference);
  std::int64_t start = 0;
  // A caller may ask for the start alone: the null end pointer must be accepted while the call
  // reports that there is no loop.
  EXPECT_EQ(SoundConvert_GetLoopInfo(c.state(), &start, nullptr), -1);
}

// A chain whose second link has another channel count: the first link's
// format is the output's, so the data ends where the first link does, and
// the length told and the seek bound end there too.
struct ChainCase {
  const char* name;
  // The encoder and the reference decoder are parameters, so the test body holds nothing that
  // belongs to one format.
  std::function<std::vector<std::uint8_t>(int channels)> encode;
  std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> reference;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class ChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, AChainEndsWhereItsChannelCountChanges) {
  const std::vector<std::uint8_t> mono = GetParam().encode(1);
  std::vector<std::uint8_t> chain = mono;
  // Links of an Ogg chain are told apart by their serial numbers, so the second gets its own
  // before the files are joined end to end.
  const std::vector<std::uint8_t> stereo = WithSerial(GetParam().encode(2), 0x5EC0);
  chain.insert(chain.end(), stereo.begin(), stereo.end());
  Converter c(chain);
  ASSERT_EQ(c.result(), 0);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(c.state(), &f);
  EXPECT_EQ(f.nChannels, 1);
  const std::vector<std::uint8_t> out = c.ReadAll();
  const std::vector<std::uint8_t> first = GetParam().reference(mono);
  // The three-iterator std::equal below reads as many bytes from first as out holds, so a longer
  // output has to stop the test here. A shorter one is allowed.
  ASSERT_LE(out.size(), first.size());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), first.begin()));
  // The length told is what the reads give, and a seek past it ends there.
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), static_cast<std::int64_t>(out.size()));
  // Ten frames past the end must leave nothing to read, neither the tail of the first link nor the
  // stereo data behind it.
  SoundConvert_SeekSample(c.state(), static_cast<std::int64_t>(out.size() / f.nBlockAlign) + 10);
  EXPECT_TRUE(c.ReadAll().empty());
}

// Vorbis is not in this list because its reader refuses a chain of two layouts, as the next test
// shows.
INSTANTIATE_TEST_SUITE_P(
    Formats, ChainTest,
    ::testing::Values(ChainCase{"Opus",
                                [](int channels) { return EncodeOpus(Sine(24000, channels, 48000, 440, 8000), channels); },
                                ReferenceOpusDecode}),
    [](const auto& info) { return std::string(info.param.name); });

// vorbisfile decodes its first read after opening a chain of two layouts
// with the last link's setup: the Vorbis reader leaves such a chain to the
// readers after it.
TEST(VorbisChainTest, AChainOfTwoLayoutsIsLeftToOtherReaders) {
  // Inverting the Vorbis skip bit sets all the others, so a refusal by the Vorbis reader is not
  // hidden by another reader.
  constexpr std::int32_t kVorbisOnly = ~kSoundConvertSkipVorbis;
  const auto encode = [](int channels) {
    return EncodeVorbis(Sine(22050, channels, 22050, 440, 8000), channels, 22050);
  };
  std::vector<std::uint8_t> twoLayouts = encode(1);
  const std::vector<std::uint8_t> stereo = WithSerial(encode(2), 0x5EC0);
  twoLayouts.insert(twoLayouts.end(), stereo.begin(), stereo.end());
  EXPECT_EQ(Converter(twoLayouts, kVorbisOnly).result(), -1);
  // The mono link alone opens under the same mask, so the refusal above comes from the joined
  // second layout.
  EXPECT_EQ(Converter(encode(1), kVorbisOnly).result(), 0);
}

// A chain of one layout whose first link fits in one page (a short intro
// before the body) reads whole, each link as it decodes alone.
TEST(VorbisChainTest, AShortFirstLinkIsReadBeforeTheNext) {
  const std::vector<std::uint8_t> intro = EncodeVorbis(Sine(2000, 1, 22050, 440, 8000), 1, 22050);
  // The body has another tone than the intro, 660 against 440 Hz, so a link decoded twice or out
  // of order would not match.
  const std::vector<std::uint8_t> body = WithSerial(EncodeVorbis(Sine(22050, 1, 22050, 660, 8000), 1, 22050), 0x5EC1);
  std::vector<std::uint8_t> chain = intro;
  chain.insert(chain.end(), body.begin(), body.end());
  Converter c(chain, ~kSoundConvertSkipVorbis);
  ASSERT_EQ(c.result(), 0);
  // Each link is decoded as a file of its own and the results are joined, so a gap, an overlap or
  // state carried across the border shows as a difference.
  std::vector<std::uint8_t> expected = ReferenceVorbisDecode(intro);
  const std::vector<std::uint8_t> second = ReferenceVorbisDecode(body);
  expected.insert(expected.end(), second.begin(), second.end());
  const std::vector<std::uint8_t> out = c.ReadAll();
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
  // The length told has to cover both links, not the first one alone.
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), static_cast<std::int64_t>(out.size()));
}

}  // namespace
}  // namespace sound_test
