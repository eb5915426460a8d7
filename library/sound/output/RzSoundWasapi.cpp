// WASAPI start, playback thread, clock, shutdown and device-change restart.

#include "library/sound/output/RzSoundWasapi.h"

#include <algorithm>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/numeric/RzWideMath.h"
#include "library/core/threads/RzThread.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundNotification.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

WasapiState g_WasapiState = {};
std::atomic<std::int32_t> g_AudioDeviceChanged{0};

namespace {

using mmdevice::WAVEFORMATEX;
using mmdevice::WAVEFORMATEXTENSIBLE;
using win32::FAILED;
using win32::SUCCEEDED;

constexpr std::int64_t kUnitsPerMillisecond = 10'000;
constexpr std::uint64_t kUnitsPerSecond = 10'000'000;

template <typename Interface>
void ReleaseAndClear(Interface*& object) {
  if (object == nullptr) return;
  object->Release();
  object = nullptr;
}

// The mix format by its real size: a plain WAVEFORMATEX tells its float
// flag by its tag and its valid bits by its container.
void TakeMixFormat(const WAVEFORMATEX* mix) {
  WasapiState& s = g_WasapiState;
  s.mixFormat = {};
  const std::size_t bytes = std::min(sizeof(WAVEFORMATEX) + mix->cbSize, sizeof(WAVEFORMATEXTENSIBLE));
  std::memcpy(&s.mixFormat, mix, bytes);
  const bool extensible = bytes == sizeof(WAVEFORMATEXTENSIBLE);
  SoundOutputFormat& out = g_SoundOutputFormat;
  out.format = s.mixFormat.Format;
  if (extensible) {
    out.validBits = s.mixFormat.Samples.wValidBitsPerSample;
    out.isFloat = s.mixFormat.SubFormat == mmdevice::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT ? 1 : 0;
  } else {
    out.validBits = mix->wBitsPerSample;
    out.isFloat = mix->wFormatTag == mmdevice::WAVE_FORMAT_IEEE_FLOAT ? 1 : 0;
  }
}

void LogMixFormat() {
  const SoundOutputFormat& out = g_SoundOutputFormat;
  Log_Printf(u"チャンネル数  　   : %d ch", out.format.nChannels);
  Log_Printf(u"量子化ビット深度   : %d bit", out.format.wBitsPerSample);
  Log_Printf(u"有効ビット深度　   : %d bit", out.validBits);
  Log_Printf(u"サンプリングレート : %d Hz", static_cast<int>(out.format.nSamplesPerSec));
  Log_Add(out.isFloat != 0 ? u"データ形式         : 浮動小数点型" : u"データ形式         : 整数型");
}

void LogDeviceName() {
  WasapiState& s = g_WasapiState;
  mmdevice::IPropertyStore* store = nullptr;
  if (FAILED(s.device->OpenPropertyStore(mmdevice::STGM_READ, &store))) return;
  mmdevice::PROPVARIANT name;
  mmdevice::PropVariantInit(&name);
  if (SUCCEEDED(store->GetValue(mmdevice::PKEY_Device_FriendlyName, &name))) {
    if (name.vt == mmdevice::VT_LPWSTR) Log_Printf(u"デバイス名 : %s", name.pwszVal);
    g_WinApi.PropVariantClear(&name);
  }
  store->Release();
}

win32::HRESULT ActivateAudioClient() {
  WasapiState& s = g_WasapiState;
  return s.device->Activate(mmdevice::IID_IAudioClient, win32::CLSCTX_ALL, nullptr,
                            reinterpret_cast<void**>(&s.audioClient));
}

win32::HRESULT InitializeAudioClient() {
  WasapiState& s = g_WasapiState;
  return s.audioClient->Initialize(mmdevice::AUDCLNT_SHAREMODE_SHARED, 0, s.period, 0, &s.mixFormat.Format,
                                   nullptr);
}

// The period whose buffer is `frames` frames long, exactly.
std::int64_t AlignedPeriod(std::uint32_t frames, std::uint32_t rate) {
  const std::uint32_t units[2] = {static_cast<std::uint32_t>(kUnitsPerSecond), 0};
  const std::uint32_t count[2] = {frames, 0};
  std::uint32_t product[4];
  Math_Mul64To128(units, count, product);
  const std::uint32_t divisor[2] = {rate, 0};
  std::uint32_t quotient[2];
  Math_Div128By64(product, divisor, quotient);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(quotient[1]) << 32) | quotient[0]);
}

// Retries once with the period that the endpoint's aligned buffer size
// gives. Null on success, else the message to log.
const char16_t* RetryWithAlignedPeriod(win32::HRESULT* result) {
  WasapiState& s = g_WasapiState;
  Log_Add(
      u"オーディオクライアントの初期化が AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED "
      u"エラーで失敗しました、遅延時間を調整します");
  std::uint32_t frames = 0;
  s.audioClient->GetBufferSize(&frames);
  Log_Printf(u"オーディオクライアントのバッファサンプル数 : %d sample", static_cast<int>(frames));
  s.period = AlignedPeriod(frames, s.mixFormat.Format.nSamplesPerSec);
  Log_Printf(u"調整後の遅延時間   : %.1f μs ( %.3f ms )", static_cast<double>(s.period) / 10.0,
             static_cast<double>(s.period) / kUnitsPerMillisecond);
  ReleaseAndClear(s.audioClient);
  if (FAILED(ActivateAudioClient())) return u"オーディオクライアントの再取得に失敗しました\n";
  *result = InitializeAudioClient();
  return nullptr;
}

win32::DWORD WasapiThreadProc(void*) {
  const std::uint32_t sleepMs = Sound_Win_WasapiSleepMs(g_WasapiState.period);
  while (g_WasapiState.running.load(std::memory_order_acquire) == 1) {
    g_WinApi.Sleep(sleepMs);
    Sound_Win_WasapiFeed();
  }
  return 0;
}

// Play-position reads (a stream refill on the stream thread, a soft
// sound's refill) use the clock while they hold the mixer lock: it changes
// hands only under that lock, and the old one is released once no read can
// still be inside it. Only the thread that starts and ends the output
// writes it. With no clock to change, the lock is not taken: a second end of
// the sound system comes after its locks are gone.
void ReplaceClock(mmdevice::IAudioClock* clock) {
  if (clock == nullptr && g_WasapiState.clock == nullptr) return;
  SysLock_Enter(&g_Sound.mixerLock, __FILE__, __LINE__);
  mmdevice::IAudioClock* old = g_WasapiState.clock;
  g_WasapiState.clock = clock;
  SysLock_Leave(&g_Sound.mixerLock);
  if (old != nullptr) old->Release();
}

// Pre-roll: the whole endpoint buffer in silence before the start.
void FillWithSilence() {
  WasapiState& s = g_WasapiState;
  win32::BYTE* data = nullptr;
  if (FAILED(s.renderClient->GetBuffer(s.bufferFrames, &data))) return;
  std::memset(data, 0, static_cast<std::size_t>(s.mixFormat.Format.nBlockAlign) * s.bufferFrames);
  s.renderClient->ReleaseBuffer(s.bufferFrames, 0);
}

// The steps that can fail, in order; null when all went well, else the
// message of the failed step. A failed initialisation of the audio client
// gives a format for its error code, which goes to `errorCode`.
// A restart finds the enumerator and the notification client of the
// earlier start still in place and keeps them.
const char16_t* StartSteps(WAVEFORMATEX** mix, win32::HRESULT* errorCode) {
  WasapiState& s = g_WasapiState;
  if (s.enumerator == nullptr) {
    if (FAILED(g_WinApi.CoCreateInstance(mmdevice::CLSID_MMDeviceEnumerator, nullptr, win32::CLSCTX_ALL,
                                         mmdevice::IID_IMMDeviceEnumerator,
                                         reinterpret_cast<void**>(&s.enumerator))))
      return u"IMMDeviceEnumerator の取得に失敗しました\n";
    s.notificationClient = D_CMMNotificationClient::Create();
    if (s.notificationClient != nullptr)
      s.enumerator->RegisterEndpointNotificationCallback(s.notificationClient);
  }
  if (FAILED(s.enumerator->GetDefaultAudioEndpoint(mmdevice::eRender, mmdevice::eConsole, &s.device)))
    return u"IMMDevice の取得に失敗しました\n";
  LogDeviceName();
  if (FAILED(ActivateAudioClient())) return u"オーディオクライアントの取得に失敗しました\n";

  s.audioClient->GetDevicePeriod(&s.defaultPeriod, &s.minimumPeriod);
  Log_Printf(u"デフォルト遅延時間 : %.3f ms", static_cast<double>(s.defaultPeriod) / kUnitsPerMillisecond);
  Log_Printf(u"最小遅延時間       : %.3f ms", static_cast<double>(s.minimumPeriod) / kUnitsPerMillisecond);
  s.period = s.defaultPeriod;
  Log_Printf(u"遅延時間           : %.3f ms", static_cast<double>(s.period) / kUnitsPerMillisecond);

  if (FAILED(s.audioClient->GetMixFormat(mix)) || *mix == nullptr)
    return u"WASAPI の共有モードのサウンドフォーマットの取得に失敗しました\n";
  TakeMixFormat(*mix);
  LogMixFormat();

  win32::HRESULT result = InitializeAudioClient();
  if (result == mmdevice::AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED) {
    if (const char16_t* failure = RetryWithAlignedPeriod(&result)) return failure;
  }
  if (FAILED(result)) {
    *errorCode = result;
    return u"オーディオクライアントの初期化に失敗しました　エラーコード：%08x";
  }
  mmdevice::IAudioClock* clock = nullptr;
  if (FAILED(s.audioClient->GetService(mmdevice::IID_IAudioClock, reinterpret_cast<void**>(&clock))))
    return u"オーディオクロックの取得に失敗しました\n";
  ReplaceClock(clock);
  if (FAILED(s.audioClient->GetService(mmdevice::IID_IAudioRenderClient,
                                       reinterpret_cast<void**>(&s.renderClient))))
    return u"オーディオレンダラーの取得に失敗しました\n";
  s.audioClient->GetBufferSize(&s.bufferFrames);
  FillWithSilence();
  if (SoundMixer_Setup(g_SoundOutputFormat.isFloat, static_cast<int>(s.bufferFrames)) != 0)
    return u"自前ミキシング作業用バッファの確保に失敗しました\n";
  // The device's clock starts from 0 now, whether this is the first device
  // or one that took over after a change; the mixer's must start with it.
  SoundMixer_RestartClock();
  s.running.store(1, std::memory_order_release);
  s.thread = g_WinApi.CreateThread(nullptr, 0, WasapiThreadProc, nullptr, 0, nullptr);
  if (s.thread == nullptr) {
    s.running.store(0, std::memory_order_release);
    return u"オーディオ再生用スレッドの作成に失敗しました\n";
  }
  g_WinApi.SetThreadPriority(s.thread, win32::THREAD_PRIORITY_TIME_CRITICAL);
  return nullptr;
}

// Everything but the enumerator and the notification client: the thread
// and what it plays through.
void ReleaseDeviceObjects() {
  WasapiState& s = g_WasapiState;
  Sound_Win_StopWasapiThread();
  ReleaseAndClear(s.renderClient);
  ReleaseAndClear(s.audioClient);
  ReplaceClock(nullptr);
  ReleaseAndClear(s.device);
}

void ReleaseListener() {
  WasapiState& s = g_WasapiState;
  if (s.enumerator != nullptr) {
    if (s.notificationClient != nullptr)
      s.enumerator->UnregisterEndpointNotificationCallback(s.notificationClient);
    ReleaseAndClear(s.enumerator);
  }
  ReleaseAndClear(s.notificationClient);
}

// A failed first start gives WASAPI up for the process (DirectSound takes
// over). A failed restart after a change of device keeps the enumerator
// and its notification client, so that the next change (the device back,
// another one plugged in) is heard and tried again; WASAPI stays the
// output to shut down.
int StartWasapi(bool restart) {
  WinApi_EnsureBound();
  g_Sound.mixerActive.store(1, std::memory_order_release);
  Log_Add(u"WASAPI の初期化を行います\n");
  Log_IndentIn();
  WAVEFORMATEX* mix = nullptr;
  win32::HRESULT errorCode = win32::S_OK;
  const char16_t* failure = StartSteps(&mix, &errorCode);
  if (failure != nullptr) {
    Log_IndentOut();
    if (errorCode != win32::S_OK) {
      Log_Printf(failure, static_cast<unsigned>(errorCode));
    } else {
      Log_Add(failure);
    }
    if (restart) {
      ReleaseDeviceObjects();
    } else {
      Sound_Win_ShutdownWasapi();
      g_SoundOutput.wasapiUnavailable = 1;
    }
    g_WinApi.CoTaskMemFree(mix);
    g_Sound.mixerActive.store(0, std::memory_order_release);
    return -1;
  }
  g_WinApi.CoTaskMemFree(mix);
  g_WasapiState.audioClient->Start();
  Log_Add(u"動作モード         : 共有モード");
  Log_IndentOut();
  Log_Add(u"WASAPI の初期化は正常に終了しました\n");
  return 0;
}

}  // namespace

int Sound_Win_StartWasapi() { return StartWasapi(false); }

void Sound_Win_StopWasapiThread() {
  WasapiState& s = g_WasapiState;
  if (s.thread == nullptr) return;
  s.running.store(0, std::memory_order_release);
  g_WinApi.WaitForSingleObject(s.thread, win32::INFINITE);
  g_WinApi.CloseHandle(s.thread);
  s.thread = nullptr;
}

int Sound_Win_ShutdownWasapi() {
  ReleaseDeviceObjects();
  ReleaseListener();
  return 0;
}

int Sound_Win_GetWasapiClock(std::uint64_t* position, std::uint64_t* frequency) {
  WasapiState& s = g_WasapiState;
  if (s.clock == nullptr) return -1;
  std::uint64_t readFrequency = 0;
  std::uint64_t readPosition = 0;
  if (FAILED(s.clock->GetFrequency(&readFrequency)) || FAILED(s.clock->GetPosition(&readPosition, nullptr)))
    return -1;
  *frequency = readFrequency;
  *position = readPosition;
  return 0;
}

std::uint32_t Sound_Win_WasapiSleepMs(std::int64_t period) {
  return static_cast<std::uint32_t>(std::max<std::int64_t>(period / 20'000, 1));
}

void Sound_Win_WasapiFeed() {
  WasapiState& s = g_WasapiState;
  std::uint32_t padding = 0;
  if (FAILED(s.audioClient->GetCurrentPadding(&padding)) || padding >= s.bufferFrames) return;
  const std::uint32_t frames = s.bufferFrames - padding;
  win32::BYTE* data = nullptr;
  if (FAILED(s.renderClient->GetBuffer(frames, &data))) return;
  const int stride = s.mixFormat.Format.nBlockAlign;
  const int mixed = SoundMixer_Mix(data, data + s.mixFormat.Format.wBitsPerSample / 8, stride, frames);
  s.renderClient->ReleaseBuffer(frames, mixed == 0 ? 0 : mmdevice::AUDCLNT_BUFFERFLAGS_SILENT);
}

}  // namespace RuZiv

namespace RuZiv {

// A failed restart leaves no output: it reports itself stopped, so every
// sound operation fails cleanly instead of reaching buffers that nothing
// plays. It still listens for device changes, and the first restart that
// succeeds brings the output back with the sounds that were playing. A
// change seen after the sound system has ended is dropped: its locks and
// lists are gone, and a playback thread started now would outlive them.
int Sound_RestartOutputOnDeviceChange() {
  if (g_AudioDeviceChanged.exchange(0, std::memory_order_acq_rel) == 0) return 0;
  if (g_Sound.initialized.load() == 0) return 0;
  ReleaseDeviceObjects();
  if (StartWasapi(true) != 0) {
    if (g_SoundOutput.outputStarted != nullptr)
      Log_Add(u"出力デバイスの変更後に WASAPI を再開できませんでした、サウンドの出力を停止します\n");
    g_SoundOutput.outputStarted = nullptr;
    return 0;
  }
  g_SoundOutput.outputStarted = kWasapiOutputMarker;
  return 0;
}

}  // namespace RuZiv
