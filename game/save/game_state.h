#pragma once
// A game-state snapshot: an independent copy of everything a save file
// holds (the current map, the system state with its main interpreter, the
// variables, the hero with the party, the pictures, the variable database
// and a replay record), and the save store that keeps one snapshot per save
// file path.
//
// Copies are member-wise and deep, with what the member types' own copies
// define: the variable store's link to a system state is copied unchanged
// (callers that copy live objects in re-link it), and a copied interpreter
// leaves an open text input to the interpreter it was copied from, so a
// snapshot never closes the input the running game shows.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "game/data/database/database.h"
#include "game/data/files/data_buffer.h"
#include "game/data/variables/variable_store.h"
#include "game/pictures/picture_list.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/system_state.h"

struct GameState {
  // Every member fresh; the variable store is linked to this snapshot's own
  // system state, which is marked as holding no save yet.
  GameState();
  GameState(const GameState& other) = default;
  GameState& operator=(const GameState& other) = default;

  // Makes the variable store name this snapshot's own system state.
  void LinkVariables() { variables.systemState = &system; }

  CurrentMap map;
  SystemState system;
  VariableStore variables;
  Hero hero;
  PictureList pictures;
  Database variableDatabase{DatabaseKind::Variable};
  ReplayRecord replay;
};

// A save checked for the running game and waiting to be applied: its bytes
// as checked (unscrambled), where its state body starts and the format
// version its title block gave.
struct PendingLoad {
  std::int32_t slot = 0;
  std::string path;
  DataBuffer save;
  std::int32_t bodyStart = 0;
  std::int16_t saveVersion = 0;
  // A screen transition runs once the save is applied.
  bool transition = false;
};

struct SaveStore {
  // Empties the snapshots and both marks; the loading path stays.
  void ClearSaveStore();

  // Copies the live variable store, system state, current map, hero,
  // picture list and variable database into the snapshot of `path` (made
  // fresh when there is none) and links its variable store to its own
  // system state. The snapshot's replay record is not taken from the game.
  GameState& TakeSnapshot(const std::string& path);

  // Writes the snapshot of the save named by `slot` and `name` (see
  // SaveFileName) to its file below the game folder, first taking the live
  // game into it when `keepCopy`. The file is replaced only once the new one
  // is complete, so a failed save leaves the previous one whole. True when
  // written, and while a replay plays (nothing is written then); false for
  // a slot-0 name that leaves the game folder, a full disk or a file that
  // cannot be written.
  bool SaveGame(std::int32_t slot, bool keepCopy, const std::string& name);

  // Reads the save named by `slot` and `name` into the snapshot of its path
  // and, with `applyLive`, into the running game, or with `replay` sends the
  // game back to the title to replay the save's recorded input. With
  // neither, a path already read (or already found missing) is answered
  // from the store without touching the disk. A damaged save, one of another
  // game or of a newer format is reported, set aside under a new name and
  // refused, and the running game is left as it was. Negative slots and
  // slot-0 names that leave the game folder are refused. True when loaded.
  // With `applyLive` it is PrepareLiveLoad and ApplyPendingLoad at once.
  bool LoadGame(std::int32_t slot, bool applyLive, bool replay, const std::string& name);

  // The first half of a load into the running game: the save is checked
  // whole, into the snapshot of its path, and its bytes are kept as the
  // pending load (replacing one already pending). Nothing of the running
  // game changes, so an interpreter may ask for it while it runs; the frame
  // applies it once no interpreter runs (ApplyPendingLoad). With
  // `transition` a screen transition follows the load. False, nothing
  // pending, for every save LoadGame refuses, and for a save without a
  // variable database, which is reported.
  bool PrepareLiveLoad(std::int32_t slot, const std::string& name, bool transition = false);
  bool HasPendingLoad() const { return pendingLoad.has_value(); }
  // Replaces the running game's state by the pending load's: the sounds,
  // graphics, map, system state, variables, hero, pictures and databases
  // start afresh and take the save's blocks; the map scene restarts its
  // view and music on its next frame. Then the save slot is remembered and
  // the store emptied, and a transition asked for starts: it fades out of
  // the last frame shown before the load, with the loaded game's transition
  // settings. False when nothing was pending, or when the body could not be
  // read again (reported as a damaged save).
  bool ApplyPendingLoad();

  // Checks and reads the bytes of the save file at `path`, held whole in
  // `save`, into the snapshot of `path` (reset first) and marks the path
  // known good. A save refused as in LoadGame is reported and set aside;
  // false then. `bodyStart`, when given, receives where the state body
  // starts in `save` (which then holds the bytes unscrambled).
  bool ReadSaveFile(const std::string& path, DataBuffer& save, std::int32_t* bodyStart = nullptr);

  // Reads the title block at the position of `save`: true when the save is
  // this game's and its format is not newer than this player's. A save of
  // another game or a newer one is set aside (the file being loaded) and
  // reported.
  bool CheckSaveOrigin(DataBuffer& save);

  // One snapshot per save file path (the game folder and the file name).
  std::map<std::string, GameState> entries;
  // 1: the snapshot of the path holds a good save of it.
  std::map<std::string, std::uint8_t> knownGood;
  // 1: opening the file of the path failed.
  std::map<std::string, std::uint8_t> knownMissing;
  // The file being loaded, renamed when the save is refused.
  std::string loadingPath;
  // A checked save the running game is to take at the frame's safe point.
  std::optional<PendingLoad> pendingLoad;

 private:
  // Builds the path of a save and reads and checks its file into the store,
  // as LoadGame does after its marks are consulted; `path` is empty for a
  // refused slot or name.
  bool ReadAndCheckSave(std::int32_t slot, const std::string& name, bool consultMarks, std::string& path,
                        DataBuffer& save, std::int32_t* bodyStart);
};

// Replaced by a fresh store at every title entry.
extern SaveStore g_SaveStore;
