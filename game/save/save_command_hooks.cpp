// The save room's answer to the interpreter's save and load commands
// (game/interpreter/system/save_calls.h). Put in place while the program
// starts, before any command runs: every program that links game_save
// keeps this file (see its CMakeLists.txt).

#include "game/interpreter/system/save_calls.h"
#include "game/save/game_state.h"
#include "game/save/slot_variables.h"

namespace {

void SaveGame(std::int32_t slot, const std::string& name) { g_SaveStore.SaveGame(slot, true, name); }

bool PrepareLiveLoad(std::int32_t slot, const std::string& name) {
  return g_SaveStore.PrepareLiveLoad(slot, name, true);
}

bool LoadReplay(std::int32_t slot, const std::string& name) { return g_SaveStore.LoadGame(slot, false, true, name); }

std::int32_t ReadVariable(std::int32_t slot, std::int32_t id, const std::string& name) {
  return ReadSavedVariable(g_SaveStore, slot, id, name);
}

std::string ReadStringVariable(std::int32_t slot, std::int32_t id, const std::string& name) {
  return ReadSavedStringVariable(g_SaveStore, slot, id, name);
}

void WriteVariable(std::int32_t slot, std::int32_t id, std::int32_t value, const std::string& name) {
  WriteSavedVariable(g_SaveStore, slot, id, value, name);
}

void WriteStringVariable(std::int32_t slot, std::int32_t id, const std::string& text, const std::string& name) {
  WriteSavedStringVariable(g_SaveStore, slot, id, text, name);
}

int InstallSaveCalls() {
  g_SaveCalls = SaveCalls{
      .saveGame = &SaveGame,
      .prepareLiveLoad = &PrepareLiveLoad,
      .loadReplay = &LoadReplay,
      .readVariable = &ReadVariable,
      .readStringVariable = &ReadStringVariable,
      .writeVariable = &WriteVariable,
      .writeStringVariable = &WriteStringVariable,
  };
  return 0;
}

[[maybe_unused]] const int g_SaveCallsInstalled = InstallSaveCalls();

}  // namespace

// Named by game_save's link options so that the linker keeps this file in
// every program that links the room, and with it the answers above.
extern "C" const int Game_SaveCommandHooksAnchor = 0;
