// MP3 through the audio compression manager: the frame header table, the
// tags around the frames, mixed sample rates, damaged data, and the PCM
// against libmpg123's own decode.

#include <gtest/gtest.h>

#include <cstring>

#include "library/sound/convert/RzSoundConvert.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "tests/library/sound/support/compressed_data.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/library/sound/support/test_converter.h"
#include "tests/support/byte_builder.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Everything but the ACM MP3 converter is skipped.
constexpr std::int32_t kAcmMp3Only = kSoundConvertSkipAcmWave | kSoundConvertSkipDirectShow |
                                     kSoundConvertSkipMediaFoundation;

// The converter system binds ACM at its start.
class Mp3Test : public ::testing::Test {
 protected:
  Mp3Test() { SoundConvert_InitializeSystem(); }
  // Runs after the test body's own locals are gone, so each Converter made in a test ends before
  // the system it was set up under.
  ~Mp3Test() override { SoundConvert_TerminateSystem(); }
};

// The fields after `result` hold the expected decode and are compared only when `result` is 0, so
// the refused rows carry zeros there.
struct HeaderCase {
  const char* name;
  std::uint8_t bytes[4];
  int result;
  int bitRate;
  int sampleRate;
  int channels;
  int samples;
  int frameSize;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// HeaderCase; without it a failing row would print as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

// Not built on Mp3Test: the header parser is called directly on four bytes, without the converter
// system being started.
class Mp3HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Mp3HeaderTest, DecodesTheFieldsByTheStandardsTables) {
  const HeaderCase& c = GetParam();
  Mp3FrameHeader h{};
  // The table tells three outcomes apart: 0 for a decoded header, -1 for a sync followed by a
  // reserved or unusable field, -2 for no sync at all.
  ASSERT_EQ(SoundConvert_Win_Mp3_ParseFrameHeader(c.bytes, &h), c.result);
  if (c.result != 0) return;
  EXPECT_EQ(h.bitRateKbps, c.bitRate);
  EXPECT_EQ(h.sampleRate, c.sampleRate);
  EXPECT_EQ(h.channels, c.channels);
  EXPECT_EQ(h.samplesPerFrame, c.samples);
  EXPECT_EQ(h.frameSize, c.frameSize);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mp3HeaderTest,
    ::testing::Values(
        // MPEG-2 Layer III, 64 kbit/s, 24,000 Hz, no padding: 72,000 x 64 / 24,000.
        HeaderCase{"Mpeg2Layer3At24kHz", {0xFF, 0xF3, 0x84, 0x00}, 0, 64, 24000, 2, 576, 192},
        HeaderCase{"Mpeg2Layer3Index13", {0xFF, 0xF3, 0xD4, 0xC0}, 0, 144, 24000, 1, 576, 432},
        HeaderCase{"Mpeg1Layer3Padded", {0xFF, 0xFB, 0x92, 0x00}, 0, 128, 44100, 2, 1152, 418},
        HeaderCase{"Mpeg1Layer1", {0xFF, 0xFF, 0x90, 0x00}, 0, 288, 44100, 2, 384, 312},
        HeaderCase{"Mpeg1Layer2At48kHz", {0xFF, 0xFD, 0xA4, 0x00}, 0, 192, 48000, 2, 1152, 576},
        HeaderCase{"Mpeg25Layer3At8kHz", {0xFF, 0xE3, 0x18, 0xC0}, 0, 8, 8000, 1, 576, 72},
        HeaderCase{"ReservedVersion", {0xFF, 0xEB, 0x90, 0x00}, -1, 0, 0, 0, 0, 0},
        HeaderCase{"ReservedLayer", {0xFF, 0xF9, 0x90, 0x00}, -1, 0, 0, 0, 0, 0},
        HeaderCase{"BitRateIndex15", {0xFF, 0xFB, 0xF0, 0x00}, -1, 0, 0, 0, 0, 0},
        HeaderCase{"SampleRateIndex3", {0xFF, 0xFB, 0x9C, 0x00}, -1, 0, 0, 0, 0, 0},
        HeaderCase{"NoSync", {0xFE, 0xFB, 0x90, 0x00}, -2, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Takes `a` by value and appends to that copy, so callers can still decode the same frames for
// reference afterwards.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An ID3v2 tag of `body` bytes, version 3 or 4 (with a footer when asked).
std::vector<std::uint8_t> Id3v2(int major, bool footer, std::uint32_t body) {
  std::vector<std::uint8_t> tag = {'I', 'D', '3', static_cast<std::uint8_t>(major), 0,
                                   static_cast<std::uint8_t>(footer ? 0x10 : 0)};
  // The tag stores its length in four bytes of seven bits each, highest first: 100 becomes 0, 0,
  // 0, 100, and 200 would become 0, 0, 1, 72. The length counts the body alone, without the
  // ten-byte header or the footer, and must stay below 2^28.
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<std::uint8_t>((body >> shift) & 0x7F));
  // A body of zeros holds no 0xFF, so nothing inside the tag can look like a frame sync.
  tag.resize(tag.size() + body, 0);
  if (footer) {
    // Sync-like bytes that decode as a reserved header: a scan that did not
    // skip the footer would fail on them.
    const std::uint8_t bytes[10] = {'3', 'D', 'I', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    tag.insert(tag.end(), bytes, bytes + 10);
  }
  return tag;
}

TEST_F(Mp3Test, DecodedPcmEqualsLibmpg123sOwnDecode) {
  const std::vector<std::uint8_t> mp3 = EncodeMp3(Sine(44100, 2, 44100, 440, 8000), 2, 44100, 128);
  const std::vector<std::uint8_t> reference = ReferenceMp3Decode(mp3);
  Converter c(mp3);
  ASSERT_EQ(c.result(), 0);
  EXPECT_EQ(c.state()->convKind, kSoundConvertAcm);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(c.state(), &f);
  EXPECT_EQ(f.wFormatTag, 1);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  // Checked before any read, so the size must already be exact after setup and not merely an
  // estimate.
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), static_cast<std::int64_t>(reference.size()));
  // 777 is no multiple of the 4-byte stereo frame (194 x 4 + 1), so pieces of that size end inside
  // a frame and the remainder must carry over to the next read.
  EXPECT_EQ(c.ReadAll(777), reference);
}

TEST_F(Mp3Test, ASeekBackToTheLoopPointGivesTheSamePcm) {
  const std::vector<std::uint8_t> mp3 = EncodeMp3(Sine(3 * 44100, 1, 44100, 300, 8000), 1, 44100, 64);
  const std::vector<std::uint8_t> reference = ReferenceMp3Decode(mp3);
  Converter c(mp3);
  ASSERT_EQ(c.result(), 0);
  // Counted in sample frames. The sound has 132,300 of them before encoding, so the loop point and
  // the 10,000 frames read after it lie well inside.
  constexpr std::int64_t kLoop = 50000;
  SoundConvert_SetLoopBackPos(c.state(), kLoop);
  ASSERT_EQ(c.ReadAll(4096), reference);
  // The first pass seeks back from the end of the data, the second from 20,000 bytes past the loop
  // point, so both starting states must lead to the same PCM.
  for (int pass = 0; pass < 2; ++pass) {
    SoundConvert_SeekSample(c.state(), kLoop);
    std::vector<std::uint8_t> again(20000);
    ASSERT_EQ(SoundConvert_Read(c.state(), again.data(), 20000), 20000);
    // Mono 16-bit PCM has two bytes per frame, so frame 50,000 starts at byte 100,000 of the
    // reference.
    EXPECT_EQ(again, std::vector<std::uint8_t>(reference.begin() + 2 * kLoop, reference.begin() + 2 * kLoop + 20000));
  }
}

TEST_F(Mp3Test, AnId3v24FooterMovesTheScanTenBytesOn) {
  const std::vector<std::uint8_t> frames = EncodeMp3(Sine(5000, 2, 44100, 440, 8000), 2, 44100, 128);
  Converter plain(Concat(Id3v2(3, false, 100), frames), kAcmMp3Only);
  Converter footer(Concat(Id3v2(4, true, 100), frames), kAcmMp3Only);
  ASSERT_EQ(plain.result(), 0);
  ASSERT_EQ(footer.result(), 0);
  // Ten header bytes plus the body of 100; the footer adds ten more, hence 120 for the other file.
  EXPECT_EQ(plain.state()->dataPos, 110);
  EXPECT_EQ(footer.state()->dataPos, 120);
  EXPECT_EQ(footer.ReadAll(), ReferenceMp3Decode(frames));
}

TEST_F(Mp3Test, ATrailingTagCutsTheLastFrame) {
  std::vector<std::uint8_t> frames = EncodeMp3(Sine(5000, 2, 44100, 440, 8000), 2, 44100, 128);
  // A frame at this rate is 417 or 418 bytes long, so the last one keeps its header but ends
  // early. Its header then claims bytes that belong to the tag appended below.
  frames.erase(frames.end() - 100, frames.end());
  std::vector<std::uint8_t> tag(128, ' ');
  std::memcpy(tag.data(), "TAG", 3);
  Converter c(Concat(frames, tag), kAcmMp3Only);
  ASSERT_EQ(c.result(), 0);
  // The data must stop exactly where the tag begins, with the shortened frame still counted inside
  // it.
  EXPECT_EQ(c.state()->dataPos + c.state()->dataSize, static_cast<std::int64_t>(frames.size()));
  EXPECT_EQ(c.ReadAll(), ReferenceMp3Decode(frames));
}

TEST_F(Mp3Test, TheHighestSampleRateChoosesTheFirstFrameAndEarlierFramesStillCount) {
  const std::vector<std::uint8_t> low = EncodeMp3(Sine(3000, 2, 22050, 440, 8000), 2, 22050, 64);
  const std::vector<std::uint8_t> high = EncodeMp3(Sine(5000, 2, 44100, 440, 8000), 2, 44100, 128);
  const std::int64_t highFrames = static_cast<std::int64_t>(ReferenceMp3Decode(high).size()) / 4;
  const std::int64_t lowFrames = static_cast<std::int64_t>(ReferenceMp3Decode(low).size()) / 4;
  Converter c(Concat(low, high), kAcmMp3Only);
  ASSERT_EQ(c.result(), 0);
  EXPECT_EQ(c.state()->dataPos, static_cast<std::int64_t>(low.size()));
  // The low-rate frames are counted as they are, without conversion to the higher rate. The
  // reported size is therefore larger than what the read below returns, which is the high-rate
  // part alone.
  EXPECT_EQ(SoundConvert_GetOutputSize(c.state()), (lowFrames + highFrames) * 4);
  EXPECT_EQ(c.ReadAll(), ReferenceMp3Decode(high));

  // A lower rate after the first frame: the ACM converter refuses it.
  Converter mixed(Concat(high, low), kAcmMp3Only);
  EXPECT_EQ(mixed.result(), -1);
}

// A RIFF WAVE file of MP3 data: its "fmt " block an MPEG layer 3 format,
// preceded by the chunk named.
std::vector<std::uint8_t> Mp3Wave(const std::vector<std::uint8_t>& frames, const char* before) {
  test_support::ByteBuilder body;
  body.Raw("WAVE");
  if (before != nullptr) body.Raw(before).U32(4).U32(0);
  // The block's 30 bytes are the 18 of the common wave format, whose last field gives 12 extra
  // bytes, and the MPEG layer 3 fields that follow. 16,000 bytes a second is 128 kbit/s.
  body.Raw("fmt ").U32(30).U16(0x55).U16(2).U32(44100).U32(16000).U16(1).U16(0).U16(12);
  body.U16(1).U32(0).U16(418).U16(1).U16(1393);
  body.Raw("data").U32(static_cast<std::uint32_t>(frames.size())).Raw(frames);
  // RIFF chunks start at even offsets. The pad byte is left out of the data chunk's own size but
  // counted in the RIFF size, which is taken from the finished body.
  if (frames.size() & 1) body.U8(0);
  test_support::ByteBuilder out;
  out.Raw("RIFF").U32(static_cast<std::uint32_t>(body.bytes().size())).Raw(body.bytes());
  return out.bytes();
}

constexpr std::int32_t kAcmWaveOnly = kSoundConvertSkipAcmMp3 | kSoundConvertSkipDirectShow |
                                      kSoundConvertSkipMediaFoundation;

TEST_F(Mp3Test, ACompressedWaveDecodesThroughAcmWithABextChunkFirstButNotAList) {
  const std::vector<std::uint8_t> frames = EncodeMp3(Sine(20000, 2, 44100, 440, 8000), 2, 44100, 128);
  Converter plain(Mp3Wave(frames, nullptr), kAcmWaveOnly);
  ASSERT_EQ(plain.result(), 0);
  EXPECT_EQ(plain.state()->convKind, kSoundConvertAcm);
  EXPECT_EQ(plain.ReadAll(), ReferenceMp3Decode(frames));
  Converter bext(Mp3Wave(frames, "bext"), kAcmWaveOnly);
  EXPECT_EQ(bext.result(), 0);
  Converter list(Mp3Wave(frames, "LIST"), kAcmWaveOnly);
  EXPECT_EQ(list.result(), -1);
}

TEST_F(Mp3Test, APcmWaveOfAnImplausibleRateDecodesThroughAcmInBoundedSteps) {
  // The WAVE reader refuses a rate of a billion; ACM's PCM converter takes
  // it, but its step must not be the second of four gigabytes it claims.
  const std::vector<std::int16_t> samples = Sine(500, 2, 44100, 440, 8000);
  Converter c(Wave16(samples, 2, 1000000000u), kAcmWaveOnly);
  ASSERT_EQ(c.result(), 0);
  EXPECT_EQ(c.state()->convKind, kSoundConvertAcm);
  EXPECT_LE(c.state()->stagingSize, 8 * 1024 * 1024);
  // A step has to hold whole 4-byte stereo frames.
  EXPECT_EQ(c.state()->stagingSize % 4, 0);
  EXPECT_EQ(c.ReadAll(), Bytes(samples));
}

TEST_F(Mp3Test, ADamagedMp3IsRefused) {
  std::vector<std::uint8_t> mp3 = EncodeMp3(Sine(5000, 2, 44100, 440, 8000), 2, 44100, 128);
  // Byte 2 of a header has the bit-rate index in its upper four bits. Three good frames come
  // first, so a valid start must not be enough for acceptance.
  mp3[418 * 3 + 2] = 0xF0;  // the fourth frame's bit-rate index becomes 15
  Converter c(mp3, kAcmMp3Only);
  EXPECT_EQ(c.result(), -1);
  // 0x5A repeated never forms a sync, so the scan finds no frame anywhere.
  Converter noise(std::vector<std::uint8_t>(3000, 0x5A), kAcmMp3Only);
  EXPECT_EQ(noise.result(), -1);
}

}  // namespace
}  // namespace sound_test
