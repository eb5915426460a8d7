// The Media Foundation converter on files written with FFmpeg's libraries
// (AAC in M4A, WMA), against FFmpeg's own decode; its byte stream; a
// failing read that rebuilds the reader; a format it cannot describe;
// and a system without Media Foundation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "library/sound/convert/RzSoundConvertByteStream.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "platform/mediafoundation/mfapi.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/sound/support/compressed_data.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/library/sound/support/test_converter.h"
#include "tests/support/byte_builder.h"

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr std::int32_t kMediaFoundationOnly =
    kSoundConvertSkipAcmWave | kSoundConvertSkipAcmMp3 | kSoundConvertSkipDirectShow;

class MediaFoundationTest : public ::testing::Test {
 protected:
  MediaFoundationTest() { SoundConvert_InitializeSystem(); }
  ~MediaFoundationTest() override {
    mf::FailNextReadSamples(0, win32::S_OK);
    mf::TrimSamples(0);
    win32::RestoreModuleExports();
    SoundConvert_TerminateSystem();
  }
};

std::vector<std::int16_t> AsSamples(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Every sample within 1 of the reference, over the length both have; the
// lengths differ by less than one coded frame (the duration's rounding).
void ExpectWithinOne(const std::vector<std::int16_t>& pcm, const std::vector<std::int16_t>& reference, int channels) {
  ASSERT_FALSE(pcm.empty());
  EXPECT_LT(std::abs(static_cast<long>(pcm.size()) - static_cast<long>(reference.size())), 2048L * channels);
  const std::size_t common = std::min(pcm.size(), reference.size());
  std::size_t off = 0;
  for (std::size_t i = 0; i < common; ++i) off += std::abs(pcm[i] - reference[i]) > 1;
  EXPECT_EQ(off, 0u);
}

struct FileCase {
  const char* name;
  const char* codec;
  const char* container;
  int channels;
  int rate;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class MediaFoundationFileTest : public MediaFoundationTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MediaFoundationFileTest, DecodesToPcmWithinOneOfFfmpegsOwnDecode) {
  const FileCase& c = GetParam();
  const std::vector<std::uint8_t> file =
      EncodeWithFfmpeg(Sine(c.rate, c.channels, c.rate, 440, 8000), c.channels, c.rate, c.codec, c.container);
  Converter converter(file, kMediaFoundationOnly);
  ASSERT_EQ(converter.result(), 0);
  EXPECT_EQ(converter.state()->convKind, kSoundConvertMediaFoundation);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(converter.state(), &f);
  EXPECT_EQ(f.wFormatTag, 1);
  EXPECT_EQ(f.nChannels, c.channels);
  EXPECT_EQ(f.nSamplesPerSec, static_cast<std::uint32_t>(c.rate));
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(converter.state()->stagingSize % f.nBlockAlign, 0);
  EXPECT_GE(converter.state()->stagingSize, 4096);
  SoundWaveFormat allFormat{};
  void* pcm = nullptr;
  std::int64_t bytes = 0;
  ASSERT_EQ(SoundConvert_ConvertAll(converter.state(), &allFormat, &pcm, &bytes), 0);
  const auto* begin = static_cast<const std::uint8_t*>(pcm);
  const std::vector<std::uint8_t> all(begin, begin + bytes);
  Memory_Free(pcm);
  ExpectWithinOne(AsSamples(all), ReferenceFfmpegDecode(file), c.channels);
}

INSTANTIATE_TEST_SUITE_P(Files, MediaFoundationFileTest,
                         ::testing::Values(FileCase{"AacInM4a", "aac", "ipod", 2, 44100},
                                           FileCase{"Wma", "wmav2", "asf", 2, 44100},
                                           FileCase{"MonoAacAt22kHz", "aac", "ipod", 1, 22050}),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(MediaFoundationTest, AFailingReadRebuildsTheReaderAndGoesOn) {
  const std::vector<std::uint8_t> file = EncodeWithFfmpeg(Sine(44100, 2, 44100, 440, 8000), 2, 44100, "wmav2", "asf");
  Converter converter(file, kMediaFoundationOnly);
  ASSERT_EQ(converter.result(), 0);
  std::vector<std::uint8_t> head(40000);
  ASSERT_EQ(SoundConvert_Read(converter.state(), head.data(), 40000), 40000);
  mf::FailNextReadSamples(1, win32::E_FAIL);
  std::vector<std::uint8_t> all = head;
  const std::vector<std::uint8_t> rest = converter.ReadAll(4096);
  all.insert(all.end(), rest.begin(), rest.end());
  ExpectWithinOne(AsSamples(all), ReferenceFfmpegDecode(file), 2);
}

// A float WAVE whose header claims 1,275,076,416 frames a second: as
// 16-bit stereo that is more bytes a second than their 32-bit field holds.
TEST_F(MediaFoundationTest, AFormatWhoseByteRateOverflowsIsRefused) {
  constexpr std::uint32_t kRate = 0x4C001F40u;
  test_support::ByteBuilder wav;
  wav.Raw("RIFF").U32(82).Raw("WAVE");
  wav.Raw("fmt ").U32(18).U16(3).U16(2).U32(kRate).U32(64000).U16(8).U16(32).U16(0);
  wav.Raw("data").U32(44).Fill(44, 0x3E);
  Converter converter(wav.bytes(), kMediaFoundationOnly | kSoundConvertSkipWave);
  EXPECT_EQ(converter.result(), -1);
}

TEST_F(MediaFoundationTest, ASeekHandsOutThePcmFromItsFrameOn) {
  const std::vector<std::uint8_t> file = EncodeWithFfmpeg(Sine(44100, 2, 44100, 440, 8000), 2, 44100, "aac", "ipod");
  const std::vector<std::int16_t> reference = ReferenceFfmpegDecode(file);
  Converter converter(file, kMediaFoundationOnly);
  ASSERT_EQ(converter.result(), 0);
  for (const std::int64_t frame : {12345, 3000, 30000}) {
    SoundConvert_SeekSample(converter.state(), frame);
    std::vector<std::uint8_t> bytes(8000);
    ASSERT_EQ(SoundConvert_Read(converter.state(), bytes.data(), 8000), 8000);
    const std::vector<std::int16_t> expected(reference.begin() + 2 * frame, reference.begin() + 2 * frame + 4000);
    ExpectWithinOne(AsSamples(bytes), expected, 2);
  }
}

// Samples (every other one) that end one byte into a frame: the frame is handed out whole
// with its missing byte as silence, never with a byte from beyond the
// sample, and the frames after it keep their places.
TEST_F(MediaFoundationTest, ASampleEndingInsideAFrameIsPaddedWithSilence) {
  const std::vector<std::uint8_t> file = EncodeWithFfmpeg(Sine(44100, 2, 44100, 440, 8000), 2, 44100, "aac", "ipod");
  const std::vector<std::int16_t> reference = ReferenceFfmpegDecode(file);
  Converter converter(file, kMediaFoundationOnly);
  ASSERT_EQ(converter.result(), 0);
  mf::TrimSamples(1);
  const std::vector<std::int16_t> pcm = AsSamples(converter.ReadAll(4096));
  ASSERT_EQ(pcm.size(), reference.size());
  std::size_t padded = 0;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    if (std::abs(pcm[i] - reference[i]) <= 1) continue;
    // The right channel's high byte cut off: silence in its place.
    const bool silencedHighByte = i % 2 == 1 && (pcm[i] & 0xFF00) == 0 && (pcm[i] & 0xFF) == (reference[i] & 0xFF);
    ++(silencedHighByte ? padded : wrong);
  }
  EXPECT_GT(padded, 5u);
  EXPECT_EQ(wrong, 0u);
}

TEST_F(MediaFoundationTest, WithoutMediaFoundationTheSearchEndsWithMinusOne) {
  const std::vector<std::uint8_t> file = EncodeWithFfmpeg(Sine(4410, 2, 44100, 440, 8000), 2, 44100, "aac", "ipod");
  win32::RemoveModule("mfreadwrite.dll");
  Converter converter(file, kMediaFoundationOnly);
  EXPECT_EQ(converter.result(), -1);
}

TEST_F(MediaFoundationTest, TheByteStreamReadsAndSeeksOnlyAsAllowed) {
  std::vector<std::uint8_t> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  MemoryStream* stream = MemoryStream_Open(bytes.data(), 1000);
  MediaFoundationEntries entries{};
  ASSERT_TRUE(MediaFoundation_Bind(&entries));
  mf::IMFByteStream* byteStream = StreamFuncByteStream_Create(entries, Stream_GetMemoryFuncs(), stream, 1000);
  ASSERT_NE(byteStream, nullptr);
  mf::DWORD capabilities = 0;
  byteStream->GetCapabilities(&capabilities);
  EXPECT_EQ(capabilities, 5u);
  EXPECT_EQ(byteStream->SetLength(5), win32::E_NOTIMPL);
  EXPECT_EQ(byteStream->Write(nullptr, 0, nullptr), win32::E_NOTIMPL);
  EXPECT_EQ(byteStream->BeginWrite(nullptr, 0, nullptr, nullptr), win32::E_NOTIMPL);
  EXPECT_EQ(byteStream->EndWrite(nullptr, nullptr), win32::E_NOTIMPL);
  EXPECT_EQ(byteStream->Flush(), win32::E_NOTIMPL);
  EXPECT_EQ(byteStream->Seek(static_cast<mf::MFBYTESTREAM_SEEK_ORIGIN>(2), 0, 0, nullptr), win32::E_INVALIDARG);
  mf::QWORD position = 0;
  EXPECT_EQ(byteStream->Seek(mf::msoBegin, 990, 0, &position), win32::S_OK);
  EXPECT_EQ(position, 990u);
  std::uint8_t out[20] = {};
  mf::ULONG read = 0;
  EXPECT_EQ(byteStream->Read(out, 20, &read), win32::S_OK);
  EXPECT_EQ(read, 10u);
  EXPECT_EQ(out[0], bytes[990]);
  mf::BOOL end = 0;
  byteStream->IsEndOfStream(&end);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(byteStream->EndRead(nullptr, &read), win32::E_FAIL);
  byteStream->Release();
  MemoryStream_Close(stream);
}

}  // namespace
}  // namespace sound_test
