// MP3 decoded whole by a DirectShow graph: the PCM against libmpg123's own
// decode, reading again after a seek, the PCM block's growth by samples of
// any size, damaged data, a graph stopped in the middle of a long stream, and
// the game quitting during a decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "library/sound/convert/RzSoundDShowFilters.h"
#include "platform/dshow/base_classes.h"
#include "platform/dshow/mpeg_audio_decoder.h"
#include "tests/library/sound/support/compressed_data.h"
#include "tests/library/sound/support/sound_data.h"
#include "tests/library/sound/support/test_converter.h"
#include "tests/support/deadline.h"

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

// About two minutes of stereo MP3: the same four seconds of frames over
// and over, joined at frame boundaries.
std::vector<std::uint8_t> LongMp3() {
  const std::vector<std::uint8_t> piece = EncodeMp3(Sine(4 * 44100, 2, 44100, 440, 8000), 2, 44100, 128);
  std::vector<std::uint8_t> mp3;
  for (int i = 0; i < 30; ++i) mp3.insert(mp3.end(), piece.begin(), piece.end());
  return mp3;
}

// A graph built the way the converter builds it: the image's reader, the
// system's decoder and a sample grabber that keeps every PCM byte.
class GrabbingGraph {
 public:
  explicit GrabbingGraph(const std::vector<std::uint8_t>& mp3)
      : stream_(mp3.data(), static_cast<std::int64_t>(mp3.size()), 0, -1) {
    dshow::HRESULT result = win32::E_FAIL;
    reader_ = new D_CMemReader(&stream_, dshow::MEDIATYPE_Stream, dshow::MEDIASUBTYPE_MPEG1Audio, &result);
    grabber_ = new D_CSampleGrabber(&result);
    dshow::AM_MEDIA_TYPE pcm{};
    pcm.majortype = dshow::MEDIATYPE_Audio;
    pcm.subtype = dshow::MEDIASUBTYPE_PCM;
    grabber_->SetAcceptedMediaType(&pcm);
    grabber_->SetCallback(&GrabbingGraph::Keep, this);
    g_WinApi.CoCreateInstance(dshow::CLSID_FilterGraph, nullptr, win32::CLSCTX_INPROC_SERVER,
                              dshow::IID_IGraphBuilder, reinterpret_cast<void**>(&builder_));
    if (builder_ == nullptr) return;
    builder_->AddFilter(grabber_, u"SampleGrabber");
    builder_->AddFilter(reader_, u"MemFile");
    built_ = builder_->Render(reader_->GetPin(0)) == win32::S_OK &&
             builder_->QueryInterface(dshow::IID_IMediaControl, reinterpret_cast<void**>(&control_)) ==
                 win32::S_OK &&
             builder_->QueryInterface(dshow::IID_IMediaEvent, reinterpret_cast<void**>(&event_)) == win32::S_OK;
  }
  ~GrabbingGraph() {
    if (control_ != nullptr) control_->Stop();
    if (event_ != nullptr) event_->Release();
    if (control_ != nullptr) control_->Release();
    if (builder_ != nullptr) builder_->Release();
    grabber_->Release();
    reader_->Release();
  }
  GrabbingGraph(const GrabbingGraph&) = delete;
  GrabbingGraph& operator=(const GrabbingGraph&) = delete;

  bool built() const { return built_; }
  dshow::IMediaControl* control() { return control_; }
  // The event that ended the run (EC_COMPLETE, EC_ERRORABORT), or 0 when
  // none came within about ten seconds.
  long WaitForEnd() {
    for (int step = 0; step < 100; ++step) {
      long code = 0;
      if (event_->WaitForCompletion(100, &code) == win32::S_OK) return code;
    }
    return 0;
  }
  std::size_t KeptSize() {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_.size();
  }
  // What the grabber has kept, and the samples it came in; cleared for the
  // next run.
  std::vector<std::uint8_t> TakeKept() {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_ = 0;
    return std::exchange(kept_, {});
  }
  int KeptSamples() {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
  }
  // The next run's first sample holds the decoder's streaming thread, once
  // kept, until a Stop has asked the decoder to stop (at most the wait
  // limit): the stop then comes right after that sample on any machine.
  // False when the graph has no MPEG audio decoder to hold.
  bool HoldTheFirstSampleUntilAStop() {
    holdFor_ = Decoder();
    return holdFor_ != nullptr;
  }

 private:
  static int Keep(dshow::IMediaSample* sample, void* context) {
    auto* self = static_cast<GrabbingGraph*>(context);
    dshow::BYTE* data = nullptr;
    if (sample->GetPointer(&data) != win32::S_OK) return 0;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->kept_.insert(self->kept_.end(), data, data + sample->GetActualDataLength());
      ++self->samples_;
    }
    if (dshow::MpegAudioDecoder* decoder = self->holdFor_.exchange(nullptr))
      test_support::SpinUntil([decoder] { return decoder->StopRequested(); });
    return 0;
  }

  // The graph's MPEG audio decoder, which Render put in; null without one.
  dshow::MpegAudioDecoder* Decoder() {
    dshow::IEnumFilters* filters = nullptr;
    if (builder_ == nullptr || builder_->EnumFilters(&filters) != win32::S_OK) return nullptr;
    dshow::MpegAudioDecoder* decoder = nullptr;
    dshow::IBaseFilter* filter = nullptr;
    while (decoder == nullptr && filters->Next(1, &filter, nullptr) == win32::S_OK) {
      decoder = dynamic_cast<dshow::MpegAudioDecoder*>(filter);
      filter->Release();  // the graph holds it
    }
    filters->Release();
    return decoder;
  }

  D_CMemStream stream_;
  D_CMemReader* reader_ = nullptr;
  D_CSampleGrabber* grabber_ = nullptr;
  dshow::IGraphBuilder* builder_ = nullptr;
  dshow::IMediaControl* control_ = nullptr;
  dshow::IMediaEvent* event_ = nullptr;
  bool built_ = false;
  std::mutex mutex_;
  std::vector<std::uint8_t> kept_;
  int samples_ = 0;
  std::atomic<dshow::MpegAudioDecoder*> holdFor_{nullptr};
};

// Stopping the graph while its first sample is being delivered ends the
// decode right after that sample (without the stop between samples the
// whole stream came before the stop returned); the next run starts afresh
// and delivers the whole decode and its end.
TEST_F(DirectShowTest, StopEndsTheDecodeBetweenSamplesAndARunAfterItDecodesEverything) {
  const std::vector<std::uint8_t> mp3 = LongMp3();
  const std::vector<std::uint8_t> reference = ReferenceMp3Decode(mp3);
  GrabbingGraph graph(mp3);
  ASSERT_TRUE(graph.built());

  ASSERT_TRUE(graph.HoldTheFirstSampleUntilAStop());
  ASSERT_EQ(graph.control()->Run(), win32::S_OK);
  EXPECT_TRUE(test_support::SpinUntil([&] { return graph.KeptSamples() > 0; }));
  graph.control()->Stop();
  EXPECT_EQ(graph.KeptSamples(), 1);
  const std::vector<std::uint8_t> prefix = graph.TakeKept();

  ASSERT_EQ(graph.control()->Run(), win32::S_OK);
  EXPECT_EQ(graph.WaitForEnd(), dshow::EC_COMPLETE);
  graph.control()->Stop();
  const std::vector<std::uint8_t> full = graph.TakeKept();

  EXPECT_EQ(full, reference);
  ASSERT_GT(prefix.size(), 0u);
  EXPECT_LT(prefix.size(), reference.size() / 2);
  EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), reference.begin()));
}

// The game quits while the converter's graph decodes a long stream: the
// conversion fails, and the graph is stopped before the PCM block that its
// samples go into is freed.
TEST_F(DirectShowTest, QuittingDuringTheDecodeFailsTheConversion) {
  const std::vector<std::uint8_t> mp3 = LongMp3();
  const int quitBefore = g_WindowState.quit;
  g_WindowState.quit = 1;
  {
    Converter c(mp3, kDirectShowOnly);
    EXPECT_EQ(c.result(), -1);
    EXPECT_EQ(c.state()->platform, nullptr);
  }
  g_WindowState.quit = quitBefore;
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
