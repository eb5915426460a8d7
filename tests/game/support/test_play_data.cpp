/*
 * Keeps copies of the globals a reload replaces and writes the data files that reload reads. The
 * constructor takes the copies and then redirects the data root; Write fills that folder without
 * touching the globals; the destructor assigns the copies back. Write therefore has to come before
 * the reload, and both within the object's life.
 */
#include "tests/game/support/test_play_data.h"

#include <map>
#include <string>

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_file.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/database/database_file.h"
#include "game/data/map/tile_set_file.h"
#include "game/scene/current_map.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "tests/support/gamedata/common_event_writer.h"
#include "tests/support/gamedata/data_file_writer.h"
#include "tests/support/gamedata/database_writer.h"
#include "tests/support/gamedata/tile_set_writer.h"

namespace game_test_support {

// The member initialisers do the saving: creating a Saved copies each global as it stands at that
// moment.
struct TestPlayData::Saved {
  std::string dataRoot = g_DataRoot;
  CommonEventList commonEvents = g_CommonEvents;
  std::map<std::string, std::int32_t> nameIndex = g_CommonEventNameIndex;
  std::map<std::string, std::int32_t> exportIndex = g_CommonExportFileIndex;
  Database systemDatabase = g_SystemDatabase;
  Database userDatabase = g_UserDatabase;
  SoundManager sound = g_SoundManager;
  CurrentMap map = g_CurrentMap;
  SystemState systemState = g_SystemState;
};

// saved_ is built in the initialiser list, so it holds the earlier data root before the body
// changes it. Only a reference to dir is kept, so the folder object must outlive this one.
TestPlayData::TestPlayData(const test_support::TempDir& dir) : dir_(dir), saved_(std::make_unique<Saved>()) {
  g_DataRoot = dir / "Data/";
}

// Each global is replaced whole, so entries a reload added to the lists or indexes disappear too.
TestPlayData::~TestPlayData() {
  g_DataRoot = saved_->dataRoot;
  g_CommonEvents = saved_->commonEvents;
  g_CommonEventNameIndex = saved_->nameIndex;
  g_CommonExportFileIndex = saved_->exportIndex;
  g_SystemDatabase = saved_->systemDatabase;
  g_UserDatabase = saved_->userDatabase;
  g_SoundManager = saved_->sound;
  g_CurrentMap = saved_->map;
  g_SystemState = saved_->systemState;
}

// The "Data/" prefix used for each file has to match the data root set in the constructor.
void TestPlayData::Write(const Database& systemDatabase, const TileSetList& tileSets) const {
  const test_gamedata::Storage plain = test_gamedata::Storage::Plain();
  test_gamedata::WriteDatabaseFiles(dir_, "Data/", kSystemDatabaseBaseName, systemDatabase, plain);
  test_gamedata::WriteDatabaseFiles(dir_, "Data/", kUserDatabaseBaseName, Database(DatabaseKind::User),
                                    plain);
  dir_.WriteFile(std::string("Data/") + kCommonEventFileName,
                 test_gamedata::WriteCommonEventData(test_gamedata::CommonEventFileRecord(), plain));
  test_gamedata::TileSetDataRecord record;
  // Keeps the list's order, so tile set 0 is the first record; an empty list still produces a
  // file.
  for (const TileSet& tileSet : tileSets) record.tileSets.push_back({tileSet});
  dir_.WriteFile(std::string("Data/") + kTileSetFileName, test_gamedata::WriteTileSetData(record, plain));
}

}  // namespace game_test_support
