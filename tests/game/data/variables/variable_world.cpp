/*
 * Builds a small game directly in the program's globals and clears it away again. The constructor
 * first resets the globals, then shapes the three databases, sizes the variable store from the
 * system one, and last fills the map and hero and seeds the random generator. The destructor runs
 * the same reset, so two worlds alive at once would wipe each other. A snapshot copies the store,
 * system state, databases and random state by value and can write them back between runs.
 */
#include "tests/game/data/variables/variable_world.h"

#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/system_state.h"

namespace game_test_support {

namespace {

constexpr std::int32_t kTypeCount = 100;
constexpr std::int32_t kWideType = 99;

// Type t of `db` with these items (true numeric, false text), names and data.
void ShapeType(Database& db, std::int32_t t, const std::string& typeName, const std::vector<bool>& numeric,
               const std::vector<std::string>& itemNames, const std::vector<std::string>& dataNames) {
  DatabaseType& type = db.types[t];
  DatabaseTypeInfo& info = db.typeInfos[t];
  type.itemCodes.clear();
  std::int32_t numbers = 0;
  std::int32_t texts = 0;
  // Numeric and text items are counted separately, so {true, false} gives the codes 1000 and 2000,
  // and {true, true} gives 1000 and 1001. The final counts then size the number and string lists
  // of each data.
  for (bool isNumber : numeric) type.itemCodes.push_back(isNumber ? 1000 + numbers++ : 2000 + texts++);
  DatabaseData data;
  data.numbers.assign(numbers, 0);
  data.strings.assign(texts, "");
  type.data.assign(dataNames.size(), data);
  info.typeName = typeName;
  info.itemNames = itemNames;
  info.itemDefaults.assign(numeric.size(), 0);
  info.dataNames = dataNames;
}

Database WorldDatabase(DatabaseKind kind) {
  Database db(kind);
  db.types.resize(kTypeCount);
  db.typeInfos.resize(kTypeCount);
  ShapeType(db, 0, "Monster", {true, false}, {"HP", "Name"}, {"Slime", "Bat"});
  ShapeType(db, kWideType, "Wide", std::vector<bool>(100, true), std::vector<std::string>(100, "N"),
            {"Only"});
  return db;
}

// Each integer set sized by one data per variable, with a numeric item.
void AddVariableCounts(Database& db) {
  const std::vector<std::int32_t> setSizes{5, 3, 1, 1, 1, 1, 1, 1, 1, 2};
  for (std::size_t s = 0; s < setSizes.size(); ++s) {
    std::vector<std::string> names(setSizes[s]);
    // ShapeType makes one data per name, so this list needs exactly setSizes[0] = 5 entries; the
    // empty names keep the set at its full size.
    if (s == 0) names = {"Gold", "Steps", "", "", ""};
    ShapeType(db, kNormalVariablesDbType + static_cast<std::int32_t>(s), "Variables", {true}, {"Value"},
              names);
  }
  ShapeType(db, 4, "StringNames", {true}, {"Value"}, {"PlayerName"});
  ShapeType(db, 5, "SystemStringNames", {true}, {"Value"}, {"Unused"});
  ShapeType(db, 6, "SystemVariableNames", {true}, {"Value"}, {"Spare"});
}

// An event without stored pages: choosing the pages again leaves it as a
// test sets it up.
MapEvent EventAt(std::int32_t id, std::int32_t x, std::int32_t y, std::string graphic) {
  MapEvent event;
  event.eventData.pageCount = 0;
  event.id = id;
  event.x = x;
  event.y = y;
  event.ChooseCharacterGraphicMode(std::move(graphic));
  return event;
}

// Assigning new values keeps the globals at their addresses, so a pointer to g_SystemState stays
// valid. References to events of the old map do not survive. The random state is not reset here.
void ResetGlobals() {
  g_SystemDatabase = Database(DatabaseKind::System);
  g_UserDatabase = Database(DatabaseKind::User);
  g_VariableDatabase = Database(DatabaseKind::Variable);
  g_SystemState = SystemState();
  g_VariableStore = VariableStore();
  g_CurrentMap = CurrentMap();
  g_Hero = Hero();
  g_CharacterGraphicsDirty = 0;
}

}  // namespace

VariableWorld::VariableWorld() {
  ResetGlobals();
  g_UserDatabase = WorldDatabase(DatabaseKind::User);
  g_VariableDatabase = WorldDatabase(DatabaseKind::Variable);
  g_SystemDatabase = WorldDatabase(DatabaseKind::System);
  AddVariableCounts(g_SystemDatabase);
  // The store reads its set sizes while it is constructed, so the variable types must already be
  // shaped.
  g_VariableStore = VariableStore(g_SystemDatabase, kWorldCommonEvents);

  g_CurrentMap.mapId = kWorldMapId;
  // The ids 0, 12 and 7999 sit at positions 0, 1 and 2, so a lookup that confuses id with position
  // fails for the last two.
  g_CurrentMap.mapEvents = {EventAt(0, -3, 7, "ev0.png"), EventAt(12, 8, 2, "ev12.png"),
                            EventAt(7999, 1, 1, "last.png")};
  g_CurrentMap.mapEvents[0].height = 6;
  g_CurrentMap.mapEvents[0].direction = 4;
  g_CurrentMap.mapEvents[0].pageFlags = {4, 1, 1};
  g_Hero.x = 10;
  g_Hero.y = 4;
  g_Hero.ChooseCharacterGraphicMode("hero.png");
  for (std::size_t m = 0; m < g_Hero.partyMembers.size(); ++m) {
    g_Hero.partyMembers[m].ChooseCharacterGraphicMode("member" + std::to_string(m + 1) + ".png");
  }
  GameRandom(kGameRandomSet, kWorldRandomSeed);
}

VariableWorld::~VariableWorld() { ResetGlobals(); }

MapEvent& VariableWorld::Event(std::int32_t id) { return *g_CurrentMap.FindMapEventById(id); }

WorldSnapshot::WorldSnapshot()
    : store_(g_VariableStore),
      systemState_(g_SystemState),
      user_(g_UserDatabase),
      variable_(g_VariableDatabase),
      system_(g_SystemDatabase),
      random_(GameRandom(kGameRandomRead)) {}

// Changes nothing in the snapshot, so it can be called before every run. The current map and the
// hero are not part of it and stay as the last run left them.
void WorldSnapshot::Restore() const {
  g_VariableStore = store_;
  g_SystemState = systemState_;
  g_UserDatabase = user_;
  g_VariableDatabase = variable_;
  g_SystemDatabase = system_;
  GameRandom(kGameRandomSet, random_);
}

}  // namespace game_test_support
