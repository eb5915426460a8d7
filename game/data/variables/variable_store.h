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

#include "game/data/variables/int_slot_ref.h"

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

  // The variable-ID accessors (variable_id.h names the ranges). `database`,
  // when given, takes the variable database's place for its cells, and a
  // read of it never grows it. Refusals are reported through ReportError and
  // store nothing; the game goes on.
  std::int32_t GetVar(std::int32_t id, Database* database = nullptr);
  void SetVar(std::int32_t id, std::int32_t value, Database* database = nullptr);
  // Shift-JIS bytes; "<<ERROR>>" for an ID that names no string slot.
  std::string GetStringVar(std::int32_t id, Database* database = nullptr);
  // A text given by reference is copied into the slot, whose buffer it
  // reuses; one given by value is moved in.
  void SetStringVar(std::int32_t id, std::string&& text, Database* database = nullptr);
  void SetStringVar(std::int32_t id, const std::string& text, Database* database = nullptr);
  // The text that a string variable or a common self string slot holds, to
  // be read in place; null for every other ID and for a slot not made yet
  // (which GetStringVar reads as empty). Valid until a string is stored.
  const std::string* StoredString(std::int32_t id) const;
  // The same text, to be changed in place (nothing logs or reports it).
  std::string* StoredString(std::int32_t id);
  // True for constants, integer slots and unassigned IDs; false for string
  // slots and for database cells that are not numeric items.
  static bool IsIntegerVar(std::int32_t id);
  // A lasting reference to the integer slot of `id`, or none: only integer
  // sets, common-event integer self variables (`commonEventIndex` is the
  // common event whose commands ask, for this common event's self variables;
  // negative: none) and numeric database cells give one. Nothing grows.
  IntSlotRef GetVarPointer(std::int32_t id, std::int32_t commonEventIndex);

  // System variables and system strings, by number (system_variables.cpp).
  std::int32_t GetSystemVariable(std::int32_t number);
  void SetSystemVariable(std::int32_t number, std::int32_t value);
  // A lasting reference to the field system variable `number` reads, when
  // the read is nothing but that 32-bit field of the system state (no value
  // computed, no effect); none for every other number. For reads only:
  // writes go through SetSystemVariable.
  IntSlotRef SystemVariableReadSlot(std::int32_t number);
  std::string GetSystemString(std::int32_t number);
  void SetSystemString(std::int32_t number, std::string text);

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
