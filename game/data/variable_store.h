#pragma once
// The game's variables that are neither database cells nor fields of another
// object: map events' self variables, the normal variables with the nine
// spare sets, the string variables and every common event's self variables.
// Values are stored unchanged (no range clamp); strings are Shift-JIS bytes
// of any length. All reads and writes go through the variable-ID accessors.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Database;
struct SystemState;

inline constexpr std::size_t kIntVarSetCount = 10;  // set 0 normal, 1-9 spare
inline constexpr std::size_t kMapSelfVarSlots = 10;
inline constexpr std::size_t kCommonSelfIntSlots = 100;
// Common-event self slots 5-9 hold strings; entry = slot - 5.
inline constexpr std::int32_t kFirstCommonSelfStringSlot = 5;
inline constexpr std::size_t kCommonSelfStringSlots = 5;
// The system-database type holding the normal variables' names (one data per
// variable); spare set s is type 14 + s.
inline constexpr std::int32_t kNormalVariablesDbType = 14;

struct VariableStore {
  // An empty store pointing at g_SystemState: ten empty sets and no common
  // events, as at program start before any game data is read.
  VariableStore();
  // A store sized for the game: its system database and its number of common
  // events. Built at every title start, after both are loaded.
  VariableStore(const Database& systemDatabase, std::size_t commonEventCount);

  // Empties every list and sizes the sets and the common-event lists again.
  // The ten sets take their sizes from the data counts of system-database
  // types 14-23 when it has at least 16 types; otherwise they stay empty, and
  // so does a set whose type is missing or has no data.
  void ResetVariableStore(const Database& systemDatabase, std::size_t commonEventCount);

  // Backs most system variables. Not owned: g_SystemState for the live store,
  // a snapshot's own system state for the store of a snapshot.
  SystemState* systemState;
  // The map whose self variables the next map-self-variable access uses
  // instead of the current map; -1 when none.
  std::int32_t oneShotMapNumber = -1;
  // By map number, map-event id and slot; every level is created by a write.
  std::vector<std::vector<std::vector<std::int32_t>>> mapSelfVars;
  // Ten sets; a set never grows on a write, only a load can enlarge it.
  std::vector<std::vector<std::int32_t>> intVarSets;
  // Grows on a write to any index.
  std::vector<std::string> stringVars;
  // By common-event index (position in the common-event list).
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  std::vector<std::vector<std::string>> commonSelfStrings;
};

extern VariableStore g_VariableStore;
