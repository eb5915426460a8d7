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

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/variables/save_version.h"
#include "game/data/variables/variable_store.h"
#include "game/save/game_state.h"
#include "game/save/save_file.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "platform/win32/files/path.h"
#include "tests/game/support/report_recorder.h"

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
