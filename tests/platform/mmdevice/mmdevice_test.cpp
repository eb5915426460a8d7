// The device enumerator and the audio client over a test endpoint, SDL's
// device events, SDL's own output on its dummy driver, and the sound file of
// a scripted run.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/mmdevice/mmdevice.h"
#include "platform/win32/automation/automation.h"
#include "platform/win32/modules/com.h"
#include "tests/support/deadline.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_endpoint.h"

namespace {

using namespace mmdevice;
using test_support::TestEndpoint;
using win32::HRESULT;
using win32::S_OK;

// A notification client that counts what it is told.
class CountingClient final : public win32::ComObject<IMMNotificationClient, IID_IMMNotificationClient> {
 public:
  HRESULT OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
  HRESULT OnDeviceAdded(LPCWSTR) override {
    ++added;
    return S_OK;
  }
  HRESULT OnDeviceRemoved(LPCWSTR) override {
    ++removed;
    return S_OK;
  }
  // A change of the default device is told for separate roles. Counting only the console role
  // counts each change once per flow.
  HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
    if (role == eConsole) (flow == eRender ? renderConsole : captureConsole)++;
    return S_OK;
  }
  HRESULT OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }
  // Atomic, because notifications can come on a thread other than the one that reads the counts.
  std::atomic<int> added{0}, removed{0}, renderConsole{0}, captureConsole{0};
};

// Builds the chain a WASAPI caller goes through, from the enumerator to the default device to the
// audio client, and keeps each pointer so the destructor can release it. A test calls Use first to
// put a test endpoint behind the chain; the SDL tests leave that out and run over SDL's output.
class MmDeviceTest : public ::testing::Test {
 protected:
  MmDeviceTest() {
    win32::CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
    // Must come before Enumerator, which creates the enumerator by its class id.
    RegisterDeviceEnumeratorClass();
  }
  ~MmDeviceTest() override {
    // Releases in the reverse order of creation, with COM still initialised. The endpoint is a
    // member, so it is destroyed only after this body has run.
    if (client_ != nullptr) client_->Release();
    if (device_ != nullptr) device_->Release();
    if (enumerator_ != nullptr) enumerator_->Release();
    win32::CoUninitialize();
  }
  // The endpoint outlives the objects the test opens on it.
  TestEndpoint& Use(const WAVEFORMATEXTENSIBLE& format) {
    endpoint_ = std::make_unique<TestEndpoint>(format);
    return *endpoint_;
  }
  IMMDeviceEnumerator* Enumerator() {
    // Each call stores a new object in enumerator_ over the old pointer, so call this once per
    // test. Client calls it as well; afterwards use the member.
    EXPECT_EQ(win32::CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, win32::CLSCTX_ALL,
                                      IID_IMMDeviceEnumerator, reinterpret_cast<void**>(&enumerator_)),
              S_OK);
    return enumerator_;
  }
  // An initialised client on the default device with the mix format.
  IAudioClient* Client(REFERENCE_TIME duration) {
    EXPECT_EQ(Enumerator()->GetDefaultAudioEndpoint(eRender, eConsole, &device_), S_OK);
    EXPECT_EQ(
        device_->Activate(IID_IAudioClient, win32::CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client_)),
        S_OK);
    WAVEFORMATEX* mix = nullptr;
    EXPECT_EQ(client_->GetMixFormat(&mix), S_OK);
    // The result is kept and not checked here, because one test expects the initialisation to
    // fail. The duration is in units of 100 ns, so 100'000 is 10 ms.
    initResult_ = client_->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, duration, 0, mix, nullptr);
    // GetMixFormat allocates the format for the caller, who must free it, and it is needed only
    // until Initialize returns.
    win32::CoTaskMemFree(mix);
    return client_;
  }
  // The service comes back with a reference that the test must release itself, as the fixture
  // doesn't keep it. Service must be the interface that iid names, since the cast is unchecked.
  template <typename Service>
  Service* Get(const IID& iid) {
    void* service = nullptr;
    EXPECT_EQ(client_->GetService(iid, &service), S_OK);
    return static_cast<Service*>(service);
  }

  std::unique_ptr<TestEndpoint> endpoint_;
  IMMDeviceEnumerator* enumerator_ = nullptr;
  IMMDevice* device_ = nullptr;
  IAudioClient* client_ = nullptr;
  HRESULT initResult_ = S_OK;
};

// The first query fails because the flow is capture, the second because the endpoint is marked as
// not there. In both cases the output pointer must stay null.
TEST_F(MmDeviceTest, OnlyARenderDeviceThatIsThereIsFound) {
  TestEndpoint& endpoint = Use(TestEndpoint::FloatStereo(48000));
  IMMDevice* device = nullptr;
  EXPECT_EQ(Enumerator()->GetDefaultAudioEndpoint(eCapture, eConsole, &device), E_NOTFOUND);
  endpoint.available = false;
  EXPECT_EQ(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device), E_NOTFOUND);
  EXPECT_EQ(device, nullptr);
}

TEST_F(MmDeviceTest, TheFriendlyNameIsATextThatPropVariantClearFrees) {
  Use(TestEndpoint::FloatStereo(48000));
  ASSERT_EQ(Enumerator()->GetDefaultAudioEndpoint(eRender, eConsole, &device_), S_OK);
  IPropertyStore* store = nullptr;
  ASSERT_EQ(device_->OpenPropertyStore(STGM_READ, &store), S_OK);
  PROPVARIANT name;
  ASSERT_EQ(store->GetValue(PKEY_Device_FriendlyName, &name), S_OK);
  ASSERT_EQ(name.vt, VT_LPWSTR);
  // Copied into a string for the comparison, since the text is freed by the clear that follows.
  EXPECT_EQ(std::u16string(name.pwszVal), u"Test output");
  PropVariantClear(&name);
  EXPECT_EQ(name.vt, VT_EMPTY);
  store->Release();
}

TEST_F(MmDeviceTest, ThePlainMixFormatComesBackAtItsOwnSize) {
  Use(TestEndpoint::PlainPcm16Stereo(44100));
  Client(100'000);
  WAVEFORMATEX* mix = nullptr;
  ASSERT_EQ(client_->GetMixFormat(&mix), S_OK);
  EXPECT_EQ(mix->wFormatTag, WAVE_FORMAT_PCM);
  // No extra bytes follow the structure, so a reader must not treat it as the extensible format.
  EXPECT_EQ(mix->cbSize, 0);
  EXPECT_EQ(mix->nSamplesPerSec, 44100u);
  win32::CoTaskMemFree(mix);
}

// Follows the queue with numbers: 480 frames of room, 300 queued, 200 played, then 200 more asked
// for with only 100 left. Room, padding, clock and the samples played must agree at each step.
TEST_F(MmDeviceTest, TheBufferHoldsTheDurationAndQueuesWhatTheRenderClientReleases) {
  TestEndpoint& endpoint = Use(TestEndpoint::IntegerStereo(48000, 16, 16));
  Client(100'000);
  ASSERT_EQ(initResult_, S_OK);
  UINT32 frames = 0;
  ASSERT_EQ(client_->GetBufferSize(&frames), S_OK);
  // 10 ms at 48000 Hz is 480 frames.
  EXPECT_EQ(frames, 480u);
  auto* render = Get<IAudioRenderClient>(IID_IAudioRenderClient);
  auto* clock = Get<IAudioClock>(IID_IAudioClock);
  ASSERT_EQ(client_->Start(), S_OK);

  BYTE* data = nullptr;
  EXPECT_EQ(render->GetBuffer(481, &data), AUDCLNT_E_BUFFER_TOO_LARGE);
  ASSERT_EQ(render->GetBuffer(300, &data), S_OK);
  // Numbers the 600 samples of the 300 stereo frames, so that a lost, repeated or swapped sample
  // shows up later.
  for (int i = 0; i < 300 * 2; ++i) reinterpret_cast<std::int16_t*>(data)[i] = static_cast<std::int16_t>(i);
  ASSERT_EQ(render->ReleaseBuffer(300, 0), S_OK);
  UINT32 padding = 0;
  ASSERT_EQ(client_->GetCurrentPadding(&padding), S_OK);
  EXPECT_EQ(padding, 300u);
  // With 300 of the 480 frames queued, 180 are free, so 181 is one too many.
  EXPECT_EQ(render->GetBuffer(181, &data), AUDCLNT_E_BUFFER_TOO_LARGE);

  EXPECT_EQ(endpoint.Play(200), 200u);
  UINT64 frequency = 0;
  UINT64 position = 0;
  ASSERT_EQ(clock->GetFrequency(&frequency), S_OK);
  ASSERT_EQ(clock->GetPosition(&position, nullptr), S_OK);
  EXPECT_EQ(frequency, 48000u);
  EXPECT_EQ(position, 200u);
  // Past the queue the device plays silence, which the clock does not count.
  EXPECT_EQ(endpoint.Play(200), 100u);
  ASSERT_EQ(clock->GetPosition(&position, nullptr), S_OK);
  EXPECT_EQ(position, 300u);
  const std::vector<std::uint8_t> played = endpoint.Played();
  const auto* samples = reinterpret_cast<const std::int16_t*>(played.data());
  // 400 stereo frames were played, which is 800 samples: the 600 numbered ones in order and then
  // 200 of silence.
  for (int i = 0; i < 600; ++i) ASSERT_EQ(samples[i], i);
  for (int i = 600; i < 800; ++i) ASSERT_EQ(samples[i], 0);
  render->Release();
  clock->Release();
}

// The 480 frames asked for are not a multiple of 128, so Initialize fails, but the client then
// reports the next size that fits: 4 * 128 = 512.
TEST_F(MmDeviceTest, AnUnalignedBufferIsRefusedWithTheAlignedSize) {
  TestEndpoint& endpoint = Use(TestEndpoint::FloatStereo(48000));
  endpoint.alignmentFrames = 128;
  Client(100'000);
  EXPECT_EQ(initResult_, AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED);
  UINT32 frames = 0;
  ASSERT_EQ(client_->GetBufferSize(&frames), S_OK);
  EXPECT_EQ(frames, 512u);
  WAVEFORMATEX* mix = nullptr;
  client_->GetMixFormat(&mix);
  // 512 frames at 48000 Hz last 106'667 units of 100 ns. Even with this fitting duration the same
  // client refuses a second Initialize, so a caller has to activate a new one for the retry.
  EXPECT_EQ(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 106'667, 0, mix, nullptr),
            AUDCLNT_E_ALREADY_INITIALIZED);
  win32::CoTaskMemFree(mix);
}

TEST_F(MmDeviceTest, ALostDeviceFailsThePaddingQueryAndTheBufferRequest) {
  TestEndpoint& endpoint = Use(TestEndpoint::FloatStereo(48000));
  Client(100'000);
  auto* render = Get<IAudioRenderClient>(IID_IAudioRenderClient);
  ASSERT_EQ(client_->Start(), S_OK);
  endpoint.LoseDevice();
  // The 7 is a mark: a failed query must leave the caller's value as it was.
  UINT32 padding = 7;
  EXPECT_EQ(client_->GetCurrentPadding(&padding), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(padding, 7u);
  BYTE* data = nullptr;
  EXPECT_EQ(render->GetBuffer(10, &data), AUDCLNT_E_DEVICE_INVALIDATED);
  render->Release();
}

// SDL's device events, on the dummy driver; the test pushes them itself.
TEST_F(MmDeviceTest, SdlDeviceEventsReachTheNotificationClients) {
  ASSERT_TRUE(SdlEndpoint().Available()) << SDL_GetError();
  // The counters are read until near the end, so the test gives up its own reference only after
  // the last of them.
  auto* client = new CountingClient;
  ASSERT_EQ(Enumerator()->RegisterEndpointNotificationCallback(client), S_OK);
  struct Case {
    Uint32 type;
    Uint8 capture;
  };
  // Two additions and one removal, with the third event on the capture side. The counts below also
  // show that each event reports a new default device for its own flow: two for render and one for
  // capture.
  for (const Case event :
       {Case{SDL_AUDIODEVICEADDED, 0}, Case{SDL_AUDIODEVICEREMOVED, 0}, Case{SDL_AUDIODEVICEADDED, 1}}) {
    SDL_Event sdlEvent{};
    sdlEvent.adevice.type = event.type;
    sdlEvent.adevice.which = 99;
    sdlEvent.adevice.iscapture = event.capture;
    // The counts are read right after the pushes and nothing here pumps the queue, so the clients
    // have to be told during the push itself.
    ASSERT_EQ(SDL_PushEvent(&sdlEvent), 1);
  }
  EXPECT_EQ(client->added, 2);
  EXPECT_EQ(client->removed, 1);
  EXPECT_EQ(client->renderConsole, 2);
  EXPECT_EQ(client->captureConsole, 1);
  ASSERT_EQ(enumerator_->UnregisterEndpointNotificationCallback(client), S_OK);
  // Unregistered: told nothing more.
  NotifyDeviceChange(eRender, true);
  EXPECT_EQ(client->added, 2);
  client->Release();
  // The pushed events are still in SDL's queue. Removing them keeps them from a later reader.
  SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
}

// A client that asks for a short buffer (the WASAPI output asks for one
// period) gets one several periods deep from SDL's output, and the period
// it wakes by stays the device's.
TEST_F(MmDeviceTest, SdlOutputKeepsSeveralPeriodsQueuedWhateverShorterBufferIsAsked) {
  // One unit is 100 ns, far less than a period, so the size checked below is the output's own
  // minimum and not the one asked for.
  Client(1);
  ASSERT_EQ(initResult_, S_OK);
  REFERENCE_TIME period = 0;
  REFERENCE_TIME minimum = 0;
  ASSERT_EQ(client_->GetDevicePeriod(&period, &minimum), S_OK);
  WAVEFORMATEX* mix = nullptr;
  ASSERT_EQ(client_->GetMixFormat(&mix), S_OK);
  // Turns the period from units of 100 ns into frames. At 48000 Hz the period is 106664, which
  // gives 511 after the division, so the buffer must hold at least 2044 frames.
  const std::int64_t periodFrames = period * mix->nSamplesPerSec / 10'000'000;
  // The division comes before the multiplication by 4, and the order matters: at 48000 Hz 128
  // frames give 26666 units and four times that is 106664, while 512 frames divided at once would
  // give 106666.
  EXPECT_EQ(period, 4 * (128 * 10'000'000LL / mix->nSamplesPerSec));
  win32::CoTaskMemFree(mix);
  UINT32 frames = 0;
  ASSERT_EQ(client_->GetBufferSize(&frames), S_OK);
  EXPECT_GE(frames, 4 * periodFrames);
}

TEST_F(MmDeviceTest, SdlOutputTakesWhatTheClientQueues) {
  Client(0);
  ASSERT_EQ(initResult_, S_OK);
  WAVEFORMATEX* mix = nullptr;
  ASSERT_EQ(client_->GetMixFormat(&mix), S_OK);
  const auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(mix);
  // The fields behind the plain format may be read only when the extra size says they are there,
  // so this check stops the test before SubFormat is used.
  ASSERT_EQ(mix->cbSize, kExtensibleExtraSize);
  EXPECT_TRUE(extensible->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT ||
              extensible->SubFormat == KSDATAFORMAT_SUBTYPE_PCM);
  EXPECT_EQ(mix->nChannels, 2);
  win32::CoTaskMemFree(mix);
  UINT32 frames = 0;
  ASSERT_EQ(client_->GetBufferSize(&frames), S_OK);
  auto* render = Get<IAudioRenderClient>(IID_IAudioRenderClient);
  auto* clock = Get<IAudioClock>(IID_IAudioClock);
  BYTE* data = nullptr;
  ASSERT_EQ(render->GetBuffer(frames, &data), S_OK);
  // The silent flag makes the buffer's contents irrelevant, so nothing has to be written into it.
  // The whole buffer is queued before the start, leaving the output a known number of frames to
  // play.
  ASSERT_EQ(render->ReleaseBuffer(frames, AUDCLNT_BUFFERFLAGS_SILENT), S_OK);
  ASSERT_EQ(client_->Start(), S_OK);
  UINT64 position = 0;
  // SDL takes the frames in its own time, so the clock is polled. The last position read stays in
  // the variable for the check below.
  test_support::PollUntil([&] {
    clock->GetPosition(&position, nullptr);
    return position >= frames;
  });
  // Equal and not just at least: the clock must stop at the queued frames although the device goes
  // on with silence.
  EXPECT_EQ(position, frames);
  EXPECT_EQ(client_->Stop(), S_OK);
  render->Release();
  clock->Release();
}

// A scripted run that asks for its sound in a file gets one frame time of
// the output (800 frames at 48000 Hz) for each frame presented, counted from
// the run's start: silence for a frame before the output was made, then the
// frames the client queued, in order, then silence where it queued none.
// The run's plan comes from the environment, so the test runs in a new start
// of the test program.
TEST_F(MmDeviceTest, AScriptedRunsSoundFileTakesAFrameTimePerFramePresented) {
  // More than one frame time of 800, so the queued sound must carry on into the next frame: 800
  // frames in one and 200 in the other.
  constexpr UINT32 kQueued = 1000;
  // The test has two sides. The fresh process plays the scripted run in this branch and returns;
  // the first process starts it below and then checks the file it left.
  if (test_support::InFreshTestProcess()) {
    // Presented before there is a client, so the file must begin with 800 frames of silence.
    win32::automation::FramePresented();
    Client(0);
    ASSERT_EQ(initResult_, S_OK);
    auto* render = Get<IAudioRenderClient>(IID_IAudioRenderClient);
    BYTE* data = nullptr;
    ASSERT_EQ(render->GetBuffer(kQueued, &data), S_OK);
    auto* frames = reinterpret_cast<float*>(data);
    for (UINT32 i = 0; i < kQueued; ++i) {
      // Starts at 1 so that no queued sample looks like silence, and the right channel is the
      // negative of the left, so swapped channels would show.
      frames[2 * i] = static_cast<float>(i + 1);
      frames[2 * i + 1] = -static_cast<float>(i + 1);
    }
    ASSERT_EQ(render->ReleaseBuffer(kQueued, 0), S_OK);
    ASSERT_EQ(client_->Start(), S_OK);
    // With the frame presented before the client was made, this comes to four in all, or 3200
    // frames of sound.
    for (int frame = 2; frame <= 4; ++frame) win32::automation::FramePresented();
    EXPECT_EQ(client_->Stop(), S_OK);
    render->Release();
    return;
  }
  const test_support::TempDir folder;
  const std::string file = folder / "heard.raw";
  const test_support::FreshRun run =
      test_support::RunTestAfresh({{"RUZIV_AUTOMATION_FRAMES", "100"}, {"RUZIV_AUTOMATION_SOUND_FILE", file}});
  ASSERT_TRUE(run.ended) << run.output;
  // Checks made in the fresh process don't reach this one directly. Its exit code carries their
  // result, and its output is shown if they failed.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is raw samples with no header, so its size gives their number.
  std::vector<float> heard(bytes.size() / sizeof(float));
  std::memcpy(heard.data(), bytes.data(), heard.size() * sizeof(float));
  // Four frame times of 800 stereo frames, 6400 samples, all silent at first. The loop then fills
  // frames 800 to 1799, which leaves 1800 to 3199 as the silence at the end.
  std::vector<float> expected(4 * 800 * 2, 0.0f);
  for (UINT32 i = 0; i < kQueued; ++i) {
    expected[2 * (800 + i)] = static_cast<float>(i + 1);
    expected[2 * (800 + i) + 1] = -static_cast<float>(i + 1);
  }
  // Comparing whole vectors checks the length too, so a frame time too many or too few also fails.
  EXPECT_EQ(heard, expected);
}

}  // namespace
