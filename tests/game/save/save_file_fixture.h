#pragma once
// What the save-file tests share: the run time's generator and the key
// streams written from their definition, and a game folder of the test's own
// with a fixed clock and the title "abc", which is also the data folder and
// holds a variable-database description of no types (loading a save reads
// it).

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/files/game_info.h"
#include "game/data/variables/save_version.h"
#include "game/data/variables/variable_store.h"
#include "game/pictures/picture_list.h"
#include "game/save/game_state.h"
#include "game/save/save_file.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "platform/win32/files/path.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/gamedata/database_writer.h"
#include "tests/support/temp_dir.h"

namespace save_test {

// The run time's generator as its definition gives it, independent of the
// player's own copies.
class ReferenceRand {
 public:
  explicit ReferenceRand(std::uint32_t seed) : state_(seed) {}
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_;
};

// Bytes 20 to the end of a save file with the key streams of its seeds taken
// off again.
inline std::string Unscrambled(const std::string& file) {
  std::string plain = file.substr(20);
  const std::uint8_t seeds[3] = {static_cast<std::uint8_t>(file[0]), static_cast<std::uint8_t>(file[3]),
                                 static_cast<std::uint8_t>(file[9])};
  const int everyNth[3] = {1, 2, 5};
  for (int stream = 0; stream < 3; ++stream) {
    ReferenceRand key(seeds[stream]);
    for (std::size_t i = 0; i < plain.size(); i += everyNth[stream])
      plain[i] = static_cast<char>(plain[i] ^ ((key.Next() >> 12) & 0xFF));
  }
  return plain;
}

// A variable database of one type (a number and a text) with one data.
inline Database OneTypeVariableDatabase() {
  Database database(DatabaseKind::Variable);
  DatabaseType type;
  type.itemCodes = {1000, 2000};
  type.data.resize(1);
  type.data[0].numbers = {5};
  type.data[0].strings = {"five"};
  database.types = {type};
  database.typeInfos.resize(1);
  return database;
}

// A system database whose type 14 gives the game ten normal variables.
inline Database TenVariableSystemDatabase() {
  Database database(DatabaseKind::System);
  database.types.resize(24);
  database.types[14].data.resize(10);
  return database;
}

// The database files a load into the running game reads again, plain, in
// the folder `dir` (the data folder): the system database above, an empty
// user database and the variable database above.
inline void WriteGameDatabases(const test_support::TempDir& dir) {
  const test_gamedata::Storage plain = test_gamedata::Storage::Plain();
  test_gamedata::WriteDatabaseFiles(dir, "", "BasicData/SysDataBase", TenVariableSystemDatabase(), plain);
  test_gamedata::WriteDatabaseFiles(dir, "", "BasicData/DataBase", Database(DatabaseKind::User), plain);
  test_gamedata::WriteDatabaseFiles(dir, "", "BasicData/CDataBase", OneTypeVariableDatabase(), plain);
}

// Keeps what a load into the running game replaces and puts it back when it
// ends.
class KeptGame {
 public:
  ~KeptGame() {
    g_RunState = runState_;
    g_CurrentMap = map_;
    g_SystemState = system_;
    g_Hero = hero_;
    g_PictureList = pictures_;
    g_SystemDatabase = systemDatabase_;
    g_UserDatabase = userDatabase_;
    g_VariableDatabase = variableDatabase_;
    g_VariableStore = variables_;
    g_VariableStore.systemState = &g_SystemState;
    g_SoundManager = sound_;
    g_ReplayRecord = replay_;
    g_VariableDbDataCounts = dataCounts_;
    g_VariableDbItemKinds = itemKinds_;
    g_VariableDbItemDefaults = itemDefaults_;
    g_EventPagesDirty = 0;
  }

 private:
  RunState runState_ = g_RunState;
  CurrentMap map_ = g_CurrentMap;
  SystemState system_ = g_SystemState;
  Hero hero_ = g_Hero;
  PictureList pictures_ = g_PictureList;
  Database systemDatabase_ = g_SystemDatabase;
  Database userDatabase_ = g_UserDatabase;
  Database variableDatabase_ = g_VariableDatabase;
  VariableStore variables_ = g_VariableStore;
  SoundManager sound_ = g_SoundManager;
  ReplayRecord replay_ = g_ReplayRecord;
  std::vector<std::int32_t> dataCounts_ = g_VariableDbDataCounts;
  std::vector<std::vector<std::int32_t>> itemKinds_ = g_VariableDbItemKinds;
  std::vector<std::vector<std::int32_t>> itemDefaults_ = g_VariableDbItemDefaults;
};

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_GameFolder = win32::WindowsFolderForm(recorder.dir().path().string()).value() + "/";
    g_DataRoot = g_GameFolder;
    recorder.dir().WriteFile("BasicData/CDataBase.project", std::string(4, '\0'));
    g_GameInfo.texts[kGameTextTitle] = "abc";
    g_SaveClock = [this] { return now; };
    g_VariableStore = VariableStore(g_SystemDatabase, g_CommonEvents.size());
    g_VariableDatabase = Database(DatabaseKind::Variable);
  }
  void TearDown() override {
    g_SaveVersion = 0;
    g_VariableStore = VariableStore();
    g_VariableDatabase = Database(DatabaseKind::Variable);
    g_RunState.SceneState = 0;
    g_ReplayRecord = ReplayRecord();
    g_GameFolder.clear();
    g_DataRoot.clear();
    g_GameInfo = GameInfo();
    g_SaveClock = [] { return std::time(nullptr); };
    g_SaveStore = SaveStore();
    g_SystemState.saveSlot = -1;
    g_TestPlay = 0;
    g_ReplayPlaying = 0;
  }

  std::string File(const std::string& name) { return recorder.dir().ReadFile(name); }

  game_test_support::ReportRecorder recorder;
  std::time_t now = 1700000000;
};

}  // namespace save_test
