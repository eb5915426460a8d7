#pragma once
// A small game for the variable-ID tests, installed in the globals that the
// accessors reach (the three databases, the variable store, the current map,
// the hero and the system state) and put back to fresh defaults afterwards.
//
// Every database has 100 types. Type 0: item 0 numeric "HP" (default 0),
// item 1 text "Name"; data "Slime" and "Bat". Type 99: 100 numeric items and
// one data. The other types keep the default shape (one text item, one data).
// The system database's types 14-23 size the integer sets 5, 3, 1, ..., 1, 2
// and name the normal variables "Gold", "Steps", ...; types 4, 5 and 6 name
// the string variables, system strings and system variables.
// There are 3 common events. The current map is map 3 with map events 0, 12
// and 7999; the hero and its five party members stand on it.

#include <cstdint>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/state/system_state.h"

struct MapEvent;

namespace game_test_support {

inline constexpr std::int32_t kWorldMapId = 3;
inline constexpr std::int32_t kWorldCommonEvents = 3;
inline constexpr std::int32_t kWorldRandomSeed = 12345;

class VariableWorld {
 public:
  VariableWorld();
  ~VariableWorld();
  VariableWorld(const VariableWorld&) = delete;
  VariableWorld& operator=(const VariableWorld&) = delete;

  // The map event of the current map with this id (it must exist).
  static MapEvent& Event(std::int32_t id);
};

// What running game code may change of the world: the variable store, the
// system state, the three databases and the game's random state. Taken when
// made; Restore puts it back, so that one run's outcome does not depend on
// the runs before it.
class WorldSnapshot {
 public:
  WorldSnapshot();
  void Restore() const;

 private:
  VariableStore store_;
  SystemState systemState_;
  Database user_;
  Database variable_;
  Database system_;
  std::uint32_t random_;
};

}  // namespace game_test_support
