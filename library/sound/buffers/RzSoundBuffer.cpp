// Sound buffers on the own mixer's path; the DirectSound path hands over to
// RzSoundBufferWin.
//
// The mixer runs on the output thread, so every field it reads or writes
// (play state, positions, rate, gain and pan) changes here under the mixer
// lock.

#include "library/sound/buffers/RzSoundBuffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/sound/buffers/RzSoundBufferWin.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundWasapi.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

namespace {

// Has to stay a power of two: NewWaveBlock rounds with it as a bit mask.
constexpr std::uintptr_t kWaveDataAlignment = 16;

// Picks the back end, and is asked afresh on each call. The functions below test `valid` before
// they go to either side.
bool OwnMixer() { return g_Sound.mixerActive.load(std::memory_order_acquire) != 0; }

// Holds the mixer lock to the end of the enclosing scope, so a value named in a return statement
// is still read under it.
class MixerLock {
 public:
  MixerLock() { SysLock_Enter(&g_Sound.mixerLock, __FILE__, __LINE__); }
  ~MixerLock() { SysLock_Leave(&g_Sound.mixerLock); }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;
};

// Puts the fields and the samples into one allocation, so one free gives up both. Of the 32 extra
// bytes, up to 15 go into moving the data up to a multiple of 16 (fields ending at 0x1008 put it
// at 0x1010), and the rest lie behind it. The samples are not cleared here. A negative size gives
// null, size 0 a block without data.
SoundWaveBlock* NewWaveBlock(std::int32_t size) {
  if (size < 0) return nullptr;
  auto* block = static_cast<SoundWaveBlock*>(
      Memory_Alloc(sizeof(SoundWaveBlock) + static_cast<std::size_t>(size) + 32, __FILE__, __LINE__));
  if (block == nullptr) return nullptr;
  const auto fieldsEnd = reinterpret_cast<std::uintptr_t>(block + 1);
  block->data =
      reinterpret_cast<std::uint8_t*>((fieldsEnd + kWaveDataAlignment - 1) & ~(kWaveDataAlignment - 1));
  block->size = size;
  // This first reference belongs to the buffer being created.
  block->refCount = 1;
  return block;
}

// Relaxed order is enough because the source buffer holds a reference of its own while its block
// is being shared.
void AddWaveReference(SoundWaveBlock* block) {
  std::atomic_ref<std::int32_t>(block->refCount).fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub returns the count before the subtraction, so 1 means the last holder has let go. The
// acquire-release order makes the other holders' writes finish before the memory is freed. Null is
// accepted because a buffer on the DirectSound path has no block.
void DropWaveReference(SoundWaveBlock* block) {
  if (block == nullptr) return;
  if (std::atomic_ref<std::int32_t>(block->refCount).fetch_sub(1, std::memory_order_acq_rel) == 1)
    Memory_Free(block);
}

// The byte of silence: the middle of unsigned 8-bit data, 0 for the rest.
int SilenceByte(const SoundWaveFormat& format) { return format.wBitsPerSample == 8 ? 0x80 : 0; }

std::uint32_t DataRate(const SoundBuffer* buffer) { return buffer->bufFormat.nSamplesPerSec; }

// A bufFrequency of 0 or less, normally -1, means that no rate of its own is set and the data's
// rate applies.
bool AtDataRate(const SoundBuffer* buffer) {
  return buffer->bufFrequency <= 0 || static_cast<std::uint32_t>(buffer->bufFrequency) == DataRate(buffer);
}

// At least 1, since callers divide by it.
std::uint32_t BlockAlign(const SoundBuffer* buffer) {
  return std::max<std::uint32_t>(buffer->bufFormat.nBlockAlign, 1);
}

// 10^(hundredths of a decibel / 2000), in single precision.
float DecibelFactor(std::int32_t hundredths) {
  // For example, -600 is -6 dB and gives 10^-0.3, about 0.501.
  return std::pow(10.0f, static_cast<float>(hundredths) / 100.0f / 20.0f);
}

// The device clock in frames of the buffer's data.
bool ClockInDataFrames(const SoundBuffer* buffer, std::int64_t* frames) {
  std::uint64_t position = 0;
  std::uint64_t frequency = 0;
  // A frequency of 0 counts as no clock, which also keeps the division below from dividing by 0.
  if (Sound_Win_GetWasapiClock(&position, &frequency) != 0 || frequency == 0) return false;
  // Position over frequency is seconds, so a position of 96000 at 48000 is 2 s, or 88200 frames of
  // 44100 Hz data. Multiplying first keeps the fraction, and the 128-bit product cannot overflow.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(DataRate(buffer)) * position / frequency;
  *frames = static_cast<std::int64_t>(scaled);
  return true;
}

// The play position from the device clock, in frames from the start.
bool ClockPlayFrame(const SoundBuffer* buffer, std::int64_t* frame) {
  std::int64_t u = 0;
  if (!ClockInDataFrames(buffer, &u)) return false;
  // The device has not yet reached the frame at which this buffer started, so it still stands at
  // its beginning.
  if (buffer->startFrame > u) {
    *frame = 0;
    return true;
  }
  // With a start at 1000, a length of 500 and the clock at 2200, d is 1200: a looping buffer is at
  // frame 200, any other rests at its end, 500.
  const std::int64_t d = u - buffer->startFrame;
  const std::int64_t length = buffer->lengthFrames;
  if (d < length) {
    *frame = d;
  } else if (buffer->loop != 0 && length > 0) {
    *frame = d % length;
  } else {
    *frame = length;
  }
  return true;
}

}  // namespace

// Sets up a buffer with data of its own, or one that shares the data of `source`, whose format and
// length then win over the arguments. `buffer` must come in with `valid` 0 and inMixList 0, as the
// latter is not set here. `valid` is set last, so a failed call leaves a buffer the other
// functions turn down.
int SoundBuffer_Create(SoundBuffer* buffer, std::int32_t byteSize, const SoundWaveFormat* format,
                       SoundBuffer* source, int controlFlag, int streamFlag, int is3D) {
  if (buffer->valid != 0) return -1;
  if (source == nullptr && (format == nullptr || format->nBlockAlign == 0)) return -1;
  if (source != nullptr && source->valid == 0) return -1;
  // Cleared before the back end is chosen, so that a release on the DirectSound path finds no
  // block to drop.
  buffer->waveBlock = nullptr;
  buffer->controlFlag = controlFlag;
  buffer->streamFlag = streamFlag;
  buffer->is3D = is3D;
  if (OwnMixer()) {
    if (source != nullptr) {
      if (source->waveBlock == nullptr) return -1;
      buffer->waveBlock = source->waveBlock;
      AddWaveReference(buffer->waveBlock);
    } else {
      buffer->waveBlock = NewWaveBlock(byteSize);
      if (buffer->waveBlock == nullptr) return -1;
      // A new buffer starts silent, as the DirectSound back end's do: a ring
      // that the mixer reaches before its first refill (a soft-sound
      // player's) plays silence, not what the heap held there before.
      std::memset(buffer->waveBlock->data, SilenceByte(*format), static_cast<std::size_t>(byteSize));
    }
  } else if (SoundBuffer_Win_Create(buffer, byteSize, format, source) != 0) {
    return -1;
  }
  // The mixing state starts afresh even for a shared buffer: two buffers on one block each keep
  // their own position.
  buffer->playing = 0;
  buffer->mixPos = 0;
  buffer->mixPosStart = 0;
  buffer->mixPosFrac = 0.0;
  buffer->resampling = 0;
  buffer->loop = 0;
  buffer->frequencySet = 0;
  buffer->startValid = 0;
  buffer->startFrame = 0;
  buffer->gain = 1.0f;
  if (source != nullptr) {
    buffer->bufPan = source->bufPan;
    std::copy(std::begin(source->bufAttenuation), std::end(source->bufAttenuation), buffer->bufAttenuation);
    buffer->bufFrequency = source->bufFrequency;
    buffer->frequencySet = source->frequencySet;
    buffer->lengthFrames = source->lengthFrames;
    buffer->bufFormat = source->bufFormat;
  } else {
    buffer->bufPan = 0;
    std::fill(std::begin(buffer->bufAttenuation), std::end(buffer->bufAttenuation), 0);
    // No rate set: the data plays at its own.
    buffer->bufFrequency = -1;
    // Counts whole frames only: 4003 bytes at 4 bytes a frame make 1000 frames.
    buffer->lengthFrames = byteSize / format->nBlockAlign;
    buffer->bufFormat = *format;
  }
  buffer->valid = 1;
  return 0;
}

// Under the own mixer the duplicate shares the source's samples, so writing through either buffer
// changes both. The size is worked back from the frames, 1000 frames of 4 bytes giving 4000.
int SoundBuffer_Duplicate(SoundBuffer* buffer, SoundBuffer* source, int is3D) {
  if (source->valid == 0) return -1;
  const std::int32_t size = source->lengthFrames * source->bufFormat.nBlockAlign;
  return SoundBuffer_Create(buffer, size, &source->bufFormat, source, source->controlFlag, source->streamFlag,
                            is3D);
}

int SoundBuffer_Release(SoundBuffer* buffer) {
  if (buffer->valid == 0) return -1;
  // Takes the buffer off the mix list before its samples may be freed. Stop takes the mixer lock
  // itself, so it is not held here.
  if (OwnMixer() && buffer->inMixList != 0) SoundBuffer_Stop(buffer, 0);
  SoundBuffer_Win_Release(buffer);
  // The samples go only with the last buffer that shares them.
  DropWaveReference(buffer->waveBlock);
  buffer->waveBlock = nullptr;
  buffer->valid = 0;
  return 0;
}

int SoundBuffer_IsUsable(SoundBuffer* buffer) {
  if (buffer->valid == 0) return 0;
  return OwnMixer() ? 1 : SoundBuffer_Win_IsValid(buffer);
}

// Playing a buffer that is already on the mix list only renews its loop flag; its position and
// start frame stay.
int SoundBuffer_Play(SoundBuffer* buffer, int loop) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_Play(buffer, loop);
  MixerLock lock;
  buffer->loop = loop;
  if (buffer->inMixList == 0) {
    PointerList_InsertAfter(&g_Sound.mixListHead, &buffer->mixListNode, buffer);
    buffer->inMixList = 1;
    const double outputRate = g_SoundOutputFormat.format.nSamplesPerSec;
    // Turns the mixer's clock into frames of this data: 96000 output samples at 48000 Hz are 88200
    // frames at 44100 Hz.
    const double clockInData = outputRate > 0 ? static_cast<double>(DataRate(buffer)) *
                                                    static_cast<double>(g_SoundMixer.sampleClock) / outputRate
                                              : 0.0;
    // Set back by the starting position so that clock minus startFrame gives the place in the
    // data: with the clock at 88200 and a start at frame 1000 this is 87200, and the difference is
    // 1000 again.
    buffer->startFrame = static_cast<std::int64_t>(clockInData) - buffer->mixPosStart;
    buffer->startValid = 1;
  }
  buffer->playing = 1;
  return 0;
}

// Leaves the mixing positions as they are. `suspend` matters only to the DirectSound path, and
// stopping a buffer that is not on the list still succeeds.
int SoundBuffer_Stop(SoundBuffer* buffer, int suspend) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_Stop(buffer, suspend);
  MixerLock lock;
  if (buffer->inMixList != 0) {
    PointerList_Remove(&buffer->mixListNode);
    buffer->inMixList = 0;
  }
  buffer->playing = 0;
  return 0;
}

// An unusable buffer gives -1, so a caller must not take every nonzero answer for playing.
int SoundBuffer_IsPlaying(SoundBuffer* buffer) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_IsPlaying(buffer);
  MixerLock lock;
  return buffer->playing;
}

// Hands out pointers into the samples themselves, in two parts when the range runs past the end.
// Offset and size should be whole frames, since the checks and the split count in frames.
int SoundBuffer_Lock(SoundBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** part1,
                     std::uint32_t* size1, void** part2, std::uint32_t* size2) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_Lock(buffer, offset, bytes, part1, size1, part2, size2);
  const std::uint32_t align = BlockAlign(buffer);
  const auto length = static_cast<std::uint32_t>(std::max(buffer->lengthFrames, 0));
  const std::uint32_t offsetFrames = offset / align;
  const std::uint32_t countFrames = bytes / align;
  // Nothing outside the data can be handed out.
  if (offsetFrames >= length || countFrames > length || buffer->waveBlock == nullptr) return -1;
  std::uint8_t* data = buffer->waveBlock->data;
  *part1 = data + offset;
  // With 1000 frames of 4 bytes, offset 3600 and 800 bytes, the first part is the last 400 bytes
  // and the second the first 400. The sum cannot overflow, as neither count exceeds a positive
  // 32-bit length.
  if (offsetFrames + countFrames > length) {
    *size1 = align * (length - offsetFrames);
    *part2 = data;
    *size2 = (countFrames + offsetFrames - length) * align;
  } else {
    *size1 = bytes;
    *part2 = nullptr;
    *size2 = 0;
  }
  return 0;
}

int SoundBuffer_Unlock(SoundBuffer* buffer, void* part1, std::uint32_t size1, void* part2,
                       std::uint32_t size2) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_Unlock(buffer, part1, size1, part2, size2);
  // Lock gave out the samples themselves, so there is nothing to write back.
  return 0;
}

// 0 goes back to the data's own rate. The inner scope gives up the mixer lock before the
// DirectSound side is called.
int SoundBuffer_SetFrequency(SoundBuffer* buffer, std::int32_t hertz) {
  if (buffer->valid == 0) return -1;
  {
    MixerLock lock;
    buffer->bufFrequency = hertz == 0 ? -1 : hertz;
    if (AtDataRate(buffer)) {
      // Resampling ends only while the fractional position still stands at the start position;
      // otherwise the flag is left as it was.
      if (std::fabs(buffer->mixPosFrac - buffer->mixPosStart) < 0.0001) buffer->resampling = 0;
    } else {
      buffer->resampling = 1;
      buffer->mixPosFrac = buffer->mixPosStart;
    }
    // Stays set even when the data's rate comes back, and from then on GetPosition no longer uses
    // the device clock.
    buffer->frequencySet = 1;
  }
  if (!OwnMixer()) return SoundBuffer_Win_SetFrequency(buffer, hertz);
  return 0;
}

int SoundBuffer_GetFrequency(SoundBuffer* buffer, std::int32_t* hertz) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_GetFrequency(buffer, hertz);
  *hertz = buffer->bufFrequency > 0 ? buffer->bufFrequency : static_cast<std::int32_t>(DataRate(buffer));
  return 0;
}

// The pan is kept in the buffer, and ApplyVolume hands it on to whichever back end is active.
int SoundBuffer_SetPan(SoundBuffer* buffer, std::int32_t pan) {
  if (buffer->valid == 0) return -1;
  buffer->bufPan = std::clamp(pan, kSoundPanLeft, kSoundPanRight);
  return SoundBuffer_ApplyVolume(buffer);
}

int SoundBuffer_GetPan(SoundBuffer* buffer, std::int32_t* pan) {
  if (buffer->valid == 0) return -1;
  *pan = buffer->bufPan;
  return 0;
}

int SoundBuffer_SetVolumeAll(SoundBuffer* buffer, std::int32_t attenuation) {
  if (buffer->valid == 0) return -1;
  std::fill(std::begin(buffer->bufAttenuation), std::end(buffer->bufAttenuation), attenuation);
  return SoundBuffer_ApplyVolume(buffer);
}

// Every slot is stored, but the own mixer's gain comes from slot 0 alone.
int SoundBuffer_SetVolume(SoundBuffer* buffer, int channel, std::int32_t attenuation) {
  if (buffer->valid == 0 || channel < 0 || channel >= kSoundChannelSlots) return -1;
  buffer->bufAttenuation[channel] = attenuation;
  return SoundBuffer_ApplyVolume(buffer);
}

int SoundBuffer_GetVolume(SoundBuffer* buffer, int channel, std::int32_t* attenuation) {
  if (buffer->valid == 0 || channel < 0 || channel >= kSoundChannelSlots) return -1;
  *attenuation = buffer->bufAttenuation[channel];
  return 0;
}

int SoundBuffer_ApplyVolume(SoundBuffer* buffer) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_ApplyVolumePan(buffer);
  const std::int32_t attenuation = buffer->bufAttenuation[0];
  // The power would only come close to 0, so the silent limit is turned into an exact 0.
  const float gain = attenuation <= kSoundSilentAttenuation ? 0.0f : DecibelFactor(attenuation);
  const std::int32_t pan = buffer->bufPan;
  float panFactor = 0.0f;
  if (pan <= kSoundPanLeft) {
    panFactor = -1.0f;
  } else if (pan >= kSoundPanRight) {
    panFactor = 1.0f;
  } else if (pan != 0) {
    // The factor is how much is taken away, with the side as its sign: a pan of -600 gives 1 -
    // 0.501 and so about -0.499.
    const float away = 1.0f - DecibelFactor(-std::abs(pan));
    panFactor = pan < 0 ? -away : away;
  }
  // Taken only after the powers are worked out; both values then change under one lock.
  MixerLock lock;
  buffer->gain = gain;
  buffer->panFactor = panFactor;
  return 0;
}

// Positions are in bytes, and on the mixer's path either pointer may be null. The write position
// is how far mixing has come; the play position follows the device clock where that can be trusted
// to match the data.
int SoundBuffer_GetPosition(SoundBuffer* buffer, std::uint32_t* playPosition, std::uint32_t* writePosition) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_GetPosition(buffer, playPosition, writePosition);
  const std::uint32_t align = BlockAlign(buffer);
  MixerLock lock;
  const auto mixed = static_cast<std::uint32_t>(buffer->mixPos) * align;
  if (writePosition != nullptr) *writePosition = mixed;
  if (playPosition != nullptr) {
    std::int64_t frame = 0;
    // The clock counts only for a playing buffer whose start frame is valid and whose rate was
    // never set; otherwise the mixed position stands in for it.
    const bool fromClock = buffer->playing != 0 && buffer->startValid != 0 && buffer->frequencySet == 0 &&
                           AtDataRate(buffer) && ClockPlayFrame(buffer, &frame);
    *playPosition = fromClock ? static_cast<std::uint32_t>(frame) * align : mixed;
  }
  return 0;
}

// Gives the device clock itself, not a place in the buffer: startFrame is not subtracted. Fails on
// the DirectSound path, when stopped, or at another rate than the data's.
int SoundBuffer_GetOutputClock(SoundBuffer* buffer, std::int64_t* frames) {
  if (buffer->valid == 0 || !OwnMixer()) return -1;
  MixerLock lock;
  return buffer->playing != 0 && AtDataRate(buffer) && ClockInDataFrames(buffer, frames) ? 0 : -1;
}

int SoundBuffer_SetPosition(SoundBuffer* buffer, std::uint32_t position) {
  if (buffer->valid == 0) return -1;
  if (!OwnMixer()) return SoundBuffer_Win_SetPosition(buffer, position);
  // Rounds down to a whole frame: byte 4002 at 4 bytes a frame is frame 1000.
  const std::uint32_t frame = position / BlockAlign(buffer);
  MixerLock lock;
  // A position at or past the end changes nothing.
  if (frame >= static_cast<std::uint32_t>(std::max(buffer->lengthFrames, 0))) return -1;
  // All three positions move together, which is what lets SetFrequency see that resampling has not
  // moved on from the start.
  buffer->mixPos = buffer->mixPosStart = static_cast<std::int32_t>(frame);
  buffer->mixPosFrac = frame;
  if (buffer->bufFrequency < 0 || static_cast<std::uint32_t>(buffer->bufFrequency) == DataRate(buffer))
    buffer->resampling = 0;
  // The start frame was worked out for the old position. Until Play puts the buffer on the mix
  // list again, GetPosition reports the mixed position.
  buffer->startValid = 0;
  return 0;
}

}  // namespace RuZiv
