/*
 * Holds the global save store and fills its snapshots by copying the live globals, one entry per
 * path.
 */
#include "game/save/game_state.h"

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/pictures/picture_list.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/system_state.h"

SaveStore g_SaveStore;

GameState::GameState() {
  LinkVariables();
  system.snapshotValid = 0;
}

void SaveStore::ClearSaveStore() {
  entries.clear();
  knownGood.clear();
  knownMissing.clear();
}

GameState& SaveStore::TakeSnapshot(const std::string& path) {
  GameState& entry = entries[path];
  entry.variables = g_VariableStore;
  entry.system = g_SystemState;
  entry.map = g_CurrentMap;
  entry.hero = g_Hero;
  entry.pictures = g_PictureList;
  entry.variableDatabase = g_VariableDatabase;
  // Assigning the live variable store also copied its systemState pointer; without this the
  // snapshot's variables would go on naming the live system state.
  entry.LinkVariables();
  return entry;
}
