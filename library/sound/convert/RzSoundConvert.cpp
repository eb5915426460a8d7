// The converter's dispatch over its readers: setup by trying them in
// order, reading through the staging buffer, seeking, sizes, loop ranges,
// converting everything at once, and the end.

#include "library/sound/convert/RzSoundConvert.h"

#include <algorithm>
#include <cstdlib>

#include "library/core/memory/RzMemory.h"
#include "library/core/numeric/RzBytes.h"
#include "library/core/system/RzCallTrace.h"
#include "library/sound/convert/RzSoundConvert_Internal.h"

namespace RuZiv {

namespace {

// Smaller seeks are skipped, so that a stream that asks for the place it
// is at keeps its decoded bytes.
constexpr std::int64_t kSeekSkipBytes = 16;

// Set only after the platform part has started, so a failed start can be tried again.
std::int32_t g_ConvertSystemStarted = 0;

// Picks the function table for the kind stored at setup. Every kind from 3 up shares the platform
// reader, so a new platform converter needs no case here.
const SoundConvertReader& ReaderOf(const SoundConvertState* state) {
  switch (state->convKind) {
    case kSoundConvertWave:
      return kSoundConvertWaveReader;
    case kSoundConvertVorbis:
      return kSoundConvertVorbisReader;
    case kSoundConvertOpus:
      return kSoundConvertOpusReader;
    default:
      return kSoundConvertPlatformReader;
  }
}

// Widened to 64 bits so that frame times block size is computed in 64 bits.
std::int64_t OutputBlockAlign(const SoundConvertState* state) { return state->outFormat.nBlockAlign; }

// A frame a caller asks for, within what positions can hold.
std::int64_t BoundedFrame(std::int64_t frame) { return std::clamp<std::int64_t>(frame, 0, kSoundConvertMaximumFrames); }

// Tries one reader; a failed one is closed and the stream rewound.
bool TryReader(SoundConvertState* state, const SoundConvertReader& reader) {
  // A reader's close also runs after its own open failed, so it must cope with a partly filled
  // state. The rewind lets the next reader start at the first byte again.
  if (reader.open(state) == 0) return true;
  reader.close(state);
  SoundConvert_StreamSeek(state, 0, 0);
  return false;
}

}  // namespace

// Drops decoded bytes and moves the output position to `frame`: frame 100 with 4-byte frames gives
// outPos 400. The end flag is left alone.
void SoundConvert_ResetStaging(SoundConvertState* state, std::int64_t frame) {
  state->stagingAvail = 0;
  state->stagingOffset = 0;
  state->outPos = frame * OutputBlockAlign(state);
}

// The element size of 1 makes the callback's result a byte count. A count below `bytes` is passed
// on as it is, so callers compare it with what they asked for.
std::int64_t SoundConvert_StreamRead(SoundConvertState* state, void* buffer, std::int64_t bytes) {
  if (bytes <= 0 || state->convFuncs.read == nullptr) return 0;
  return static_cast<std::int64_t>(
      state->convFuncs.read(buffer, 1, static_cast<std::size_t>(bytes), state->convStream));
}

// Callers here use origin 0 for the start of the stream and 1 for the current position.
int SoundConvert_StreamSeek(SoundConvertState* state, std::int64_t offset, int origin) {
  if (state->convFuncs.seek == nullptr) return -1;
  return state->convFuncs.seek(state->convStream, offset, origin);
}

std::int64_t SoundConvert_StreamTell(SoundConvertState* state) {
  if (state->convFuncs.tell == nullptr) return -1;
  return state->convFuncs.tell(state->convStream);
}

int SoundConvert_InitializeSystem() {
  CallTrace_Record("SoundConvert_InitializeSystem");
  if (g_ConvertSystemStarted != 0) return -1;
  if (SoundConvert_Win_InitializeSystem() != 0) return -1;
  g_ConvertSystemStarted = 1;
  return 0;
}

int SoundConvert_TerminateSystem() {
  CallTrace_Record("SoundConvert_TerminateSystem");
  if (g_ConvertSystemStarted == 0) return -1;
  // Cleared before the platform part runs, so a failing shutdown is not repeated by a second call.
  g_ConvertSystemStarted = 0;
  return SoundConvert_Win_TerminateSystem();
}

// Tries WAVE, Vorbis, Opus and then the platform, and the first reader to accept the data wins.
// The callbacks are copied, but `stream` is kept as a pointer and must stay usable until
// terminate. The reader that accepts has to leave its kind, output format and staging size in the
// state.
int SoundConvert_Setup(SoundConvertState* state, const StreamFuncs* funcs, void* stream,
                       std::int32_t disableBits, std::int32_t vorbisBytesPerSample,
                       std::int32_t vorbisDecoderChoice) {
  state->vorbisBytesPerSample = vorbisBytesPerSample;
  state->vorbisDecoderChoice = vorbisDecoderChoice;
  state->convFuncs = *funcs;
  state->convStream = stream;
  state->loopBackPos = 0;
  SoundConvert_StreamSeek(state, 0, 0);
  bool opened = false;
  if ((disableBits & kSoundConvertSkipWave) == 0) opened = TryReader(state, kSoundConvertWaveReader);
  if (!opened && (disableBits & kSoundConvertSkipVorbis) == 0)
    opened = TryReader(state, kSoundConvertVorbisReader);
  if (!opened && (disableBits & kSoundConvertSkipOpus) == 0)
    opened = TryReader(state, kSoundConvertOpusReader);
  // The platform part is asked whenever the earlier readers gave nothing; it receives the whole
  // mask and applies the remaining bits itself.
  if (!opened && SoundConvert_Win_Open(state, disableBits) != 0) return -1;
  state->convActive = 0;
  state->convAtEnd = 0;
  // At least one byte is requested, so a null result means a failed allocation and not a staging
  // size of zero.
  state->staging = static_cast<std::uint8_t*>(Memory_Alloc(
      static_cast<std::size_t>(std::max<std::int64_t>(state->stagingSize, 1)), __FILE__, __LINE__));
  if (state->staging == nullptr) {
    // Terminate refuses an inactive state, so the state is marked active just long enough for the
    // reader to be closed.
    state->convActive = 1;
    SoundConvert_Terminate(state);
    return -1;
  }
  state->stagingAvail = 0;
  state->stagingOffset = 0;
  state->outPos = 0;
  state->convActive = 1;
  return 0;
}

// Serves requests of any size from decode steps of another size. With 600 bytes staged, a request
// for 1000 copies 600, decodes again and copies up to 400 more, leaving the rest staged for the
// next call.
std::int64_t SoundConvert_Read(SoundConvertState* state, void* buffer, std::int64_t bytes) {
  if (state->convActive == 0 || state->convAtEnd != 0 || bytes <= 0) return 0;
  const SoundConvertReader& reader = ReaderOf(state);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t delivered = 0;
  while (delivered < bytes) {
    if (state->stagingAvail == 0) {
      // A decode step writes from the start of the staging buffer and sets stagingAvail, so the
      // offset must return to zero first.
      state->stagingOffset = 0;
      // A step that gives nothing ends the data too: it would never give more.
      if (reader.decode(state) != 0 || state->stagingAvail <= 0) {
        state->stagingAvail = 0;
        // Bytes copied before the end are still returned by this call; the next one gives 0 until
        // a real seek clears the flag.
        state->convAtEnd = 1;
        break;
      }
    }
    const std::int64_t count = std::min(bytes - delivered, state->stagingAvail);
    Bytes_Copy(out + delivered, state->staging + state->stagingOffset, static_cast<std::size_t>(count));
    state->stagingOffset += count;
    state->stagingAvail -= count;
    state->outPos += count;
    delivered += count;
  }
  return delivered;
}

int SoundConvert_SeekSample(SoundConvertState* state, std::int64_t frame) {
  if (state->convActive == 0) return 0;
  frame = BoundedFrame(frame);
  // With 4-byte frames, a target up to 3 frames away (12 bytes) counts as the current place. A
  // skipped seek also leaves the end flag as it was.
  if (std::llabs(frame * OutputBlockAlign(state) - state->outPos) < kSeekSkipBytes) return 0;
  // The reader's seek has to update the staging fields and outPos itself; nothing here does it
  // afterwards.
  ReaderOf(state).seek(state, frame);
  state->convAtEnd = 0;
  return 0;
}

int SoundConvert_GetFormat(const SoundConvertState* state, SoundWaveFormat* format) {
  *format = state->outFormat;
  return 0;
}

int SoundConvert_IsAtEnd(const SoundConvertState* state) { return state->convAtEnd; }

std::int64_t SoundConvert_GetOutputSize(SoundConvertState* state) {
  return ReaderOf(state).outputSize(state);
}

int SoundConvert_GetLoopInfo(const SoundConvertState* state, std::int64_t* loopStart, std::int64_t* loopEnd) {
  std::int64_t start = -1;
  std::int64_t end = -1;
  if (state->convKind == kSoundConvertWave) {
    start = state->wave.loopStart;
    end = state->wave.loopEnd;
  } else if (state->convKind == kSoundConvertVorbis) {
    start = state->vorbis.loopStart;
    end = state->vorbis.loopEnd;
  }
  // Half a range is treated as none, so a caller never sees one valid end beside a -1. Opus and
  // platform data keep both at -1.
  const bool found = start >= 0 && end >= 0;
  if (loopStart != nullptr) *loopStart = found ? start : -1;
  if (loopEnd != nullptr) *loopEnd = found ? end : -1;
  return found ? 0 : -1;
}

int SoundConvert_SetLoopBackPos(SoundConvertState* state, std::int64_t frame) {
  // Stored in bytes to compare directly with output offsets: frame 44100 with 4-byte frames
  // becomes 176400.
  state->loopBackPos = BoundedFrame(frame) * OutputBlockAlign(state);
  return 0;
}

int SoundConvert_ConvertAll(SoundConvertState* state, SoundWaveFormat* format, void** pcm,
                            std::int64_t* bytes) {
  const std::int64_t size = SoundConvert_GetOutputSize(state);
  if (size < 0) return -1;
  auto* out = static_cast<std::uint8_t*>(
      Memory_Alloc(static_cast<std::size_t>(std::max<std::int64_t>(size, 1)), __FILE__, __LINE__));
  if (out == nullptr) return -1;
  SoundConvert_SeekSample(state, 0);
  std::int64_t count = 0;
  // Integer PCM needs no conversion, so it is read straight from the data chunk into the result,
  // past the staging buffer.
  const bool plainWave =
      state->convKind == kSoundConvertWave && state->wave.srcFormat.wFormatTag == mmdevice::WAVE_FORMAT_PCM;
  if (plainWave) {
    SoundConvert_StreamSeek(state, state->dataPos, 0);
    count = SoundConvert_StreamRead(state, out, size);
    // A data chunk longer than the file gives what the file holds, in
    // whole frames.
    const std::int64_t align = std::max<std::int64_t>(OutputBlockAlign(state), 1);
    // With 4-byte frames, 1003 bytes read are cut to 1000.
    count -= count % align;
  } else {
    // The count may come out below `size`; `*bytes` reports what was really decoded, not what was
    // allocated.
    count = SoundConvert_Read(state, out, size);
  }
  *format = state->outFormat;
  *pcm = out;
  *bytes = count;
  return 0;
}

// Uses the stored kind to find the reader to close, so the kind must stay unchanged until here. A
// second call returns -1 and frees nothing.
int SoundConvert_Terminate(SoundConvertState* state) {
  if (state->convActive == 0) return -1;
  Memory_Free(state->staging);
  state->staging = nullptr;
  ReaderOf(state).close(state);
  state->convActive = 0;
  return 0;
}

}  // namespace RuZiv
