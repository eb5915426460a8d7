// The WAVE reader: RIFF and RF64 files of PCM or 32-bit float data, with
// the first loop of a "smpl" chunk as the loop range. Float data is handed
// out as 16-bit PCM.
//
// Every size in the header is checked before it is used: a damaged file is
// refused, and a data chunk that claims more than the file holds gives what
// the file holds and then ends.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/sound/convert/RzSoundConvert_Internal.h"

namespace RuZiv {

namespace {

constexpr std::int64_t kChunkHeaderBytes = 8;
constexpr std::int64_t kFmtMinimumBytes = 16;
constexpr std::int64_t kFmtWithExtraBytes = 18;
// Far more than any format block of PCM or float data.
constexpr std::int64_t kFmtMaximumBytes = 4096;
constexpr std::int64_t kSmplMinimumBytes = 60;
constexpr int kSmplLoopStartOffset = 44;
constexpr int kSmplLoopEndOffset = 48;
constexpr std::uint32_t kMaximumChannels = 64;
constexpr std::uint32_t kMaximumRate = 768000;
// A decode step is one second of output, but never more than this.
constexpr std::int64_t kMaximumStepBytes = 8 * 1024 * 1024;

bool IdIs(const std::uint8_t* id, const char* text) { return std::memcmp(id, text, 4) == 0; }

// Walks the chunks from the stream's position until one named `id`, before
// `limit` (-1: the end of the stream). Leaves the stream at its payload.
bool FindChunk(SoundConvertState* state, const char* id, std::int64_t limit, std::uint32_t* size) {
  for (;;) {
    if (limit >= 0 && SoundConvert_StreamTell(state) >= limit) return false;
    std::uint8_t header[kChunkHeaderBytes];
    if (SoundConvert_StreamRead(state, header, kChunkHeaderBytes) != kChunkHeaderBytes) return false;
    *size = LoadLe32(header + 4);
    if (IdIs(header, id)) return true;
    const std::int64_t skip = static_cast<std::int64_t>(*size) + (*size & 1);
    if (SoundConvert_StreamSeek(state, skip, 1) != 0) return false;
  }
}

SoundWaveFormat ParseFormat(const std::uint8_t* p, std::int64_t size) {
  SoundWaveFormat f{};
  f.wFormatTag = LoadLe16(p);
  f.nChannels = LoadLe16(p + 2);
  f.nSamplesPerSec = LoadLe32(p + 4);
  f.nAvgBytesPerSec = LoadLe32(p + 8);
  f.nBlockAlign = LoadLe16(p + 12);
  f.wBitsPerSample = LoadLe16(p + 14);
  f.cbSize = size >= kFmtWithExtraBytes ? LoadLe16(p + 16) : 0;
  return f;
}

bool PlausibleLayout(const SoundWaveFormat& f) {
  return f.nChannels >= 1 && f.nChannels <= kMaximumChannels && f.nSamplesPerSec >= 1 &&
         f.nSamplesPerSec <= kMaximumRate && f.nBlockAlign >= f.nChannels;
}

// One second of output in whole frames, bounded.
std::int64_t StepBytes(const SoundWaveFormat& out) {
  const std::int64_t align = out.nBlockAlign;
  const std::int64_t second = std::min<std::int64_t>(out.nAvgBytesPerSec, kMaximumStepBytes);
  return std::max(second - second % align, align);
}

bool SetUpPcm(SoundConvertState* state, const SoundWaveFormat& src, std::int64_t fmtSize) {
  SoundWaveFormat out = src;
  if (fmtSize == kFmtMinimumBytes) {
    out.cbSize = 0;
    out.wBitsPerSample = static_cast<std::uint16_t>(src.nBlockAlign / src.nChannels * 8);
  }
  // The stream's ring and refill are timed by it.
  out.nAvgBytesPerSec = out.nBlockAlign * out.nSamplesPerSec;
  state->outFormat = out;
  return true;
}

bool SetUpFloat(SoundConvertState* state, const SoundWaveFormat& src) {
  // Only 32-bit floats, whole in each frame.
  if (src.wBitsPerSample != 32 || src.nBlockAlign < src.nChannels * 4) return false;
  SoundWaveFormat& out = state->outFormat;
  out = {};
  out.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  out.nChannels = src.nChannels;
  out.nSamplesPerSec = src.nSamplesPerSec;
  out.wBitsPerSample = 16;
  out.nBlockAlign = static_cast<std::uint16_t>(src.nChannels * 2);
  out.nAvgBytesPerSec = out.nBlockAlign * src.nSamplesPerSec;
  // The file's second of data, but never more frames than the staging
  // buffer (one second of output) can take once narrowed.
  const std::int64_t srcAlign = src.nBlockAlign;
  const std::int64_t frames = std::clamp<std::int64_t>(
      std::min<std::int64_t>(src.nAvgBytesPerSec / srcAlign, StepBytes(out) / out.nBlockAlign), 1,
      kMaximumStepBytes / srcAlign + 1);
  state->wave.floatBufferSize = frames * srcAlign;
  state->wave.floatBuffer = static_cast<std::uint8_t*>(
      Memory_Alloc(static_cast<std::size_t>(state->wave.floatBufferSize), __FILE__, __LINE__));
  return state->wave.floatBuffer != nullptr;
}

// Reads the "fmt " payload and sets the output format up.
bool ReadFormat(SoundConvertState* state, std::uint32_t size) {
  if (size < kFmtMinimumBytes || size > kFmtMaximumBytes) return false;
  auto* payload = static_cast<std::uint8_t*>(Memory_Alloc(size, __FILE__, __LINE__));
  if (payload == nullptr) return false;
  state->fmtPos = SoundConvert_StreamTell(state);
  state->fmtSize = size;
  bool ok = SoundConvert_StreamRead(state, payload, size) == size;
  if (ok) {
    const SoundWaveFormat src = ParseFormat(payload, size);
    state->wave.srcFormat = src;
    ok = PlausibleLayout(src);
    if (ok && src.wFormatTag == mmdevice::WAVE_FORMAT_PCM) {
      ok = SetUpPcm(state, src, size);
    } else if (ok && src.wFormatTag == mmdevice::WAVE_FORMAT_IEEE_FLOAT) {
      ok = SetUpFloat(state, src);
    } else {
      ok = false;
    }
  }
  Memory_Free(payload);
  return ok;
}

// The first loop of a "smpl" chunk at the stream's position, as frames.
void ReadSampler(SoundConvertState* state, std::uint32_t size) {
  if (size < kSmplMinimumBytes) return;
  std::uint8_t payload[kSmplLoopEndOffset + 4];
  if (SoundConvert_StreamRead(state, payload, sizeof(payload)) != static_cast<std::int64_t>(sizeof(payload)))
    return;
  state->wave.loopStart = LoadLe32(payload + kSmplLoopStartOffset);
  state->wave.loopEnd = LoadLe32(payload + kSmplLoopEndOffset);
}

// After the data chunk first, then between "WAVE" and the data.
void FindSampler(SoundConvertState* state, std::int64_t afterWave, std::uint64_t dataChunkBytes) {
  std::uint32_t size = 0;
  const auto skip = static_cast<std::int64_t>(dataChunkBytes + (dataChunkBytes & 1));
  if (SoundConvert_StreamSeek(state, state->dataPos + skip, 0) == 0 && FindChunk(state, "smpl", -1, &size)) {
    ReadSampler(state, size);
    return;
  }
  if (SoundConvert_StreamSeek(state, afterWave, 0) == 0 && FindChunk(state, "smpl", state->dataPos, &size))
    ReadSampler(state, size);
}

// The data's bytes as far as the stream holds them: a chunk that claims
// more (a file cut short, or a size never filled in) ends where the stream
// ends, so that its length and what a whole decode allocates are real.
std::uint64_t DataBytesHeld(SoundConvertState* state, std::uint64_t claimed) {
  if (SoundConvert_StreamSeek(state, 0, 2) != 0) return claimed;
  const std::int64_t held = SoundConvert_StreamTell(state) - state->dataPos;
  if (held < 0) return 0;
  return std::min(claimed, static_cast<std::uint64_t>(held));
}

int OpenWave(SoundConvertState* state) {
  state->wave = {};
  state->wave.loopStart = state->wave.loopEnd = -1;
  state->outFormat = {};
  std::uint8_t header[12];
  if (SoundConvert_StreamRead(state, header, sizeof(header)) != static_cast<std::int64_t>(sizeof(header)))
    return -1;
  const bool rf64 = IdIs(header, "RF64");
  if ((!rf64 && !IdIs(header, "RIFF")) || !IdIs(header + 8, "WAVE")) return -1;
  const std::int64_t afterWave = SoundConvert_StreamTell(state);

  std::uint32_t size = 0;
  std::uint64_t rf64DataBytes = 0;
  if (rf64) {
    std::uint8_t ds64[20];
    if (!FindChunk(state, "ds64", -1, &size) || size < sizeof(ds64)) return -1;
    const std::int64_t payload = SoundConvert_StreamTell(state);
    if (SoundConvert_StreamRead(state, ds64, sizeof(ds64)) != static_cast<std::int64_t>(sizeof(ds64)))
      return -1;
    rf64DataBytes = LoadLe64(ds64 + 8);
    if (SoundConvert_StreamSeek(state, payload + size + (size & 1), 0) != 0) return -1;
  }
  if (!FindChunk(state, "fmt ", -1, &size) || !ReadFormat(state, size)) return -1;
  if (!FindChunk(state, "data", -1, &size)) return -1;
  state->dataPos = SoundConvert_StreamTell(state);
  const std::uint64_t dataChunkBytes = rf64 ? rf64DataBytes : size;
  // Bytes a signed position can reach.
  if (dataChunkBytes > static_cast<std::uint64_t>(INT64_MAX / 2)) return -1;
  const auto dataBytes = static_cast<std::int64_t>(DataBytesHeld(state, dataChunkBytes));
  // Whole frames of the file: float frames are narrowed whole or not at all.
  const auto align = static_cast<std::int64_t>(state->wave.srcFormat.nBlockAlign);
  state->dataSize = dataBytes - dataBytes % align;
  state->stagingSize = StepBytes(state->outFormat);
  FindSampler(state, afterWave, dataChunkBytes);
  if (SoundConvert_StreamSeek(state, state->dataPos, 0) != 0) return -1;
  state->convKind = kSoundConvertWave;
  return 0;
}

bool IsFloat(const SoundConvertState* state) {
  return state->wave.srcFormat.wFormatTag == mmdevice::WAVE_FORMAT_IEEE_FLOAT;
}

// Bytes of data left from the stream's position, up to `step`.
std::int64_t BytesToRead(SoundConvertState* state, std::int64_t step) {
  const std::int64_t done = SoundConvert_StreamTell(state) - state->dataPos;
  if (done < 0 || done >= state->dataSize) return 0;
  return std::min(state->dataSize - done, step);
}

std::int16_t NarrowFloat(float x) {
  const float scaled = x * 32768.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(scaled);
}

int DecodeFloat(SoundConvertState* state) {
  const std::int64_t want = BytesToRead(state, state->wave.floatBufferSize);
  const std::int64_t got = want > 0 ? SoundConvert_StreamRead(state, state->wave.floatBuffer, want) : 0;
  const SoundWaveFormat& src = state->wave.srcFormat;
  const std::int64_t frames = got / src.nBlockAlign;
  if (frames <= 0) return -1;
  auto* out = state->staging;
  for (std::int64_t f = 0; f < frames; ++f) {
    const std::uint8_t* frame = state->wave.floatBuffer + f * src.nBlockAlign;
    for (int c = 0; c < src.nChannels; ++c) {
      const std::uint32_t bits = LoadLe32(frame + 4 * c);
      float x = 0.0f;
      std::memcpy(&x, &bits, sizeof(x));
      const auto sample = static_cast<std::uint16_t>(NarrowFloat(x));
      *out++ = static_cast<std::uint8_t>(sample);
      *out++ = static_cast<std::uint8_t>(sample >> 8);
    }
  }
  state->stagingAvail = frames * state->outFormat.nBlockAlign;
  return 0;
}

int DecodeWave(SoundConvertState* state) {
  if (IsFloat(state)) return DecodeFloat(state);
  const std::int64_t want = BytesToRead(state, state->stagingSize);
  std::int64_t got = want > 0 ? SoundConvert_StreamRead(state, state->staging, want) : 0;
  // What the stream really gave, in whole frames: a file cut short ends
  // here instead of handing out stale bytes.
  got -= got % state->outFormat.nBlockAlign;
  if (got <= 0) return -1;
  state->stagingAvail = got;
  return 0;
}

void SeekWave(SoundConvertState* state, std::int64_t frame) {
  SoundConvert_StreamSeek(state, state->dataPos + frame * state->wave.srcFormat.nBlockAlign, 0);
  SoundConvert_ResetStaging(state, frame);
}

std::int64_t WaveOutputSize(SoundConvertState* state) {
  const SoundWaveFormat& src = state->wave.srcFormat;
  if (src.wFormatTag == mmdevice::WAVE_FORMAT_PCM) return state->dataSize;
  if (src.wFormatTag == mmdevice::WAVE_FORMAT_IEEE_FLOAT)
    return state->dataSize / src.nBlockAlign * state->outFormat.nBlockAlign;
  return -1;
}

void CloseWave(SoundConvertState* state) {
  Memory_Free(state->wave.floatBuffer);
  state->wave.floatBuffer = nullptr;
}

}  // namespace

const SoundConvertReader kSoundConvertWaveReader = {OpenWave, DecodeWave, SeekWave, WaveOutputSize,
                                                    CloseWave};

}  // namespace RuZiv
