// DirectShow MP3 decoding (kind 4): the file image is played through a
// filter graph without a clock; a sample grabber collects the decoded PCM
// into one memory block, which the converter then hands out.

#include <algorithm>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "library/sound/convert/RzSoundDShowFilters.h"
#include "platform/mmdevice/audio_client.h"

namespace RuZiv {

namespace {

// Decodes a whole MP3 stream to PCM in one go and then serves it as plain memory.
// SoundConvert_Mp3ByDirectShow copies the stream into an image, builds a graph from a memory
// reader through the sample grabber to a null renderer, and runs it to completion while pumping
// messages. Meanwhile SoundConvert_DShow_OnSample appends each decoded sample to the block in the
// SoundConvertMemPcmState kept in state->platform. After success the MemPcm functions read, seek
// and measure that block until Terminate frees it; after failure state->platform is null.
constexpr std::int64_t kGrowthBytes = 0x100000;
constexpr long kWaitStepMs = 100;

SoundConvertMemPcmState* MemPcm(SoundConvertState* state) { return static_cast<SoundConvertMemPcmState*>(state->platform); }

// Clears the pointer as well, so releasing the same variable again does nothing.
template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Everything the decoding makes; released by the destructor, the PCM
// only when it was not handed to the converter.
struct Graph {
  std::uint8_t* image = nullptr;
  D_CMemStream* stream = nullptr;
  D_CMemReader* reader = nullptr;
  dshow::IBaseFilter* nullRenderer = nullptr;
  dshow::IGraphBuilder* builder = nullptr;
  D_CSampleGrabber* grabber = nullptr;
  dshow::AM_MEDIA_TYPE type{};
  // Set once `type` has been filled by the grabber, so that the destructor frees a format block
  // only when there is one.
  bool haveType = false;
  dshow::IMediaFilter* mediaFilter = nullptr;
  dshow::IMediaControl* control = nullptr;
  dshow::IMediaEvent* event = nullptr;

  ~Graph() {
    // Stopping comes first, because the streaming thread uses the filters and, through them, the
    // image. The stream and the image go last, after the reader that was built on them.
    if (control != nullptr) control->Stop();
    ReleaseInterface(event);
    ReleaseInterface(control);
    ReleaseInterface(mediaFilter);
    if (haveType) dshow::FreeMediaType(type);
    ReleaseInterface(builder);
    ReleaseInterface(grabber);
    ReleaseInterface(nullRenderer);
    ReleaseInterface(reader);
    delete stream;
    Memory_Free(image);
  }
};

// Frees the state block and clears state->platform, so that a later Terminate finds nothing to
// free. The -1 lets callers fail in a single return statement.
int Fail(SoundConvertState* state, const char* message) {
  Log_AddShiftJis(message);
  SoundConvertMemPcmState* m = MemPcm(state);
  if (m != nullptr) {
    Memory_Free(m->pcm);
    Memory_Free(m);
    state->platform = nullptr;
  }
  return -1;
}

// Once the graph runs, its streaming thread writes into the PCM block:
// the graph stops before Fail frees the block.
int StopAndFail(Graph& g, SoundConvertState* state, const char* message) {
  // The destructor of Graph would also stop the graph, but it runs only after Fail has returned,
  // when the block is already gone.
  g.control->Stop();
  return Fail(state, message);
}

win32::HRESULT CreateInstance(const win32::CLSID& classId, const win32::IID& iid, void** object) {
  return g_WinApi.CoCreateInstance(classId, nullptr, win32::CLSCTX_INPROC_SERVER, iid, object);
}

// Each pin in the vector carries a reference that the caller must release. A filter that cannot
// list its pins gives an empty vector.
std::vector<dshow::IPin*> PinsOf(dshow::IBaseFilter* filter) {
  std::vector<dshow::IPin*> pins;
  dshow::IEnumPins* enumerator = nullptr;
  if (filter->EnumPins(&enumerator) != win32::S_OK) return pins;
  dshow::IPin* pin = nullptr;
  while (enumerator->Next(1, &pin, nullptr) == win32::S_OK) pins.push_back(pin);
  enumerator->Release();
  return pins;
}

// The renderer the graph builder chose: the first filter with a connected
// input pin and no output pin.
bool ReplaceRenderer(Graph& g) {
  dshow::IEnumFilters* filters = nullptr;
  if (g.builder->EnumFilters(&filters) != win32::S_OK) return false;
  bool replaced = false;
  dshow::IBaseFilter* filter = nullptr;
  while (!replaced && filters->Next(1, &filter, nullptr) == win32::S_OK) {
    dshow::IPin* input = SoundConvert_DShow_FindPin(filter, dshow::PINDIR_INPUT);
    dshow::IPin* output = SoundConvert_DShow_FindPin(filter, dshow::PINDIR_OUTPUT);
    dshow::IPin* peer = nullptr;
    // The null renderer is already in the graph and also has just an input pin; the ConnectedTo
    // test passes over it because that pin is still free. `output` is null in this branch and
    // needs no release.
    if (input != nullptr && output == nullptr && input->ConnectedTo(&peer) == win32::S_OK) {
      // A connection has two ends, and Disconnect breaks only the one it is given, so it is called
      // for both pins. `peer` then stays usable through the reference ConnectedTo gave.
      g.builder->Disconnect(peer);
      g.builder->Disconnect(input);
      dshow::IPin* nullInput = SoundConvert_DShow_FindPin(g.nullRenderer, dshow::PINDIR_INPUT);
      // The upstream pin now feeds the null renderer, which discards samples, so nothing is
      // played.
      replaced = nullInput != nullptr && g.builder->Connect(peer, nullInput) == win32::S_OK;
      ReleaseInterface(nullInput);
      // Only the first such filter is the renderer; a failed swap ends it.
      ReleaseInterface(peer);
      ReleaseInterface(input);
      filter->Release();
      break;
    }
    ReleaseInterface(input);
    ReleaseInterface(output);
    filter->Release();
  }
  filters->Release();
  return replaced;
}

}  // namespace

// Returns the first pin of that direction with a reference the caller must release, or null.
dshow::IPin* SoundConvert_DShow_FindPin(dshow::IBaseFilter* filter, int direction) {
  dshow::IPin* found = nullptr;
  // The loop goes on after a match, because PinsOf handed over a reference to every pin and the
  // others have to be released.
  for (dshow::IPin* pin : PinsOf(filter)) {
    dshow::PIN_DIRECTION d = dshow::PINDIR_INPUT;
    if (found == nullptr && pin->QueryDirection(&d) == win32::S_OK && d == direction) {
      found = pin;
    } else {
      pin->Release();
    }
  }
  return found;
}

// Called with each sample while the graph runs, on its streaming thread. It returns 0 even when it
// drops a sample; an allocation failure is reported through a null m->pcm instead.
int SoundConvert_DShow_OnSample(dshow::IMediaSample* sample, void* context) {
  auto* state = static_cast<SoundConvertState*>(context);
  SoundConvertMemPcmState* m = MemPcm(state);
  // Null after a failed growth: the remaining samples are dropped and the graph runs on to its
  // end.
  if (m->pcm == nullptr) return 0;
  dshow::BYTE* data = nullptr;
  if (sample->GetPointer(&data) != win32::S_OK) return 0;
  const std::int64_t length = std::max<long>(sample->GetActualDataLength(), 0);
  // For example, with capacity 10,000,000, filled 9,999,000 and a sample of 4,608 bytes, 3,608 are
  // lacking, which rounds up to one step and a capacity of 11,048,576. Lacking 1,048,577 bytes
  // would take two steps.
  if (m->filled + length > m->capacity) {
    // One step of growth, or as many as the sample needs.
    const std::int64_t needed = m->filled + length - m->capacity;
    const std::int64_t capacity = m->capacity + (needed + kGrowthBytes - 1) / kGrowthBytes * kGrowthBytes;
    auto* grown = static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(capacity), __FILE__, __LINE__));
    if (grown != nullptr) std::memcpy(grown, m->pcm, static_cast<std::size_t>(m->filled));
    // The old block is freed even when the new one could not be made, so that the null pointer
    // stands for the failure and the PCM collected so far is given up.
    Memory_Free(m->pcm);
    m->pcm = grown;
    if (grown == nullptr) return 0;
    m->capacity = capacity;
  }
  std::memcpy(m->pcm + m->filled, data, static_cast<std::size_t>(length));
  m->filled += length;
  return 0;
}

int SoundConvert_Mp3ByDirectShow(SoundConvertState* state) {
  auto* m = static_cast<SoundConvertMemPcmState*>(Memory_Alloc(sizeof(SoundConvertMemPcmState), __FILE__, __LINE__));
  if (m == nullptr) return -1;
  std::memset(m, 0, sizeof(*m));
  // Attached before anything else can fail, since Fail frees the block through state->platform and
  // the sample callback finds it there.
  state->platform = m;
  WinApi_EnsureBound();
  Graph g;
  // An empty stream, or one whose size is not positive, is refused before it is used as an
  // allocation size.
  const std::int64_t size = SoundConvert_StreamSize(state);
  if (size <= 0) return Fail(state, "MP3変換用 D_CMemStream の作成に失敗しました");
  g.image = static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(size), __FILE__, __LINE__));
  if (g.image == nullptr || SoundConvert_StreamRead(state, g.image, size) != size)
    return Fail(state, "MP3変換用 D_CMemStream の作成に失敗しました");
  SoundConvert_StreamSeek(state, 0, 0);
  g.stream = new (std::nothrow) D_CMemStream(g.image, size, 0, -1);
  if (g.stream == nullptr) return Fail(state, "MP3変換用 D_CMemStream の作成に失敗しました");
  // Preset to a failure, so the reader counts as made only if its constructor reports S_OK.
  win32::HRESULT result = win32::E_FAIL;
  g.reader = new (std::nothrow) D_CMemReader(g.stream, dshow::MEDIATYPE_Stream, dshow::MEDIASUBTYPE_MPEG1Audio, &result);
  if (g.reader == nullptr || result != win32::S_OK) return Fail(state, "MP3変換用 D_CMemReader の作成に失敗しました");
  if (CreateInstance(dshow::CLSID_NullRenderer, dshow::IID_IBaseFilter, reinterpret_cast<void**>(&g.nullRenderer)) !=
      win32::S_OK) {
    // Creation fails on a thread where COM has not been initialised, so COM is initialised here
    // and the same call is tried once more.
    g_WinApi.CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    if (CreateInstance(dshow::CLSID_NullRenderer, dshow::IID_IBaseFilter, reinterpret_cast<void**>(&g.nullRenderer)) !=
        win32::S_OK)
      return Fail(state, "MP3変換用 NullRender の作成に失敗しました");
  }
  if (g_WinApi.CoCreateInstance(dshow::CLSID_FilterGraph, nullptr,
                                win32::CLSCTX_INPROC_SERVER | win32::CLSCTX_INPROC_HANDLER, dshow::IID_IGraphBuilder,
                                reinterpret_cast<void**>(&g.builder)) != win32::S_OK)
    return Fail(state, "MP3変換用 IGraphBuilder の作成に失敗しました");
  g.grabber = new (std::nothrow) D_CSampleGrabber(&result);
  if (g.grabber == nullptr || result != win32::S_OK) return Fail(state, "MP3変換用 D_CSampleGrabber の作成に失敗しました");
  // Accepting only PCM audio forces the graph builder to put a decoder between the MP3 reader and
  // the grabber.
  dshow::AM_MEDIA_TYPE accepted{};
  accepted.majortype = dshow::MEDIATYPE_Audio;
  accepted.subtype = dshow::MEDIASUBTYPE_PCM;
  if (g.grabber->SetAcceptedMediaType(&accepted) != win32::S_OK)
    return Fail(state, "サンプルグラバフィルタのメディアタイプの設定に失敗しました");
  // Has to precede Render: the builder tries filters already in the graph when it connects pins,
  // and that is how the grabber gets into the chain.
  if (g.builder->AddFilter(g.grabber, u"SampleGrabber") != win32::S_OK)
    return Fail(state, "サンプルグラバフィルタのグラフへの追加に失敗しました");
  if (g.builder->AddFilter(g.reader, u"MemFile") != win32::S_OK)
    return Fail(state, "メモリファイルフィルタのグラフへの追加に失敗しました");
  // Builds everything downstream of the reader's pin, including a renderer of the builder's
  // choice. Success codes other than S_OK, such as a partial rendering, are treated as failures
  // too.
  if (g.builder->Render(g.reader->GetPin(0)) != win32::S_OK) return Fail(state, "グラフの構築に失敗しました");
  if (g.builder->AddFilter(g.nullRenderer, u"File Renderer") != win32::S_OK)
    return Fail(state, "ヌルレンダラーフィルタのグラフへの追加に失敗しました");
  if (!ReplaceRenderer(g)) return Fail(state, "既存レンダラーをNullレンダラーと交換する処理が失敗しました");
  // The type is known only now that the grabber is connected; it describes the PCM that the
  // callback will receive.
  if (g.grabber->GetConnectedMediaType(&g.type) != win32::S_OK)
    return Fail(state, "音声が含まれていないか、オーディオフォーマットの取得に失敗しました。");
  g.haveType = true;
  // A block two bytes short of WAVEFORMATEX is enough, as it lacks just the trailing cbSize. The
  // copy below takes no more than is there, and the zeroed `format` supplies the rest.
  if (!(g.type.formattype == dshow::FORMAT_WaveFormatEx) || g.type.cbFormat < sizeof(mmdevice::WAVEFORMATEX) - 2)
    return Fail(state, "サポート外のストリームフォーマットです。");
  mmdevice::WAVEFORMATEX format{};
  std::memcpy(&format, g.type.pbFormat, std::min<std::size_t>(g.type.cbFormat, sizeof(format)));
  // The channel count is a divisor below, so zero must not get past this point.
  if (format.wFormatTag != mmdevice::WAVE_FORMAT_PCM || format.nChannels == 0 || format.nBlockAlign == 0)
    return Fail(state, "サポート外のオーディオフォーマットです。");
  SoundWaveFormat& out = state->outFormat;
  out = {};
  out.wFormatTag = format.wFormatTag;
  out.nChannels = format.nChannels;
  out.nSamplesPerSec = format.nSamplesPerSec;
  out.nBlockAlign = format.nBlockAlign;
  // Both rates are derived from the block size rather than copied: stereo with 4-byte blocks at
  // 44,100 Hz gives 176,400 bytes per second and 4 * 8 / 2 = 16 bits per sample.
  out.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  out.wBitsPerSample = static_cast<std::uint16_t>(format.nBlockAlign * 8 / format.nChannels);
  if (g.grabber->SetCallback(&SoundConvert_DShow_OnSample, state) != win32::S_OK)
    return Fail(state, "コールバック関数を設定できません");
  // Ten times the file size, in 64 bits: a file of more than 200 MB would
  // wrap round in 32.
  m->capacity = size * 10;
  // The block must exist before Run, because the callback ignores samples while m->pcm is null.
  // Its size is only a first estimate, which the callback enlarges when needed.
  m->pcm = static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(m->capacity), __FILE__, __LINE__));
  if (m->pcm == nullptr) return Fail(state, "PCMデータを格納するメモリ領域の確保に失敗しました");
  if (g.builder->QueryInterface(dshow::IID_IMediaFilter, reinterpret_cast<void**>(&g.mediaFilter)) != win32::S_OK)
    return Fail(state, "IMediaFilter の取得に失敗しました");
  // With no reference clock the samples pass as fast as they can be decoded instead of at playing
  // speed.
  g.mediaFilter->SetSyncSource(nullptr);
  if (g.builder->QueryInterface(dshow::IID_IMediaControl, reinterpret_cast<void**>(&g.control)) != win32::S_OK)
    return Fail(state, "IMediaControl の取得に失敗しました");
  if (g.builder->QueryInterface(dshow::IID_IMediaEvent, reinterpret_cast<void**>(&g.event)) != win32::S_OK)
    return Fail(state, "IMediaEvent の取得に失敗しました");
  g.control->Run();
  if (SystemWin_ProcessMessages() != 0) return StopAndFail(g, state, "MP3変換の途中でソフトが終了しました");
  for (;;) {
    long code = 0;
    // A wait that times out does not return S_OK and its code is not looked at; the loop then
    // handles window messages, so they are served about every kWaitStepMs.
    if (g.event->WaitForCompletion(kWaitStepMs, &code) == win32::S_OK) {
      if (code == dshow::EC_ERRORABORT) return StopAndFail(g, state, "MP3変換の途中でエラーが発生しました");
      if (code == dshow::EC_COMPLETE) break;
    }
    if (SystemWin_ProcessMessages() != 0) return StopAndFail(g, state, "MP3変換の途中でソフトが終了しました");
  }
  // The callback cannot end the run itself, so a failed growth comes to light here, after
  // completion.
  if (m->pcm == nullptr) return StopAndFail(g, state, "PCMデータを格納するメモリ領域の再確保に失敗しました");
  state->convKind = kSoundConvertMemPcm;
  // Staging holds one second of output. The PCM stays with state->platform, while the destructor
  // of Graph takes down the graph and the compressed image.
  state->stagingSize = out.nAvgBytesPerSec;
  return 0;
}

int SoundConvert_Win_MemPcm_Read(SoundConvertState* state) {
  SoundConvertMemPcmState* m = MemPcm(state);
  // The end is reported as -1, not as an empty block. With 400,000 bytes and a staging size of
  // 176,400, the calls yield 176,400, 176,400 and 47,200 bytes, then -1.
  if (m->readOffset >= m->filled) return -1;
  const std::int64_t count = std::min(m->filled - m->readOffset, state->stagingSize);
  std::memcpy(state->staging, m->pcm + m->readOffset, static_cast<std::size_t>(count));
  state->stagingAvail = count;
  m->readOffset += count;
  return 0;
}

void SoundConvert_Win_MemPcm_Seek(SoundConvertState* state, std::int64_t frame) {
  SoundConvertMemPcmState* m = MemPcm(state);
  SoundConvert_ResetStaging(state, frame);
  // Uses outPos as it stands after SoundConvert_ResetStaging, so the order matters. The offset is
  // not limited here; one at or beyond `filled` makes the next read return -1.
  m->readOffset = state->outPos;
}

// An exact byte count rather than an estimate, since the whole stream was decoded beforehand.
std::int64_t SoundConvert_Win_MemPcm_GetOutputSize(SoundConvertState* state) { return MemPcm(state)->filled; }

void SoundConvert_Win_MemPcm_Terminate(SoundConvertState* state) {
  SoundConvertMemPcmState* m = MemPcm(state);
  // Null after a failed conversion or an earlier Terminate, so calling this again does nothing.
  if (m == nullptr) return;
  Memory_Free(m->pcm);
  Memory_Free(m);
  state->platform = nullptr;
}

}  // namespace RuZiv
