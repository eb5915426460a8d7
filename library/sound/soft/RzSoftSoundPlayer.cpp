// Soft-sound players: a looping output buffer refilled from a queue of
// wave data while it plays (silence when the queue is empty), their upkeep
// on every pass of the stream thread or the message pump, and their
// suspension while the window is inactive.

#include <algorithm>
#include <cstring>

#include "library/core/system/RzCallTrace.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/soft/RzSoftSound_Internal.h"
#include "library/sound/system/RzSound.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

namespace {

// SoftSound_AddPlayerData puts whole frames into a player's queue, and SoftSound_RefillPlayer
// moves them into the output ring ahead of the play cursor, with playerWritePos as the start of
// the next write. A refill that finds the queue empty marks where the silence begins, and later
// refills note when the cursor has passed that mark. SoftTypeLock holds the lock of the soft-sound
// type for a scope. The functions that change players or walk their list take it, while
// SoftSound_RefillPlayer takes none and is called here with it held.
class SoftTypeLock {
 public:
  SoftTypeLock() { SysLock_Enter(SoftSound_TypeLock(), __FILE__, __LINE__); }
  ~SoftTypeLock() { SysLock_Leave(SoftSound_TypeLock()); }
  SoftTypeLock(const SoftTypeLock&) = delete;
  SoftTypeLock& operator=(const SoftTypeLock&) = delete;
};

// Bytes from `from` forward to `to` in a ring of `size` bytes.
std::int32_t Forward(std::int32_t from, std::int32_t to, std::int32_t size) {
  const std::int32_t d = to - from;
  return d < 0 ? d + size : d;
}

template <typename Visit>
void ForEachPlayer(Visit visit) {
  // The next link is read after the visit, so a visitor must not unlink or free its node.
  for (HandleListNode* node = g_SoftPlayerListHead.next; node != nullptr && node != &g_SoftPlayerListTail;
       node = node->next)
    visit(static_cast<SoftSoundHandleData*>(node->data));
}

SoftSoundHandleData* LookupPlayer(ObjectHandle handle) {
  SoftSoundHandleData* soft = SoftSound_Lookup(handle, 1);
  return soft != nullptr && soft->kind == kSoftSoundPlayer ? soft : nullptr;
}

// Copies data bytes from the queue, then silence, into the two parts.
void FillParts(SoftSoundHandleData* player, std::uint8_t* const parts[2], const std::uint32_t sizes[2],
               std::int32_t dataBytes) {
  const int silence = player->format.wBitsPerSample == 8 ? 127 : 0;
  for (int i = 0; i < 2; ++i) {
    if (parts[i] == nullptr) continue;
    // Data fills the first part before the second: 500 bytes over parts of 400 and 100 are read as
    // 400, then 100.
    const auto fromQueue = static_cast<std::int32_t>(std::min<std::int64_t>(dataBytes, sizes[i]));
    if (fromQueue > 0) RingBuffer_Read(&player->queue, parts[i], fromQueue, 0);
    std::memset(parts[i] + fromQueue, silence, sizes[i] - static_cast<std::uint32_t>(fromQueue));
    dataBytes -= fromQueue;
  }
}

}  // namespace

int SoftSound_RefillPlayer(SoftSoundHandleData* player) {
  const std::int32_t ring = player->playerRingSize;
  const std::int32_t align = std::max<std::int32_t>(player->format.nBlockAlign, 1);
  std::uint32_t cursorValue = 0;
  if (SoundBuffer_GetPosition(&player->output, &cursorValue, nullptr) != 0) return -1;
  const auto cursor = static_cast<std::int32_t>(cursorValue);
  if (player->playerEndMark != -1 && player->playerPastEnd == 0) {
    // The mark is passed when it lies no further ahead of the last cursor than the new cursor
    // does. In a ring of 4000 with last cursor 3800 and mark 200, the mark is 400 ahead; a cursor
    // at 300 is 500 ahead, so it has passed. An unmoved cursor is excluded, as it would count as
    // passed when it stands on the mark. The test needs calls less than one full turn of the ring
    // apart.
    if (Forward(player->playerLastCursor, player->playerEndMark, ring) <=
            Forward(player->playerLastCursor, cursor, ring) &&
        cursor != player->playerLastCursor) {
      player->playerPastEnd = 1;
    } else {
      player->playerLastCursor = cursor;
    }
  }
  const std::int32_t write = player->playerWritePos;
  std::int32_t windowStart = write - player->playerLead;
  if (windowStart < 0) windowStart += ring;
  // Nothing is written until the cursor is within playerLead bytes of the write position. With
  // ring 4000, lead 1000 and write 500 the window starts at 3500: a cursor at 3000 is 3500 ahead
  // of that and returns, one at 3900 is 400 ahead and goes on.
  if (Forward(windowStart, cursor, ring) > player->playerLead) return 0;
  // A full write leaves the write position two leads ahead of the cursor. In the same example 1000
  // + 400 bytes move it from 500 to 1900, which is 2000 past 3900.
  const std::int32_t frames = (player->playerLead + Forward(windowStart, cursor, ring)) / align;
  player->queuedFrames = player->queue.heldBytes / align;
  const std::int32_t dataFrames = std::min(frames, player->queuedFrames);
  // A short queue gives a shorter write with no silence added; only an empty queue gets the full
  // length in silence.
  const std::int32_t bytes = (dataFrames > 0 ? dataFrames : frames) * align;
  const std::int32_t dataBytes = dataFrames * align;
  void* parts[2] = {nullptr, nullptr};
  std::uint32_t sizes[2] = {0, 0};
  if (SoundBuffer_Lock(&player->output, static_cast<std::uint32_t>(write), static_cast<std::uint32_t>(bytes),
                       &parts[0], &sizes[0], &parts[1], &sizes[1]) != 0)
    return -1;
  // Set only by the first empty refill, so further silence does not move the mark.
  if (dataBytes == 0 && player->playerEndMark == -1) {
    player->playerEndMark = write;
    player->playerLastCursor = cursor;
    player->playerPastEnd = 0;
  } else if (dataBytes > 0 && player->playerPastEnd != 0) {
    player->playerPastEnd = 0;
    player->playerLastCursor = 0;
    player->playerEndMark = -1;
  }
  std::uint8_t* const bytesOut[2] = {static_cast<std::uint8_t*>(parts[0]), static_cast<std::uint8_t*>(parts[1])};
  FillParts(player, bytesOut, sizes, dataBytes);
  player->queuedFrames -= dataFrames;
  SoundBuffer_Unlock(&player->output, parts[0], sizes[0], parts[1], sizes[1]);
  player->playerWritePos = (write + static_cast<std::int32_t>(sizes[0] + sizes[1])) % ring;
  return 0;
}

int Sound_UpdateSoftPlayers() {
  if (Sound_Win_IsOutputStarted() == 0) return -1;
  if (g_HandleTypeTable[kHandleType_SoftSound].initialized == 0) return 0;
  SoftTypeLock lock;
  ForEachPlayer([](SoftSoundHandleData* player) {
    if (player->playing != 0) SoftSound_RefillPlayer(player);
  });
  return 0;
}

int Sound_SuspendSoftPlayers(int deactivate) {
  CallTrace_Record("Sound_SuspendSoftPlayers");
  if (g_Sound.initialized.load() == 0 || Sound_Win_IsOutputStarted() == 0) return -1;
  SoftTypeLock lock;
  ForEachPlayer([deactivate](SoftSoundHandleData* player) {
    SoundBuffer& output = player->output;
    if (deactivate != 0) {
      // A player already suspended is left alone; a second pass would overwrite wasPlaying with
      // the state of the stopped output.
      if (output.valid == 0 || player->suspended != 0) return;
      const int playing = SoundBuffer_IsPlaying(&output);
      if (playing == -1) {
        player->suspended = 0;
        return;
      }
      player->suspended = 1;
      player->wasPlaying = playing;
      if (playing == 1) SoundBuffer_Stop(&output, 1);
    } else if (player->playing == 0) {
      // The player was stopped while suspended, so its output is not started again.
      player->suspended = 0;
    } else if (SoundBuffer_IsUsable(&output) != 0) {
      if (player->suspended != 0 && player->wasPlaying != 0) SoundBuffer_Play(&output, output.loop);
      player->suspended = 0;
    }
  });
  return 0;
}

int SoftSound_AddPlayerData(ObjectHandle handle, const void* data, std::int32_t bytes) {
  SoftSoundHandleData* player = LookupPlayer(handle);
  if (player == nullptr || bytes < 0) return -1;
  SoftTypeLock lock;
  // Keeps the queue on frame boundaries: 10 bytes at 4 a frame store 8 and leave out the last 2.
  const std::int32_t whole = bytes - bytes % std::max<std::int32_t>(player->format.nBlockAlign, 1);
  if (RingBuffer_Write(&player->queue, data, whole) != 0) return -1;
  player->queuedFrames = player->queue.heldBytes / std::max<std::int32_t>(player->format.nBlockAlign, 1);
  return 0;
}

int SoftSound_StartPlayer(ObjectHandle handle) {
  SoftSoundHandleData* player = LookupPlayer(handle);
  if (player == nullptr) return -1;
  SoftTypeLock lock;
  if (player->playing != 0) return 0;
  player->playing = 1;
  // Comes before the play call so that queued data can be in the ring when the output starts.
  SoftSound_RefillPlayer(player);
  return SoundBuffer_Play(&player->output, 1);
}

int SoftSound_StopPlayer(ObjectHandle handle) {
  SoftSoundHandleData* player = LookupPlayer(handle);
  if (player == nullptr) return -1;
  SoftTypeLock lock;
  // The queue and playerWritePos are kept, so a later start carries on from them.
  player->playing = 0;
  return SoundBuffer_Stop(&player->output, 0);
}

int SoftSound_IsPlayerPlaying(ObjectHandle handle) {
  SoftSoundHandleData* player = LookupPlayer(handle);
  if (player == nullptr) return -1;
  // This is the requested state, not that of the output: a player silenced by suspension still
  // reports 1.
  return player->playing;
}

}  // namespace RuZiv
