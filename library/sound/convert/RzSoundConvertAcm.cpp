// The audio compression manager's converters (kind 3): compressed RIFF
// WAVE and MPEG audio files decoded by two ACM streams over the whole
// compressed data in memory. The main stream hands out the PCM; the
// look-ahead stream decodes toward the loop point meanwhile, so that the
// jump back at the loop end swaps streams instead of decoding from the
// start.

#include <algorithm>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"
#include "platform/acm/msacm.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {

namespace {

// Source bytes converted per call.
constexpr std::int64_t kChunkSourceBytes = 0x800;
// The look-ahead stops this many output bytes before the loop point.
constexpr std::int64_t kLookAheadMargin = 0x2800;
// A RIFF chunk header is a four-character id followed by a 32-bit little-endian size.
constexpr std::int64_t kChunkHeaderBytes = 8;
// Used when the ACM reports no maximum format size.
constexpr std::uint32_t kMinimumFormatBytes = 32;
// All bits set, so that it cannot be confused with a counted total, zero included.
constexpr std::uint64_t kNoSampleCount = ~0ull;
constexpr std::uint16_t kMp3CodecDelay = 700;
// A decode step is a second of output, but never more than this: a rate
// read from a damaged header would otherwise size buffers of gigabytes.
constexpr std::int64_t kMaximumStepBytes = 8 * 1024 * 1024;

// The entry points are looked up at run time, so the program can start without the ACM library;
// setups check AcmBound before calling through the table.
struct AcmEntries {
  win32::HMODULE module;
  decltype(&acm::acmFormatSuggest) formatSuggest;
  decltype(&acm::acmStreamOpen) streamOpen;
  decltype(&acm::acmStreamClose) streamClose;
  decltype(&acm::acmMetrics) metrics;
  decltype(&acm::acmStreamPrepareHeader) prepareHeader;
  decltype(&acm::acmStreamConvert) convert;
  decltype(&acm::acmStreamUnprepareHeader) unprepareHeader;
  decltype(&acm::acmStreamSize) streamSize;
};
AcmEntries g_Acm = {};

// streamSize is bound last in a chain that stops at the first miss, so a non-null streamSize means
// that every entry was found.
bool AcmBound() { return g_Acm.module != nullptr && g_Acm.streamSize != nullptr; }

template <typename Function>
bool Bind(Function* slot, const char* name) {
  *slot = reinterpret_cast<Function>(win32::GetProcAddress(g_Acm.module, name));
  return *slot != nullptr;
}

// Both streams read the same sourceData, each with its own source offset. The state is zeroed on
// creation, so a null field means not yet acquired, and Release relies on that.
struct AcmState {
  // An allocated copy of the "fmt " block, or a built MPEG layer 3 format.
  std::uint8_t* sourceFormat;
  acm::HACMSTREAM main;
  acm::HACMSTREAM lookAhead;
  std::uint8_t* sourceData;
  std::int64_t sourceSize;
  // The next byte of sourceData to give to the main stream.
  std::int64_t mainSourceOffset;
  // MP3: frames of the whole file; WAVE: kNoSampleCount.
  std::uint64_t totalFrames;
  std::int64_t lookAheadSourceOffset;
  // Output bytes the look-ahead stream has decoded since it was opened, which is the position
  // playback has if that stream becomes the main one.
  std::int64_t lookAheadOutputOffset;
  // Receives the look-ahead's PCM, which is thrown away; only the decoder's progress matters. It
  // is stagingSize bytes long.
  std::uint8_t* scratch;
};

AcmState* Acm(SoundConvertState* state) { return static_cast<AcmState*>(state->platform); }
acm::WAVEFORMATEX* SourceFormat(AcmState* a) { return reinterpret_cast<acm::WAVEFORMATEX*>(a->sourceFormat); }

// Works at any stage of setup, because handles not yet opened are null and skipped. Clearing
// `platform` makes a second call return at once.
void Release(SoundConvertState* state) {
  AcmState* a = Acm(state);
  if (a == nullptr) return;
  if (a->main != nullptr) g_Acm.streamClose(a->main, 0);
  if (a->lookAhead != nullptr) g_Acm.streamClose(a->lookAhead, 0);
  Memory_Free(a->sourceFormat);
  Memory_Free(a->sourceData);
  Memory_Free(a->scratch);
  Memory_Free(a);
  state->platform = nullptr;
}

int Fail(SoundConvertState* state) {
  Release(state);
  return -1;
}

// Opens without a callback, so conversions finish within the call. NONREALTIME lets the ACM accept
// converters that cannot keep up with real time.
bool OpenStream(SoundConvertState* state, acm::HACMSTREAM* stream) {
  return g_Acm.streamOpen(stream, nullptr, SourceFormat(Acm(state)), &state->outFormat, nullptr, 0, 0,
                          acm::ACM_STREAMOPENF_NONREALTIME) == acm::MMSYSERR_NOERROR;
}

// A fresh stream carries no decoder history, which a restart from source offset 0 needs. The
// handle is nulled between close and open so that a failed open does not leave a closed handle for
// Release.
bool ReopenStream(SoundConvertState* state, acm::HACMSTREAM* stream) {
  if (*stream != nullptr) g_Acm.streamClose(*stream, 0);
  *stream = nullptr;
  return OpenStream(state, stream);
}

// The output format, the data block in memory, both streams and the
// scratch buffer; shared by both setups.
int FinishSetup(SoundConvertState* state, std::int64_t stagingSize) {
  AcmState* a = Acm(state);
  state->outFormat = {};
  state->outFormat.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  // Only the PCM tag is fixed by the flag; the ACM fills in rate, channels and sample size to suit
  // the source.
  if (g_Acm.formatSuggest(nullptr, SourceFormat(a), &state->outFormat, sizeof(state->outFormat),
                          acm::ACM_FORMATSUGGESTF_WFORMATTAG) != acm::MMSYSERR_NOERROR)
    return Fail(state);
  // ACM lengths are 32-bit, so larger data is refused, as is an empty range.
  if (state->dataSize <= 0 || state->dataSize > INT32_MAX) return Fail(state);
  a->sourceData = static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(state->dataSize), __FILE__, __LINE__));
  if (a->sourceData == nullptr) return Fail(state);
  SoundConvert_StreamSeek(state, state->dataPos, 0);
  // The size actually read is kept, since the stream may end early. Decoding then works from this
  // memory and no longer needs the stream.
  a->sourceSize = SoundConvert_StreamRead(state, a->sourceData, state->dataSize);
  SoundConvert_StreamSeek(state, 0, 0);
  a->mainSourceOffset = 0;
  if (!OpenStream(state, &a->main) || !OpenStream(state, &a->lookAhead)) return Fail(state);
  if (stagingSize <= 0) return Fail(state);
  const std::int64_t align = std::max<std::int64_t>(state->outFormat.nBlockAlign, 1);
  // The cap is rounded down to whole frames: with 6-byte frames, 8388608 becomes 8388606. The
  // scratch buffer gets the same size, so either stream may fill a whole step.
  stagingSize = std::min(stagingSize, kMaximumStepBytes / align * align);
  state->stagingSize = stagingSize;
  a->scratch = static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(stagingSize), __FILE__, __LINE__));
  if (a->scratch == nullptr) return Fail(state);
  // Set last, so the kind changes only once everything was acquired.
  state->convKind = kSoundConvertAcm;
  return 0;
}

// On false no platform state was stored, so callers just return -1. After true, every failure has
// to go through Fail.
bool StartState(SoundConvertState* state, std::uint64_t totalFrames) {
  if (!AcmBound()) return false;
  auto* a = static_cast<AcmState*>(Memory_Alloc(sizeof(AcmState), __FILE__, __LINE__));
  if (a == nullptr) return false;
  std::memset(a, 0, sizeof(*a));
  a->totalFrames = totalFrames;
  state->platform = a;
  return true;
}

bool ReadChunkHeader(SoundConvertState* state, char id[4], std::uint32_t* size) {
  std::uint8_t header[kChunkHeaderBytes];
  if (SoundConvert_StreamRead(state, header, kChunkHeaderBytes) != kChunkHeaderBytes) return false;
  std::memcpy(id, header, 4);
  *size = LoadLe32(header + 4);
  return true;
}

// One chunk of at most kChunkSourceBytes through `stream`: the source and
// output bytes it took and gave. False when the header cannot be prepared.
bool ConvertChunk(AcmState* a, acm::HACMSTREAM stream, std::int64_t sourceOffset, std::uint8_t* out,
                  std::int64_t outBytes, std::int64_t* used, std::int64_t* produced) {
  acm::ACMSTREAMHEADER header{};
  header.cbStruct = sizeof(header);
  header.pbSrc = a->sourceData + sourceOffset;
  // The last chunk is shorter: with 5000 source bytes and offset 4096, it is 904 bytes.
  header.cbSrcLength = static_cast<acm::DWORD>(std::min(kChunkSourceBytes, a->sourceSize - sourceOffset));
  header.pbDst = out;
  header.cbDstLength = static_cast<acm::DWORD>(outBytes);
  if (g_Acm.prepareHeader(stream, &header, 0) != acm::MMSYSERR_NOERROR) return false;
  // The result is not examined; the lengths in the header start at zero and tell how far the
  // conversion got. BLOCKALIGN converts whole blocks only, so unused source bytes are offered
  // again with the next chunk.
  g_Acm.convert(stream, &header, acm::ACM_STREAMCONVERTF_BLOCKALIGN);
  *used = header.cbSrcLengthUsed;
  *produced = header.cbDstLengthUsed;
  // The header is a local, so it must be unprepared before the function returns.
  g_Acm.unprepareHeader(stream, &header, 0);
  return true;
}

// Lets the look-ahead stream decode one chunk toward the loop point.
bool AdvanceLookAhead(SoundConvertState* state) {
  AcmState* a = Acm(state);
  if (a->lookAheadOutputOffset == state->loopBackPos) return true;
  // The loop point was moved to before what is already decoded. A stream cannot run backwards, so
  // it starts again from the beginning.
  if (a->lookAheadOutputOffset > state->loopBackPos) {
    if (!ReopenStream(state, &a->lookAhead)) return false;
    a->lookAheadSourceOffset = 0;
    a->lookAheadOutputOffset = 0;
  }
  // A loop point of 176400 stops the look-ahead once it has reached 166160. Staying short of the
  // loop point matters, because a seek can use this stream only when it has not passed the target.
  // A loop point within the margin needs no decoding ahead.
  if (state->loopBackPos - kLookAheadMargin <= a->lookAheadOutputOffset) return true;
  if (a->lookAheadSourceOffset >= a->sourceSize) return true;
  // Limits the output to the distance left, so one chunk cannot carry the look-ahead past the loop
  // point.
  const std::int64_t room = std::min(state->stagingSize, state->loopBackPos - a->lookAheadOutputOffset);
  std::int64_t used = 0;
  std::int64_t produced = 0;
  if (!ConvertChunk(a, a->lookAhead, a->lookAheadSourceOffset, a->scratch, room, &used, &produced)) return false;
  a->lookAheadSourceOffset += used;
  a->lookAheadOutputOffset += produced;
  return true;
}

// Scans the MPEG audio frames: in pass 0 for the highest sample rate, in
// pass 1 for the first frame at that rate and the total frame count.
struct Mp3Scan {
  std::int64_t audioStart;
  std::int64_t audioEnd;
  // Position and header of the frame that defines the source format; `first` stays zero when no
  // frame was found, which setup tests through its frameSize.
  std::int64_t firstPos;
  Mp3FrameHeader first;
  std::int32_t highestRate;
  std::uint64_t totalFrames;
  std::int64_t dataEnd;
};

// The next position of a frame sync (0xFF, then three set bits) with the
// stream after its second byte; false at the end of the stream.
bool FindSync(SoundConvertState* state, std::uint8_t sync[2], std::int64_t* position) {
  // Reads byte by byte, so junk or padding between frames is passed over until a sync pattern
  // appears.
  std::uint8_t previous = 0;
  bool havePrevious = false;
  for (;;) {
    std::uint8_t byte = 0;
    if (SoundConvert_StreamRead(state, &byte, 1) != 1) return false;
    if (havePrevious && previous == 0xFF && (byte & 0xE0) == 0xE0) {
      sync[0] = previous;
      sync[1] = byte;
      *position = SoundConvert_StreamTell(state) - 2;
      return true;
    }
    previous = byte;
    havePrevious = true;
  }
}

// -1 when a frame is invalid or breaks the first frame's format; 0 else.
int ScanPass(SoundConvertState* state, int pass, Mp3Scan* scan, bool* streamEnded) {
  // Each pass walks from header to header and restarts the totals. Pass 0 takes the first frame it
  // meets and accepts changing rates; pass 1 waits for the highest rate and from then on demands
  // the same rate and channel count.
  SoundConvert_StreamSeek(state, scan->audioStart, 0);
  scan->totalFrames = 0;
  bool haveFirst = false;
  scan->dataEnd = scan->audioStart;
  for (;;) {
    std::uint8_t bytes[4];
    std::int64_t position = 0;
    // Running out of stream is not an error: the frames counted so far stand, and setup does not
    // start another pass.
    if (!FindSync(state, bytes, &position)) {
      *streamEnded = true;
      return 0;
    }
    if (SoundConvert_StreamRead(state, bytes + 2, 2) != 2) {
      *streamEnded = true;
      return 0;
    }
    Mp3FrameHeader h{};
    // A frame size of zero would keep the walk from advancing, so it is refused like a bad header.
    if (SoundConvert_Win_Mp3_ParseFrameHeader(bytes, &h) != 0 || h.frameSize == 0) return -1;
    if (!haveFirst && (pass == 0 || h.sampleRate == scan->highestRate)) {
      haveFirst = true;
      scan->firstPos = position;
      scan->first = h;
    } else if (pass == 1 && haveFirst && (h.sampleRate != scan->first.sampleRate || h.channels != scan->first.channels)) {
      return -1;
    }
    if (pass == 0) scan->highestRate = std::max(scan->highestRate, h.sampleRate);
    scan->totalFrames += static_cast<std::uint64_t>(h.samplesPerFrame);
    const std::int64_t end = position + h.frameSize;
    // A last frame that crosses the end of the audio is cut: position 9900 with size 417 ends at
    // 10317, but with audioEnd 10000 dataEnd becomes 10000.
    scan->dataEnd = std::min(end, scan->audioEnd);
    if (end >= scan->audioEnd) return 0;
    SoundConvert_StreamSeek(state, end, 0);
  }
}

// Where the audio starts after an ID3v2 tag and ends before an ID3v1 tag.
void FindAudioRange(SoundConvertState* state, std::int64_t size, Mp3Scan* scan) {
  std::uint8_t tag[10] = {};
  scan->audioStart = 0;
  SoundConvert_StreamSeek(state, 0, 0);
  if (SoundConvert_StreamRead(state, tag, 10) == 10 && std::memcmp(tag, "ID3", 3) == 0) {
    // The tag length holds 7 bits in each of four bytes: 0, 0, 2, 1 gives 2 * 128 + 1 = 257.
    const std::int64_t length = (((static_cast<std::int64_t>(tag[6]) * 128 + tag[7]) * 128 + tag[8]) * 128) + tag[9];
    // The length leaves out the 10-byte header, so 257 puts the audio at 267. A version 4 tag with
    // the footer flag set has 10 more bytes.
    scan->audioStart = length + 10 + (tag[3] == 4 && (tag[5] & 0x10) != 0 ? 10 : 0);
  }
  scan->audioEnd = size;
  // An ID3v1 tag fills the last 128 bytes, so a file that small could hold no audio beside it.
  if (size > 128) {
    std::uint8_t last[3] = {};
    SoundConvert_StreamSeek(state, size - 128, 0);
    if (SoundConvert_StreamRead(state, last, 3) == 3 && std::memcmp(last, "TAG", 3) == 0) scan->audioEnd = size - 128;
  }
}

}  // namespace

int SoundConvert_Win_LoadAcm() {
  if (g_Acm.module != nullptr) return 0;
  g_Acm.module = win32::LoadLibraryA("msacm32.dll");
  if (g_Acm.module == nullptr) return -1;
  // Keep streamSize at the end of this chain, because AcmBound takes it as proof of the others.
  const bool all = Bind(&g_Acm.formatSuggest, "acmFormatSuggest") && Bind(&g_Acm.streamOpen, "acmStreamOpen") &&
                   Bind(&g_Acm.streamClose, "acmStreamClose") && Bind(&g_Acm.metrics, "acmMetrics") &&
                   Bind(&g_Acm.prepareHeader, "acmStreamPrepareHeader") && Bind(&g_Acm.convert, "acmStreamConvert") &&
                   Bind(&g_Acm.unprepareHeader, "acmStreamUnprepareHeader") && Bind(&g_Acm.streamSize, "acmStreamSize");
  return all ? 0 : -1;
}

// Converters must be terminated before this, since Release closes their streams through the table
// that is cleared here.
int SoundConvert_Win_UnloadAcm() {
  if (g_Acm.module != nullptr) win32::FreeLibrary(g_Acm.module);
  g_Acm = {};
  return 0;
}

// Accepts "fmt " as the first chunk, or right after one "bext" chunk; later chunks are skipped
// until "data". The format block is kept whole, because compressed formats store decoder
// parameters behind the common fields.
int SoundConvert_Win_AcmWave_Setup(SoundConvertState* state) {
  if (!StartState(state, kNoSampleCount)) return -1;
  AcmState* a = Acm(state);
  char id[4];
  std::uint32_t size = 0;
  std::uint8_t wave[4];
  if (!ReadChunkHeader(state, id, &size) || std::memcmp(id, "RIFF", 4) != 0) return Fail(state);
  if (SoundConvert_StreamRead(state, wave, 4) != 4 || std::memcmp(wave, "WAVE", 4) != 0) return Fail(state);
  if (!ReadChunkHeader(state, id, &size)) return Fail(state);
  if (std::memcmp(id, "bext", 4) == 0) {
    SoundConvert_StreamSeek(state, size, 1);
    if (!ReadChunkHeader(state, id, &size)) return Fail(state);
  }
  if (std::memcmp(id, "fmt ", 4) != 0 || size < 16 || size > 0x10000) return Fail(state);
  // A 16-byte block lacks cbSize, so the allocation covers at least a full WAVEFORMATEX and
  // zeroing supplies the missing field.
  const std::uint32_t allocation = std::max<std::uint32_t>(size, sizeof(acm::WAVEFORMATEX));
  a->sourceFormat = static_cast<std::uint8_t*>(Memory_Alloc(allocation, __FILE__, __LINE__));
  if (a->sourceFormat == nullptr) return Fail(state);
  std::memset(a->sourceFormat, 0, allocation);
  state->fmtPos = SoundConvert_StreamTell(state);
  state->fmtSize = size;
  if (SoundConvert_StreamRead(state, a->sourceFormat, size) != size) return Fail(state);
  acm::WAVEFORMATEX* format = SourceFormat(a);
  if (format->wFormatTag == mmdevice::WAVE_FORMAT_PCM && size == 16) {
    // Bits per sample are derived from the block size: 4 bytes over 2 channels gives 2 * 8 = 16.
    // Zero channels give 0 and avoid the division.
    format->wBitsPerSample = format->nChannels != 0 ? static_cast<std::uint16_t>(format->nBlockAlign / format->nChannels * 8) : 0;
    format->cbSize = 0;
  }
  // RIFF chunks start at even offsets, so an odd size is followed by one padding byte.
  if (size & 1) SoundConvert_StreamSeek(state, 1, 1);
  // Ends at "data" or when no further header can be read, so a file without a data chunk fails the
  // setup.
  for (;;) {
    if (!ReadChunkHeader(state, id, &size)) return Fail(state);
    if (std::memcmp(id, "data", 4) == 0) break;
    if (SoundConvert_StreamSeek(state, static_cast<std::int64_t>(size) + (size & 1), 1) != 0) return Fail(state);
  }
  state->dataPos = SoundConvert_StreamTell(state);
  state->dataSize = size;
  // A data chunk that claims more than the file holds gives what it holds.
  const std::int64_t streamSize = SoundConvert_StreamSize(state);
  if (streamSize >= 0) state->dataSize = std::min(state->dataSize, streamSize - state->dataPos);
  acm::WAVEFORMATEX suggested{};
  suggested.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  if (g_Acm.formatSuggest(nullptr, format, &suggested, sizeof(suggested), acm::ACM_FORMATSUGGESTF_WFORMATTAG) !=
      acm::MMSYSERR_NOERROR)
    return Fail(state);
  // One second of output per decode step, for example 176400 bytes for 44100 Hz 16-bit stereo.
  return FinishSetup(state, suggested.nAvgBytesPerSec);
}

// MP3 data has no format block, so one is built from the frame headers. The scan also gives an
// exact length, which the output size uses later.
int SoundConvert_Win_AcmMp3_Setup(SoundConvertState* state) {
  if (!StartState(state, 0)) return -1;
  AcmState* a = Acm(state);
  const std::int64_t size = SoundConvert_StreamSize(state);
  if (size <= 0) return Fail(state);
  Mp3Scan scan{};
  FindAudioRange(state, size, &scan);
  bool ended = false;
  // The second pass needs the highest rate found by the first. If the first ran out of stream, its
  // own results are used.
  for (int pass = 0; pass < 2 && !ended; ++pass) {
    if (ScanPass(state, pass, &scan, &ended) != 0) return Fail(state);
  }
  if (scan.first.frameSize == 0) return Fail(state);
  a->totalFrames = scan.totalFrames;
  acm::DWORD formatBytes = 0;
  g_Acm.metrics(nullptr, acm::ACM_METRIC_MAX_SIZE_FORMAT, &formatBytes);
  if (formatBytes == 0) formatBytes = kMinimumFormatBytes;
  // The block must hold at least the layer 3 structure that is copied into it below, whatever size
  // the ACM reports.
  formatBytes = std::max<acm::DWORD>(formatBytes, sizeof(acm::MPEGLAYER3WAVEFORMAT));
  a->sourceFormat = static_cast<std::uint8_t*>(Memory_Alloc(formatBytes, __FILE__, __LINE__));
  if (a->sourceFormat == nullptr) return Fail(state);
  std::memset(a->sourceFormat, 0, formatBytes);
  acm::MPEGLAYER3WAVEFORMAT mp3{};
  mp3.wfx.wFormatTag = acm::WAVE_FORMAT_MPEGLAYER3;
  mp3.wfx.nChannels = static_cast<std::uint16_t>(scan.first.channels);
  mp3.wfx.nSamplesPerSec = static_cast<std::uint32_t>(scan.first.sampleRate);
  // Kilobits to bytes per second: 128 gives 16000.
  mp3.wfx.nAvgBytesPerSec = static_cast<std::uint32_t>(scan.first.bitRateKbps * 1000 / 8);
  mp3.wfx.nBlockAlign = 1;
  mp3.wfx.cbSize = acm::MPEGLAYER3_WFX_EXTRA_BYTES;
  mp3.wID = acm::MPEGLAYER3_ID_MPEG;
  mp3.fdwFlags = static_cast<acm::DWORD>(scan.first.padding);
  mp3.nBlockSize = static_cast<std::uint16_t>(scan.first.frameSize);
  mp3.nFramesPerBlock = 1;
  mp3.nCodecDelay = kMp3CodecDelay;
  std::memcpy(a->sourceFormat, &mp3, sizeof(mp3));
  // Only the bytes from the chosen first frame to the end of the last one are loaded, so tags stay
  // out of the decoder.
  state->dataPos = scan.firstPos;
  state->dataSize = scan.dataEnd - scan.firstPos;
  acm::WAVEFORMATEX suggested{};
  suggested.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  if (g_Acm.formatSuggest(nullptr, SourceFormat(a), &suggested, sizeof(suggested),
                          acm::ACM_FORMATSUGGESTF_WFORMATTAG) != acm::MMSYSERR_NOERROR)
    return Fail(state);
  // A third more than one second of output: 176400 bytes per second gives 235200.
  return FinishSetup(state, static_cast<std::int64_t>(suggested.nAvgBytesPerSec) * 4 / 3);
}

int SoundConvert_Win_Acm_Read(SoundConvertState* state) {
  AcmState* a = Acm(state);
  // Each main step also moves the look-ahead by at most one chunk, which spreads the cost of
  // reaching the loop point over normal playback.
  if (!AdvanceLookAhead(state)) return -1;
  if (a->mainSourceOffset >= a->sourceSize) return -1;
  std::int64_t used = 0;
  std::int64_t produced = 0;
  if (!ConvertChunk(a, a->main, a->mainSourceOffset, state->staging, state->stagingSize, &used, &produced))
    return -1;
  state->stagingAvail = produced;
  a->mainSourceOffset += used;
  if (produced == 0) {
    state->stagingAvail = 0;
    // Moving the offset to the end makes later reads fail at once instead of offering the same
    // bytes again, until a seek sets a new offset.
    a->mainSourceOffset = a->sourceSize;
    return -1;
  }
  return 0;
}

void SoundConvert_Win_Acm_Seek(SoundConvertState* state, std::int64_t frame) {
  AcmState* a = Acm(state);
  const std::int64_t target = frame * state->outFormat.nBlockAlign;
  // The target is already decoded: with outPos 4000 and 1000 bytes staged, target 4400 skips 400
  // and leaves 600. No stream is touched.
  if (target >= state->outPos && target <= state->outPos + state->stagingAvail) {
    const std::int64_t skip = target - state->outPos;
    state->stagingOffset += skip;
    state->stagingAvail -= skip;
    state->outPos = target;
    return;
  }
  if (target < state->outPos) {
    // The look-ahead can take over if it has not passed the target. One that has decoded nothing
    // is at offset 0 and serves as a plain restart.
    if (target >= a->lookAheadOutputOffset) {
      std::swap(a->main, a->lookAhead);
      a->mainSourceOffset = a->lookAheadSourceOffset;
      // The position must follow the stream that is now the main one; the loop below decodes the
      // rest of the way to the target.
      state->outPos = a->lookAheadOutputOffset;
      state->stagingAvail = 0;
      state->stagingOffset = 0;
      // The former main stream has run past the loop point, so it is opened anew and begins the
      // next look-ahead from the start.
      ReopenStream(state, &a->lookAhead);
      a->lookAheadSourceOffset = 0;
      a->lookAheadOutputOffset = 0;
    } else {
      // The look-ahead is beyond the target and keeps its progress; only the main stream starts
      // over.
      ReopenStream(state, &a->main);
      SoundConvert_StreamSeek(state, state->dataPos, 0);
      a->mainSourceOffset = 0;
      state->stagingAvail = 0;
      state->stagingOffset = 0;
      state->outPos = 0;
    }
  }
  // Decodes and discards whole steps until the target lies within the staged bytes. Forward seeks
  // come straight here.
  while (state->outPos + state->stagingAvail < target) {
    state->outPos += state->stagingAvail;
    state->stagingAvail = 0;
    state->stagingOffset = 0;
    if (SoundConvert_Win_Acm_Read(state) != 0) {
      state->stagingAvail = 0;
      // The data ended before the target, so outPos stays at the last position reached.
      return;
    }
  }
  // With steps of 4608 bytes and target 10500, two steps are dropped and outPos is 9216; skipping
  // 1284 leaves 3324 bytes staged.
  const std::int64_t skip = target - state->outPos;
  state->stagingOffset += skip;
  state->stagingAvail -= skip;
  state->outPos = target;
}

std::int64_t SoundConvert_Win_Acm_GetOutputSize(SoundConvertState* state) {
  AcmState* a = Acm(state);
  // MP3 sizes come from the scanned headers: 100 frames of 1152 samples at 4 bytes each give
  // 460800. For WAVE the ACM converts the source length instead, and the result stays 0 if it
  // gives none.
  if (a->totalFrames != kNoSampleCount)
    return static_cast<std::int64_t>(a->totalFrames) * state->outFormat.nBlockAlign;
  acm::DWORD bytes = 0;
  g_Acm.streamSize(a->main, static_cast<acm::DWORD>(a->sourceSize), &bytes, acm::ACM_STREAMSIZEF_SOURCE);
  return bytes;
}

void SoundConvert_Win_Acm_Terminate(SoundConvertState* state) { Release(state); }

}  // namespace RuZiv
