// The Media Foundation converter on files written with FFmpeg's libraries
// (AAC in M4A, WMA), against FFmpeg's own decode; its byte stream; a
// failing read that rebuilds the reader; a format it cannot describe;
// MPEG frames that change their channels; a read the reader gives up
// waiting for; and a system without Media Foundation.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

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
#include "tests/support/deadline.h"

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

struct CodecFileCase {
  const char* name;
  const char* codec;
  const char* container;
  int channels;
  int rate;
};

void PrintTo(const CodecFileCase& c, std::ostream* os) { *os << c.name; }

class MediaFoundationFileTest : public MediaFoundationTest,
                                public ::testing::WithParamInterface<CodecFileCase> {};

TEST_P(MediaFoundationFileTest, DecodesToPcmWithinOneOfFfmpegsOwnDecode) {
  const CodecFileCase& c = GetParam();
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
                         ::testing::Values(CodecFileCase{"AacInM4a", "aac", "ipod", 2, 44100},
                                           CodecFileCase{"Wma", "wmav2", "asf", 2, 44100},
                                           CodecFileCase{"MonoAacAt22kHz", "aac", "ipod", 1, 22050}),
                         [](const ::testing::TestParamInfo<CodecFileCase>& info) {
                           return std::string(info.param.name);
                         });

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

// MPEG audio whose frames turn from stereo to mono half-way (two streams
// joined): the output stays in the stream's first layout, the mono frames
// heard on both channels alike.
TEST_F(MediaFoundationTest, FramesThatTurnFromStereoToMonoGoOnInStereo) {
  const std::vector<std::uint8_t> stereo = EncodeMp3(Sine(22050, 2, 44100, 440, 8000), 2, 44100, 128);
  const std::vector<std::uint8_t> mono = EncodeMp3(Sine(22050, 1, 44100, 300, 8000), 1, 44100, 64);
  std::vector<std::uint8_t> joined = stereo;
  joined.insert(joined.end(), mono.begin(), mono.end());
  const std::vector<std::int16_t> stereoReference = ReferenceFfmpegDecode(stereo);
  const std::size_t monoFrames = ReferenceFfmpegDecode(mono).size();
  Converter converter(joined, kMediaFoundationOnly);
  ASSERT_EQ(converter.result(), 0);
  SoundWaveFormat f{};
  SoundConvert_GetFormat(converter.state(), &f);
  ASSERT_EQ(f.nChannels, 2);

  const std::vector<std::int16_t> pcm = AsSamples(converter.ReadAll(4096));
  ASSERT_GT(pcm.size(), stereoReference.size());
  const std::vector<std::int16_t> head(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(stereoReference.size()));
  ExpectWithinOne(head, stereoReference, 2);
  const std::size_t tailFrames = (pcm.size() - stereoReference.size()) / 2;
  EXPECT_LT(std::abs(static_cast<long>(tailFrames) - static_cast<long>(monoFrames)), 1152L);
  std::size_t unequal = 0;
  int loudest = 0;
  for (std::size_t i = stereoReference.size(); i + 1 < pcm.size(); i += 2) {
    unequal += pcm[i] != pcm[i + 1];
    loudest = std::max(loudest, std::abs(static_cast<int>(pcm[i])));
  }
  EXPECT_EQ(unequal, 0u);
  EXPECT_GT(loudest, 2000);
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

// A memory stream whose reads, once the gate is shut, wait until it opens
// again: a read that the reader's byte stream carries out for as long as
// the test wants.
class GatedStream {
 public:
  explicit GatedStream(const std::vector<std::uint8_t>& bytes)
      : memory_(MemoryStream_Open(bytes.data(), static_cast<std::int32_t>(bytes.size()))) {
    funcs_ = *Stream_GetMemoryFuncs();
    funcs_.tell = [](void* s) { return Memory(s)->tell(Self(s)->memory_); };
    funcs_.seek = [](void* s, std::int64_t offset, int origin) {
      return Memory(s)->seek(Self(s)->memory_, offset, origin);
    };
    funcs_.read = [](void* buffer, std::size_t size, std::size_t count, void* s) {
      Self(s)->WaitAtTheGate();
      return Memory(s)->read(buffer, size, count, Self(s)->memory_);
    };
  }
  ~GatedStream() { MemoryStream_Close(memory_); }
  GatedStream(const GatedStream&) = delete;
  GatedStream& operator=(const GatedStream&) = delete;

  const StreamFuncs* funcs() const { return &funcs_; }
  void Shut() {
    std::lock_guard<std::mutex> lock(mutex_);
    shut_ = true;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    shut_ = false;
    changed_.notify_all();
  }
  bool SomeoneWaits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
  }

 private:
  static GatedStream* Self(void* s) { return static_cast<GatedStream*>(s); }
  static StreamFuncs* Memory(void*) { return Stream_GetMemoryFuncs(); }
  void WaitAtTheGate() {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = shut_;
    changed_.wait(lock, [this] { return !shut_; });
    waiting_ = false;
  }

  MemoryStream* memory_;
  StreamFuncs funcs_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool shut_ = false;
  bool waiting_ = false;
};

// The byte stream's worker is still reading when the reader stops waiting
// for it (after the reader's time-out of some seconds) and the reader is
// then released: the read, once it ends, has a place of its own to go to,
// not the reader's freed buffer. (The test lasts as long as that time-out.)
TEST_F(MediaFoundationTest, AReadGivenUpOnEndsAfterTheReaderIsGone) {
  const std::vector<std::uint8_t> file =
      EncodeWithFfmpeg(Sine(20 * 44100, 2, 44100, 440, 8000), 2, 44100, "wmav2", "asf");
  GatedStream gated(file);
  MediaFoundationEntries entries{};
  ASSERT_TRUE(MediaFoundation_Bind(&entries));
  mf::IMFByteStream* byteStream =
      StreamFuncByteStream_Create(entries, gated.funcs(), &gated, static_cast<std::int64_t>(file.size()));
  ASSERT_NE(byteStream, nullptr);
  // Last, once the gate is open again: it waits for the worker.
  struct ReleasedAtTheEnd {
    mf::IMFByteStream* stream;
    ~ReleasedAtTheEnd() { stream->Release(); }
  } releasedAtTheEnd{byteStream};
  ASSERT_EQ(StreamFuncByteStream_StartWorker(byteStream), win32::S_OK);
  mf::IMFSourceReader* reader = nullptr;
  ASSERT_EQ(entries.createReaderFromByteStream(byteStream, nullptr, &reader), win32::S_OK);

  gated.Shut();
  // Each sample until the reader gives up on the read that waits at the
  // gate and runs out of data.
  bool ended = false;
  for (int step = 0; step < 100000 && !ended; ++step) {
    mf::DWORD flags = 0;
    mf::IMFSample* sample = nullptr;
    const mf::HRESULT result =
        reader->ReadSample(mf::MF_SOURCE_READER_FIRST_AUDIO_STREAM, 0, nullptr, &flags, nullptr, &sample);
    if (sample != nullptr) sample->Release();
    ended = result != win32::S_OK || (flags & mf::MF_SOURCE_READERF_ENDOFSTREAM) != 0;
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(gated.SomeoneWaits());
  reader->Release();
  gated.Open();
}

}  // namespace
}  // namespace sound_test
