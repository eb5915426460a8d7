// The stream update: every active stream's ring is topped up ahead of its
// play cursor, its sources are read one after another, loops jump back,
// and once the data has ended the ring plays silence until the cursor has
// passed the last data byte.

#include <algorithm>

#include "library/sound/output/RzSoundWin.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"
#include "library/sound/stream/RzSoundStream_Timing.h"

namespace RuZiv {

namespace {

std::int32_t PlayCursor(SoundBuffer* ring) {
  std::uint32_t play = 0;
  if (SoundBuffer_GetPosition(ring, &play, nullptr) != 0) return 0;
  return static_cast<std::int32_t>(play);
}

// Whether the cursor is outside the window of valid data from S forward to W.
bool OutsideWindow(std::int32_t cursor, std::int32_t validStart, std::int32_t writePos) {
  if (writePos < validStart) return cursor < validStart && cursor > writePos;
  if (writePos > validStart) return cursor < validStart || cursor > writePos;
  return false;
}

// Whether the cursor has left the stretch from where it was when the data
// ended forward to the end of the data.
bool PassedEnd(std::int32_t cursor, std::int32_t endCursor, std::int32_t endWrite) {
  if (endCursor < endWrite) return cursor < endCursor || cursor > endWrite;
  if (endCursor > endWrite) return endWrite < cursor && cursor < endCursor;
  // The cursor stood at the end already: any move passes it.
  return cursor != endWrite;
}

std::int32_t Wrap(std::int64_t offset, std::int32_t ringSize) {
  return static_cast<std::int32_t>(((offset % ringSize) + ringSize) % ringSize);
}

bool LockRegion(SoundHandleData* sound, std::int32_t at, std::uint32_t bytes, StreamRegion* region) {
  void* part1 = nullptr;
  void* part2 = nullptr;
  std::uint32_t size1 = 0;
  std::uint32_t size2 = 0;
  if (SoundBuffer_Lock(&sound->buffers[0], static_cast<std::uint32_t>(at), bytes, &part1, &size1, &part2,
                       &size2) != 0)
    return false;
  *region = StreamRegion{
      at,   static_cast<std::uint8_t*>(part1), static_cast<std::uint8_t*>(part2), size1, size2, 0, 0, size1,
      size2};
  return true;
}

void UnlockRegion(SoundHandleData* sound, const StreamRegion& region) {
  SoundBuffer_Unlock(&sound->buffers[0], region.part1, region.used1, region.part2, region.used2);
}

// Writes `bytes` of silence from `at`, wrapping round the ring.
void FillSilence(SoundHandleData* sound, std::int32_t at, std::int64_t bytes) {
  if (bytes <= 0) return;
  StreamRegion region{};
  if (!LockRegion(sound, at, static_cast<std::uint32_t>(bytes), &region)) return;
  StreamRegion_FillSilence(sound, &region, static_cast<std::uint32_t>(bytes));
  UnlockRegion(sound, region);
}

std::int64_t Forward(std::int32_t from, std::int32_t to, std::int32_t ringSize) {
  return to >= from ? to - from : to - from + static_cast<std::int64_t>(ringSize);
}

// Moves the write position on by `written` bytes and the window behind it.
void Advance(SoundHandleData* sound, std::int64_t written) {
  const std::int64_t window = StreamTiming_WindowBytes(sound->format, sound->fileStream != 0);
  sound->ringLead += written;
  if (sound->writePos == kStreamNotFilled) {
    sound->writePos = Wrap(written, sound->ringSize);
    sound->validStart = 0;
    return;
  }
  sound->writePos = Wrap(sound->writePos + written, sound->ringSize);
  sound->validStart = Wrap(sound->writePos - window, sound->ringSize);
}

void Finish(SoundHandleData* sound) {
  SoundBuffer_Stop(&sound->buffers[0], 0);
  sound->endReached = 0;
  Sound_RewindStream(sound, 0);
}

// After the data has ended: silence until the cursor has passed it.
int RefillAfterEnd(SoundHandleData* sound, std::int32_t cursor) {
  if (PassedEnd(cursor, sound->endCursor, sound->endWriteOffset)) {
    Finish(sound);
    return 0;
  }
  if (OutsideWindow(cursor, sound->validStart, sound->writePos)) return -1;
  const auto step = static_cast<std::uint32_t>(StreamTiming_StepBytes(sound->format));
  StreamRegion region{};
  if (!LockRegion(sound, sound->writePos, step, &region)) return -1;
  const std::uint32_t written = StreamRegion_FillSilence(sound, &region, step);
  UnlockRegion(sound, region);
  Advance(sound, written);
  return 0;
}

// The bytes to write now: the first fill, or what the lead lacks.
std::int64_t BytesWanted(SoundHandleData* sound, std::int32_t cursor, bool first) {
  const SoundWaveFormat& f = sound->format;
  const std::int64_t align = f.nBlockAlign;
  const std::int64_t rate = f.nAvgBytesPerSec;
  const StreamTiming timing = StreamTiming_For(sound->fileStream != 0);
  if (first) return align * ((rate * timing.windowUnits / 256) / align);
  std::int64_t w = sound->writePos;
  std::int64_t c = cursor;
  if (w < sound->validStart) {
    if (c < w) c += sound->ringSize;
    w += sound->ringSize;
  }
  const std::int64_t lead = (w - c) * 512 / rate;
  if (lead < timing.leadUnits) return align * (((timing.leadUnits - lead) * rate / 512) / align);
  return StreamTiming_StepBytes(f);
}

// Reads the sources into the region until it is full, the data ends or a
// loop is to be handled by the next refill.
void ReadSources(SoundHandleData* sound, StreamRegion* region, std::int64_t bytes, std::int32_t cursor) {
  const std::int64_t align = sound->format.nBlockAlign;
  std::int64_t left = bytes;
  while (left > 0 && sound->endReached == 0) {
    const int current = sound->currentSource;
    StreamSource* source = &sound->sources[current];
    std::int64_t wanted = left;
    bool loopEnd = false;
    const std::int64_t jumpBytes = source->loopJump * align;
    if (source->loopJump != -1 && sound->readPos + left > jumpBytes) {
      wanted = std::max<std::int64_t>(0, jumpBytes - sound->readPos);
      loopEnd = true;
    }
    const std::uint32_t got =
        StreamRegion_ReadFromConverter(region, &source->converter, static_cast<std::uint32_t>(wanted));
    sound->readPos += got;
    left -= got;
    if (got == 0) {
      if (!loopEnd && SoundConvert_IsAtEnd(&source->converter) == 0) break;
      if (Sound_OnStreamSourceEnd(sound, region, cursor) == -1) break;
    }
    if (sound->currentSource == current && source->loopJump != -1 && sound->readPos >= jumpBytes) break;
  }
}

// The cursor has run past the data written: the refills were held up for
// longer than the lead. The ring it ran into was cleared as it was played,
// so it heard silence. The next data goes where the output reads next,
// not where the data stopped (the cursor would meet that only a lap
// later, after the window's old data); the music goes on from where it
// stopped, and the reported position with it once the cursor gets there.
void Resynchronise(SoundHandleData* sound, std::int32_t cursor) {
  std::uint32_t next = 0;
  if (SoundBuffer_GetPosition(&sound->buffers[0], nullptr, &next) != 0)
    next = static_cast<std::uint32_t>(cursor);
  const auto at = Wrap(next, sound->ringSize);
  const std::int64_t window = StreamTiming_WindowBytes(sound->format, sound->fileStream != 0);
  const std::int64_t stopped = sound->playPos + sound->ringLead;
  sound->writePos = at;
  sound->validStart = Wrap(at - window, sound->ringSize);
  sound->ringLead = Forward(cursor, at, sound->ringSize);
  sound->playPos = stopped;
  sound->jumpTarget = stopped;
  sound->jumpWriteOffset = at;
  sound->jumpPending = 1;
}

}  // namespace

int Sound_UpdateStreamPlayPosition(SoundHandleData* sound, std::int32_t cursor) {
  SoundBuffer* ring = &sound->buffers[0];
  if (sound->streamActive == 0 || ring->valid == 0 || sound->ringSize <= 0) return 0;
  std::int64_t frames = -1;
  const bool counted = SoundBuffer_GetOutputClock(ring, &frames) == 0;
  if (cursor == -1) cursor = PlayCursor(ring);
  const std::int32_t last = sound->lastCursor;
  const std::int64_t ringSize = sound->ringSize;
  // The cursor tells where in the ring it stands; the output's clock, where
  // it tells, how many whole laps it went round since the last look (the
  // refills held up for longer than the ring lasts).
  std::int64_t played = Forward(last, cursor, sound->ringSize);
  if (counted && sound->lastPlayedFrames >= 0 && frames >= sound->lastPlayedFrames) {
    const std::int64_t byClock = (frames - sound->lastPlayedFrames) * sound->format.nBlockAlign;
    played += std::max<std::int64_t>(0, (byClock - played + ringSize / 2) / ringSize) * ringSize;
  }
  sound->lastPlayedFrames = counted ? frames : -1;
  if (played == 0) return 0;
  // What the cursor has played of the data is cleared behind it, so that a
  // cursor that outruns the refills plays silence, not the ring's last lap.
  FillSilence(sound, last, std::min(played, std::max<std::int64_t>(sound->ringLead, 0)));
  sound->ringLead -= played;
  sound->lastCursor = cursor;
  if (sound->jumpPending != 0) {
    // A jump written where the cursor stood is a whole lap ahead of it.
    std::int64_t toJump = Forward(last, sound->jumpWriteOffset, sound->ringSize);
    if (toJump == 0) toJump = ringSize;
    if (toJump <= played) {
      sound->playPos = sound->jumpTarget + (played - toJump);
      sound->jumpPending = 0;
      return 0;
    }
  }
  sound->playPos += played;
  return 0;
}

int Sound_RefillStreamData(SoundHandleData* sound) {
  SoundTypeLock lock;
  SoundBuffer* ring = &sound->buffers[0];
  if (sound->streamActive == 0 || ring->valid == 0 || sound->ringSize <= 0 ||
      sound->format.nBlockAlign == 0 || sound->format.nAvgBytesPerSec == 0)
    return 0;
  Sound_UpdateStreamPlayPosition(sound, -1);
  const std::int32_t cursor = PlayCursor(ring);
  if (sound->endReached != 0) return RefillAfterEnd(sound, cursor);
  // A ring never written gets its first fill, playing or not.
  const bool first = sound->writePos == kStreamNotFilled;
  if (!first) {
    if (SoundBuffer_IsPlaying(ring) != 1) return 0;
    if (sound->ringLead < 0) {
      Resynchronise(sound, cursor);
    } else if (OutsideWindow(cursor, sound->validStart, sound->writePos)) {
      return -1;
    }
  }
  const std::int32_t at = first ? 0 : sound->writePos;
  const std::int64_t bytes = std::min<std::int64_t>(BytesWanted(sound, cursor, first), sound->ringSize);
  if (bytes <= 0) return 0;
  StreamRegion region{};
  if (!LockRegion(sound, at, static_cast<std::uint32_t>(bytes), &region)) return -1;
  const std::int64_t locked = static_cast<std::int64_t>(region.size1) + region.size2;
  ReadSources(sound, &region, locked, cursor);
  UnlockRegion(sound, region);
  const std::int64_t written = static_cast<std::int64_t>(region.used1) + region.used2;
  Advance(sound, written);
  // The rest of the ring may hold an earlier play's data: a cursor that
  // outruns the first refills must hear silence there too.
  if (first) FillSilence(sound, sound->writePos, sound->ringSize - written);
  return 0;
}

int Sound_RefillStream(ObjectHandle handle, int asyncCall) {
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  if (sound == nullptr) return -1;
  return Sound_RefillStreamData(sound);
}

int Sound_OnStreamSourceEnd(SoundHandleData* sound, StreamRegion* region, std::int32_t cursor) {
  const std::int64_t align = sound->format.nBlockAlign;
  ++sound->loopCounter;
  StreamSource* source = &sound->sources[sound->currentSource];
  const std::int32_t writeOffset = StreamRegion_WriteOffset(region, sound->ringSize);
  if (sound->stopAfterLoop == 0 && source->loopCount == -1) {
    // A jump still on its way through the ring must be passed first.
    if (sound->jumpPending != 0) return -1;
    sound->readPos = sound->jumpTarget = source->loopPoint * align;
    sound->jumpPending = 1;
    sound->jumpWriteOffset = writeOffset;
  } else if (sound->stopAfterLoop != 0 || sound->loopCounter > source->loopCount) {
    const bool last = sound->currentSource + 1 >= sound->sourceCount;
    if (last && sound->streamPlayType == kSoundPlayLoop && sound->jumpPending != 0) return -1;
    sound->loopCounter = 0;
    ++sound->currentSource;
    if (last) {
      sound->allSourcesDone = 1;
      if (sound->streamPlayType == kSoundPlayLoop) {
        sound->currentSource = 0;
        sound->jumpTarget = 0;
        sound->jumpPending = 1;
        sound->jumpWriteOffset = writeOffset;
        sound->readPos = 0;
      } else {
        sound->endReached = 1;
        sound->endWriteOffset = writeOffset;
        sound->endCursor = cursor;
        StreamRegion_FillSilence(sound, region,
                                 static_cast<std::uint32_t>(StreamTiming_StepBytes(sound->format)));
        return 0;
      }
    } else {
      sound->readPos = 0;
    }
  } else {
    sound->readPos = 0;
  }
  SoundConvert_SeekSample(&sound->sources[sound->currentSource].converter, sound->readPos / align);
  return 0;
}

int Sound_UpdateStreams() {
  if (Sound_Win_IsOutputStarted() == 0) return -1;
  SoundTypeLock lock;
  SysLock_Enter(&g_Sound.streamListLock, __FILE__, __LINE__);
  for (HandleListNode* node = g_Sound.streamListHead.next; node != nullptr && node != &g_Sound.streamListTail;
       node = node->next) {
    auto* sound = static_cast<SoundHandleData*>(node->data);
    if (sound->streamActive != 0) Sound_RefillStreamData(sound);
  }
  SysLock_Leave(&g_Sound.streamListLock);
  return 0;
}

}  // namespace RuZiv
