#include "game/save/slot_variables.h"

#include "game/messages/message_lookup.h"
#include "game/save/load_game.h"
#include "game/save/save_file.h"
#include "game/shell/state/startup_globals.h"

namespace {

bool IsOwnMapEventSelfVariable(std::int32_t id) { return id >= 1100000 && id <= 1199999; }
bool IsOwnCommonEventSelfVariable(std::int32_t id) { return id >= 1600000 && id <= 1699999; }

// The snapshot of the slot's file, read into the store when it is not there
// yet; null when there is no good save.
GameState* SavedState(SaveStore& store, std::int32_t slot, const std::string& name) {
  if (!store.LoadGame(slot, false, false, name)) return nullptr;
  return &store.entries.at(g_GameFolder + SaveFileName(slot, name));
}

// The snapshot a change goes into: the slot's save, or a fresh state when
// it has none (its replay record is kept).
GameState& StateToChange(SaveStore& store, std::int32_t slot, const std::string& name) {
  store.LoadGame(slot, false, false, name);
  const std::string path = g_GameFolder + SaveFileName(slot, name);
  GameState& entry = store.entries[path];
  const auto good = store.knownGood.find(path);
  if (good == store.knownGood.end() || good->second == 0) ResetForLoad(entry);
  return entry;
}

// A slot-0 name that leaves the game folder is refused (and reported in
// test play) once, before the load and the save would each refuse it.
bool NameRefused(std::int32_t slot, const std::string& name) { return !CheckSaveName(slot, name); }

}  // namespace

std::int32_t ReadSavedVariable(SaveStore& store, std::int32_t slot, std::int32_t id,
                               const std::string& name) {
  if (slot < 0 || IsOwnMapEventSelfVariable(id) || IsOwnCommonEventSelfVariable(id)) return 0;
  GameState* state = SavedState(store, slot, name);
  if (state == nullptr) return 0;
  return state->variables.GetVar(id, &state->variableDatabase);
}

std::string ReadSavedStringVariable(SaveStore& store, std::int32_t slot, std::int32_t id,
                                    const std::string& name) {
  if (slot < 0) return LookupMessage("ERROR -1番目以下のデータを読みに行っています");
  if (IsOwnCommonEventSelfVariable(id)) return std::string();
  GameState* state = SavedState(store, slot, name);
  if (state == nullptr) return std::string();
  return state->variables.GetStringVar(id, &state->variableDatabase);
}

void WriteSavedVariable(SaveStore& store, std::int32_t slot, std::int32_t id, std::int32_t value,
                        const std::string& name) {
  if (slot < 0 || IsOwnMapEventSelfVariable(id) || IsOwnCommonEventSelfVariable(id)) return;
  if (NameRefused(slot, name)) return;
  GameState& state = StateToChange(store, slot, name);
  state.variables.SetVar(id, value, &state.variableDatabase);
  store.SaveGame(slot, false, name);
}

void WriteSavedStringVariable(SaveStore& store, std::int32_t slot, std::int32_t id, const std::string& text,
                              const std::string& name) {
  if (slot < 0 || IsOwnCommonEventSelfVariable(id)) return;
  if (NameRefused(slot, name)) return;
  GameState& state = StateToChange(store, slot, name);
  state.variables.SetStringVar(id, text, &state.variableDatabase);
  store.SaveGame(slot, false, name);
}
