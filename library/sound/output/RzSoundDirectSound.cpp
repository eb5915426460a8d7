// The DirectSound output's start and end: the object, the cooperative
// level, the primary buffer and its format, the silent buffer and the
// device report in the log.

#include "library/sound/output/RzSoundDirectSound.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/output/RzSoundWin.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {

namespace {

// The flags tried first for a secondary buffer: control of frequency, pan and volume, sound that
// goes on without the focus, and the more exact play position.
constexpr dsound::DWORD kFullFlags = dsound::DSBCAPS_STATIC | dsound::DSBCAPS_CTRLFREQUENCY |
                                     dsound::DSBCAPS_CTRLPAN | dsound::DSBCAPS_CTRLVOLUME |
                                     dsound::DSBCAPS_GLOBALFOCUS | dsound::DSBCAPS_GETCURRENTPOSITION2;
// The second try gives up frequency control, global focus and the exact position, so a buffer made
// this way cannot have its frequency changed.
constexpr dsound::DWORD kFallbackFlags = dsound::DSBCAPS_STATIC | dsound::DSBCAPS_CTRLPAN | dsound::DSBCAPS_CTRLVOLUME;
constexpr std::uint32_t kMaximumPrimaryRate = 44100;
constexpr std::uint32_t kSilentRate = 22050;
constexpr std::uint32_t kSilentFrames = 9000;

// Both buffers are held from the start to Sound_Win_ShutdownDirectSound; null means there is none
// to release.
dsound::IDirectSoundBuffer* g_PrimaryBuffer = nullptr;
dsound::IDirectSoundBuffer* g_SilentBuffer = nullptr;

// The object lives in the untyped outputStarted and this is its one cast. It gives null before a
// start and after a shutdown or a failed start.
dsound::IDirectSound* DirectSoundObject() { return static_cast<dsound::IDirectSound*>(g_SoundOutput.outputStarted); }

// Undoes a start that failed after the object was stored; the object must not be null. Pass a null
// message when the failure is already logged. The result is -1 so that the caller can return it
// directly.
int FailAndRelease(const char16_t* message) {
  if (message != nullptr) Log_Add(message);
  DirectSoundObject()->Release();
  g_SoundOutput.outputStarted = nullptr;
  return -1;
}

// Takes the pointer by reference and clears it, so a second call does nothing.
void ReleaseBuffer(dsound::IDirectSoundBuffer*& buffer) {
  if (buffer == nullptr) return;
  buffer->Stop();
  buffer->Release();
  buffer = nullptr;
}

// Keeps a mono 16-bit buffer of zeros playing in a loop. A failure here is logged and leaves
// g_SilentBuffer null, and the start goes on without it.
void CreateSilentBuffer() {
  mmdevice::WAVEFORMATEX format{};
  format.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSilentRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kSilentRate * 2;
  dsound::DSBUFFERDESC description{};
  description.dwSize = sizeof(description);
  // 9000 frames of 2 bytes make 18000 bytes, about 0.4 seconds at 22050 Hz. The flags are left out
  // because the creating function fills them in.
  description.dwBufferBytes = format.nBlockAlign * kSilentFrames;
  description.lpwfxFormat = &format;
  g_SilentBuffer = Sound_Win_CreateDirectSoundBuffer(DirectSoundObject(), &description);
  if (g_SilentBuffer == nullptr) {
    Log_Add(u"無音バッファの作成に失敗しました");
    return;
  }
  void* part1 = nullptr;
  void* part2 = nullptr;
  dsound::DWORD size1 = 0;
  dsound::DWORD size2 = 0;
  // Lock may hand the range back in two parts when it wraps round the end of the buffer; the
  // second is null when one part covers it all.
  if (g_SilentBuffer->Lock(0, description.dwBufferBytes, &part1, &size1, &part2, &size2, 0) != dsound::DS_OK) {
    Log_Add(u"無音バッファのロックに失敗しました");
    g_SilentBuffer->Release();
    g_SilentBuffer = nullptr;
    return;
  }
  std::memset(part1, 0, size1);
  if (part2 != nullptr) std::memset(part2, 0, size2);
  // Unlock takes the same pointers and sizes that Lock gave, and comes before the buffer plays.
  g_SilentBuffer->Unlock(part1, size1, part2, size2);
  g_SilentBuffer->Play(0, 0, dsound::DSBPLAY_LOOPING);
}

// Called once for each device found; a nonzero result asks for the next one.
win32::BOOL LogDevice(win32::GUID*, const char16_t* description, const char16_t* module, void*) {
  Log_Printf(u"Module Name : %15s   Description : %s ", module, description);
  return 1;
}

const char16_t* Flag(dsound::DWORD flags, dsound::DWORD bit) { return (flags & bit) != 0 ? u"OK" : u"NO"; }

// Writes to the log only and returns nothing, so no failure in here stops the start. Each early
// return first undoes the log indent.
void ReportDevice() {
  dsound::DSCAPS caps{};
  // DirectSound reads dwSize to recognise the structure, so it is set before the call.
  caps.dwSize = sizeof(caps);
  DirectSoundObject()->GetCaps(&caps);
  Log_IndentIn();
  Log_Add(u"DirectSound デバイスを列挙します\n");
  const win32::HMODULE library = win32::LoadLibraryA("DSound.DLL");
  if (library == nullptr) {
    Log_Add(u"DSOUND.DLL のロードに失敗しました\n");
    Log_IndentOut();
    return;
  }
  // The function is looked up by name at run time, and decltype takes its signature from the
  // declaration so that the two cannot differ.
  const auto enumerate =
      reinterpret_cast<decltype(&dsound::DirectSoundEnumerateW)>(win32::GetProcAddress(library, "DirectSoundEnumerateW"));
  if (enumerate == nullptr) {
    win32::FreeLibrary(library);
    Log_Add(u"DirectSound デバイスの列挙用関数のポインタ取得に失敗しました\n");
    Log_IndentOut();
    return;
  }
  Log_IndentIn();
  // The library has to stay loaded until this call is over, since the pointer leads into it.
  enumerate(&LogDevice, nullptr);
  Log_IndentOut();
  // Rates are shown in thousands, so 44100 prints as 44.10, while the memory sizes below are
  // divided by 1024.
  Log_Printf(u"最大サンプリングレート:%.2fKHz 最小サンプリングレート:%.2fKHz ", caps.dwMaxSecondarySampleRate / 1000.0,
             caps.dwMinSecondarySampleRate / 1000.0);
  Log_Printf(u"総サウンドメモリ領域:%.2fKB 空きサウンドメモリ領域:%.2fKB \n", caps.dwTotalHwMemBytes / 1024.0,
             caps.dwFreeHwMemBytes / 1024.0);
  Log_Add(u"利用可能サンプリング精度\n");
  Log_Printf(u"  Primary    16bit = %s  8bit = %s ", Flag(caps.dwFlags, dsound::DSCAPS_PRIMARY16BIT),
             Flag(caps.dwFlags, dsound::DSCAPS_PRIMARY8BIT));
  Log_Printf(u"  Secondary  16bit = %s  8bit = %s \n", Flag(caps.dwFlags, dsound::DSCAPS_SECONDARY16BIT),
             Flag(caps.dwFlags, dsound::DSCAPS_SECONDARY8BIT));
  Log_Add(u"利用可能チャンネル\n");
  Log_Printf(u"  Primary    MONO = %s   STEREO = %s ", Flag(caps.dwFlags, dsound::DSCAPS_PRIMARYMONO),
             Flag(caps.dwFlags, dsound::DSCAPS_PRIMARYSTEREO));
  Log_Printf(u"  Secondary  MONO = %s   STEREO = %s \n", Flag(caps.dwFlags, dsound::DSCAPS_SECONDARYMONO),
             Flag(caps.dwFlags, dsound::DSCAPS_SECONDARYSTEREO));
  win32::FreeLibrary(library);
  Log_IndentOut();
}

}  // namespace

// Gives the object only while wasapiUnavailable is set; even then it is null when DirectSound has
// not been started.
dsound::IDirectSound* Sound_Win_DirectSound() {
  return g_SoundOutput.wasapiUnavailable != 0 ? DirectSoundObject() : nullptr;
}

// Overwrites the caller's dwFlags, which afterwards hold the set tried last. Returns null when
// both sets are refused; otherwise the caller holds the reference and must release it.
dsound::IDirectSoundBuffer* Sound_Win_CreateDirectSoundBuffer(dsound::IDirectSound* ds,
                                                              dsound::DSBUFFERDESC* description) {
  dsound::IDirectSoundBuffer* made = nullptr;
  description->dwFlags = kFullFlags;
  if (ds->CreateSoundBuffer(description, &made, nullptr) == dsound::DS_OK) return made;
  description->dwFlags = kFallbackFlags;
  if (ds->CreateSoundBuffer(description, &made, nullptr) == dsound::DS_OK) return made;
  return nullptr;
}

// Up to the creation of the primary buffer a failure releases the object and returns -1. After
// that the primary format, the silent buffer and the report may fail with no more than a log line,
// and the result is still 0.
int Sound_Win_StartDirectSound() {
  Log_Add(u"DirectSound の初期化を行います\n");
  Log_Add(u"DirectSound インターフェースの取得を行います....  ");
  // The creation call goes through the g_WinApi table, so the table is bound first.
  WinApi_EnsureBound();
  void* object = nullptr;
  if (g_WinApi.CoCreateInstance(dsound::CLSID_DirectSound, nullptr, win32::CLSCTX_ALL, dsound::IID_IDirectSound,
                                &object) != 0 ||
      object == nullptr) {
    Log_Add(u"DirectSoundインターフェースの取得に失敗しました\n");
    g_SoundOutput.outputStarted = nullptr;
    return -1;
  }
  // Stored before the initialisation because DirectSoundObject and FailAndRelease both work on
  // this field.
  g_SoundOutput.outputStarted = object;
  Log_Add(u"成功\n");
  Log_Add(u"引き続きインターフェースの初期化処理...  ");
  // An object made through CoCreateInstance must be initialised before other use; null selects the
  // default device.
  const win32::HRESULT initialized = DirectSoundObject()->Initialize(nullptr);
  if (initialized != dsound::DS_OK) {
    Log_Add(u"初期化に失敗しました\n");
    Log_PrintfShiftJis("エラーコード %x", static_cast<unsigned>(initialized));
    return FailAndRelease(nullptr);
  }
  Log_Add(u"成功\n");
  // The stand-in has no desktop window; the level does not depend on one.
  if (DirectSoundObject()->SetCooperativeLevel(nullptr, dsound::DSSCL_PRIORITY) != dsound::DS_OK)
    return FailAndRelease(u"DirectSoundの協調レベルの設定に失敗しました\n");
  // A primary buffer is described without a size or a format, which stay zero here; its format is
  // set by SetFormat further down.
  dsound::DSBUFFERDESC primary{};
  primary.dwSize = sizeof(primary);
  primary.dwFlags = dsound::DSBCAPS_PRIMARYBUFFER;
  if (DirectSoundObject()->CreateSoundBuffer(&primary, &g_PrimaryBuffer, nullptr) != dsound::DS_OK) {
    g_PrimaryBuffer = nullptr;
    return FailAndRelease(u"DirectSoundのプライマリサウンドバッファの作成に失敗しました\n");
  }
  dsound::DSCAPS caps{};
  caps.dwSize = sizeof(caps);
  DirectSoundObject()->GetCaps(&caps);
  mmdevice::WAVEFORMATEX format{};
  format.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  format.nChannels = (caps.dwFlags & dsound::DSCAPS_PRIMARYSTEREO) != 0 ? 2 : 1;
  format.wBitsPerSample = (caps.dwFlags & dsound::DSCAPS_PRIMARY16BIT) != 0 ? 16 : 8;
  // The lower of the device's highest secondary rate and 44100: a device that reaches 48000 gets
  // 44100, one that stops at 22050 gets 22050.
  format.nSamplesPerSec = caps.dwMaxSecondarySampleRate < kMaximumPrimaryRate ? caps.dwMaxSecondarySampleRate
                                                                               : kMaximumPrimaryRate;
  // For 16-bit stereo this is 4 bytes a frame, and 176400 bytes a second at 44100 Hz.
  format.nBlockAlign = static_cast<std::uint16_t>(format.wBitsPerSample / 8 * format.nChannels);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  // A refused format is only logged, and the primary buffer goes on with the one it has.
  if (g_PrimaryBuffer->SetFormat(&format) != dsound::DS_OK)
    Log_Add(u"DirectSoundのプライマリサウンドバッファのフォーマット設定に失敗しました\n");
  CreateSilentBuffer();
  ReportDevice();
  return 0;
}

// The buffers go before the object that made them. After a failed start, or on a second call, the
// pointers are null, so nothing is released and no success line is logged.
int Sound_Win_ShutdownDirectSound() {
  ReleaseBuffer(g_PrimaryBuffer);
  ReleaseBuffer(g_SilentBuffer);
  if (g_SoundOutput.outputStarted != nullptr) {
    DirectSoundObject()->Release();
    g_SoundOutput.outputStarted = nullptr;
    Log_Add(u"DirectSound の終了処理は正常に終了しました\n");
  }
  return 0;
}

}  // namespace RuZiv
