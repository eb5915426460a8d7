// The game data's answers to what the shell asks of it
// (game/shell/state/data_hooks.h). Put in place while the program starts:
// every program that links game_data keeps this file (see its
// CMakeLists.txt).

#include <utility>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/state/data_hooks.h"

namespace {

bool CompatibilityVersion(std::int32_t* version) {
  const auto& values = g_GameInfo.shortValues;
  if (values.size() <= kGameValueCompatibilityVersion) return false;
  *version = values[kGameValueCompatibilityVersion];
  return true;
}

void SetStringVariable(std::int32_t id, std::string text) { g_VariableStore.SetStringVar(id, std::move(text)); }

std::int32_t DataCount(const Database& database, std::int32_t type) { return database.DbGetDataCount(type); }

std::string ReadString(const Database& database, std::int32_t type, std::int32_t data, std::int32_t item) {
  return database.DbGetString(type, data, item);
}

std::int32_t ReadInt(const Database& database, std::int32_t type, std::int32_t data, std::int32_t item) {
  return database.DbGetInt(type, data, item);
}

void WriteInt(Database& database, std::int32_t type, std::int32_t data, std::int32_t item, std::int32_t value) {
  database.DbSetInt(type, data, item, value);
}

int InstallDataHooks() {
  g_DataHooks = DataHooks{
      .compatibilityVersion = &CompatibilityVersion,
      .setStringVariable = &SetStringVariable,
      .dataCount = &DataCount,
      .readString = &ReadString,
      .readInt = &ReadInt,
      .writeInt = &WriteInt,
  };
  return 0;
}

[[maybe_unused]] const int g_DataHooksInstalled = InstallDataHooks();

}  // namespace

// Named by game_data's link options so that the linker keeps this file in
// every program that links the room, and with it the answers above.
extern "C" const int Game_DataHooksAnchor = 0;
