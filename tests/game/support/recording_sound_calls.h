#pragma once
// A stand-in for the sound layer and the MIDI player under the sound
// manager: while it exists, every call the manager makes out of itself is
// written down as a line of text ("Play 101 3 1"), and loads hand out
// handles 101, 102, ... Queries (IsPlaying, GetFrequency) answer from what
// the test set and are not written down.
//
// Also sets up the game state the manager reads and puts it back after:
// the system database's three sound types (items file, volume, tempo, loop
// start), Game.ini's SEandBGM 3, a fresh system state, run state (with the
// spare entries set as at the title) and sound manager, the compatibility
// version, the frame step and the data folders.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_calls.h"

namespace game_test_support {

// A sound entry as the tests write it into the system database.
struct SoundEntry {
  std::string file;
  std::int32_t volume = 0;
  std::int32_t tempo = 0;
  std::int32_t loopStart = 0;
};

// Gives system-database types 1-3 (BGM, BGS, SE) the four sound items and
// `count` data each, all empty.
void ShapeSoundTypes(Database& database, std::int32_t bgmCount, std::int32_t bgsCount, std::int32_t seCount);
// Writes entry `id` of sound kind `kind`.
void SetSoundEntry(std::int32_t kind, std::int32_t id, const SoundEntry& entry);

class RecordingSoundCalls {
 public:
  // Sound types of `entryCount` data each; `compatibilityVersion` of the
  // game data.
  explicit RecordingSoundCalls(std::int32_t entryCount = 20, std::int16_t compatibilityVersion = 230);
  ~RecordingSoundCalls();
  RecordingSoundCalls(const RecordingSoundCalls&) = delete;
  RecordingSoundCalls& operator=(const RecordingSoundCalls&) = delete;

  // The calls since the last Take, and forgets them.
  std::vector<std::string> Take();
  const std::vector<std::string>& calls() const { return calls_; }

  // What IsPlaying answers for a handle: a handle handed out answers 0
  // until set; any other -1.
  void SetPlaying(std::int32_t handle, std::int32_t answer) { playing_[handle] = answer; }
  // The frequency every handle reports.
  std::int32_t frequency = 22050;
  // Loads fail (-1) while this is set.
  bool failLoads = false;
  // The size of each image handed to a load, in call order.
  std::vector<std::int32_t> loadedSizes;

  static RecordingSoundCalls& Active();
  void Note(std::string call) { calls_.push_back(std::move(call)); }
  std::int32_t NewHandle();
  std::int32_t IsPlaying(std::int32_t handle) const;

 private:
  std::vector<std::string> calls_;
  std::map<std::int32_t, std::int32_t> playing_;
  std::int32_t nextHandle_ = 101;

  SoundCalls savedCalls_;
  Database savedSystemDatabase_;
  SystemState savedSystemState_;
  RunState savedRunState_;
  GameInfo savedGameInfo_;
  std::int32_t savedSeAndBgm_;
  std::int32_t savedFrameStep_;
  std::int32_t savedMidiAvailable_;
  std::string savedBaseFolder_;
  std::string savedDataRoot_;
};

}  // namespace game_test_support
