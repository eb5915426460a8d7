// Loading a save into the running game: the state the save holds comes back
// whole, and a save that cannot be loaded leaves the running game exactly as
// it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/data/database/database.h"
#include "game/save/load_game.h"
#include "game/save/slot_variables.h"
#include "game/scene/current_map.h"
#include "game/shell/state/game_random.h"
#include "library/core/window/RzWindow.h"
#include "tests/game/save/save_file_fixture.h"

namespace {

constexpr std::int32_t kVariable = 2000003;
constexpr const char* kSlotOne = "Save/SaveData01.sav";

class LiveLoadTest : public save_test::SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    save_test::WriteGameDatabases(recorder.dir());
    g_SystemDatabase = save_test::TenVariableSystemDatabase();
    g_VariableStore = VariableStore(g_SystemDatabase, g_CommonEvents.size());
    g_VariableDatabase = save_test::OneTypeVariableDatabase();
  }
  // The running game as it goes on after the save: other values, and map
  // events with a parallel common event that a load would end.
  void PlayOn() {
    g_VariableStore.SetVar(kVariable, 3);
    g_SystemState.messageSpeed = 120;
    g_SystemState.saveSlot = 7;
    g_VariableDatabase.types[0].data[0].numbers[0] = 1;
    g_CurrentMap.mapEvents.resize(2);
    g_CurrentMap.parallelCommonEvents.resize(1);
  }

  save_test::KeptGame kept_;
};

TEST_F(LiveLoadTest, TheSavedStateComesBackIntoTheRunningGame) {
  g_VariableStore.SetVar(kVariable, 41);
  g_SystemState.messageSpeed = 77;
  g_VariableDatabase.types[0].data[0].numbers[0] = 9;
  GameRandom(kGameRandomSet, 12345);
  ASSERT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  const std::uint32_t drawnAfterSave = GameRandom(kGameRandomDraw);
  PlayOn();

  ASSERT_TRUE(g_SaveStore.LoadGame(1, true, false, kSaveSlotBaseName));
  EXPECT_EQ(g_VariableStore.GetVar(kVariable), 41);
  EXPECT_EQ(g_SystemState.messageSpeed, 77);
  EXPECT_EQ(g_VariableStore.systemState, &g_SystemState);
  ASSERT_EQ(g_VariableDatabase.DbGetTypeCount(), 1);
  EXPECT_EQ(g_VariableDatabase.types[0].data[0].numbers[0], 9);
  EXPECT_EQ(GameRandom(kGameRandomDraw), drawnAfterSave);  // the random state too
  // The slot is remembered, the store forgotten, and the map scene restarts
  // its view and music on its next frame.
  EXPECT_EQ(g_SystemState.saveSlot, 1);
  EXPECT_TRUE(g_SaveStore.entries.empty());
  EXPECT_TRUE(g_SaveStore.knownGood.empty());
  EXPECT_FALSE(g_SaveStore.HasPendingLoad());
  EXPECT_EQ(g_RunState.g_TitleRestart, 1);
  EXPECT_TRUE(g_CurrentMap.mapEvents.empty());
  EXPECT_TRUE(g_CurrentMap.parallelCommonEvents.empty());
}

// Whatever is wrong with the save, nothing of the running game changes: not
// its values, not its map's events, and no restart is asked for.
TEST_F(LiveLoadTest, ASaveThatCannotBeLoadedLeavesTheRunningGameUntouched) {
  ASSERT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  const std::string saved = File(kSlotOne);
  std::string flipped = saved;
  flipped[saved.size() / 2] = static_cast<char>(flipped[saved.size() / 2] ^ 0x01);
  g_VariableDatabase = Database(DatabaseKind::Variable);
  ASSERT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  const std::string withoutDatabase = File(kSlotOne);
  g_VariableDatabase = save_test::OneTypeVariableDatabase();

  struct Case {
    const char* label;
    std::string file;  // empty: no file
    const char* title;
    const char* report;  // the first line of the one report, or none
  };
  const Case cases[] = {
      {"no file", "", "abc", nullptr},
      {"cut in the body", saved.substr(0, saved.size() * 3 / 4), "abc",
       "セーブデータが破損しています、.brokenファイルに置き換えました"},
      {"a byte changed", flipped, "abc", nullptr},
      {"another game's", saved, "xyz", "【セーブエラー】"},
      {"no variable database", withoutDatabase, "abc",
       "可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(recorder.dir().path() / "Save");
    if (!c.file.empty()) recorder.dir().WriteFile(kSlotOne, c.file);
    g_GameInfo.texts[kGameTextTitle] = c.title;
    g_SaveStore = SaveStore();
    recorder.ClearReports();
    PlayOn();

    EXPECT_FALSE(g_SaveStore.LoadGame(1, true, false, kSaveSlotBaseName)) << c.label;
    EXPECT_EQ(g_VariableStore.GetVar(kVariable), 3) << c.label;
    EXPECT_EQ(g_SystemState.messageSpeed, 120) << c.label;
    EXPECT_EQ(g_SystemState.saveSlot, 7) << c.label;
    EXPECT_EQ(g_VariableDatabase.types[0].data[0].numbers[0], 1) << c.label;
    EXPECT_EQ(g_CurrentMap.mapEvents.size(), 2u) << c.label;
    EXPECT_EQ(g_CurrentMap.parallelCommonEvents.size(), 1u) << c.label;
    EXPECT_EQ(g_RunState.g_TitleRestart, 0) << c.label;
    EXPECT_FALSE(g_SaveStore.HasPendingLoad()) << c.label;
    if (c.report != nullptr) {
      ASSERT_EQ(recorder.reports().size(), 1u) << c.label;
      EXPECT_EQ(recorder.reports()[0].rfind(c.report, 0), 0u) << c.label << ": " << recorder.reports()[0];
    } else if (c.file.empty()) {
      EXPECT_TRUE(recorder.reports().empty()) << c.label;
    }
  }
}

// The saved cursor setting is the running game's only when it takes the
// save: a read into the store leaves the cursor as the game shows it.
TEST_F(LiveLoadTest, OnlyALoadIntoTheRunningGameShowsOrHidesTheCursor) {
  struct KeptCursor {
    int setting = RuZiv::g_WindowState.cursorSetting;
    ~KeptCursor() { RuZiv::Window_SetCursorVisible(setting); }
  } keptCursor;
  g_VariableStore.SetVar(kVariable, 41);
  g_SystemState.cursorVisible = 0;
  ASSERT_TRUE(g_SaveStore.SaveGame(1, true, kSaveSlotBaseName));
  g_SaveStore = SaveStore();
  RuZiv::Window_SetCursorVisible(1);

  EXPECT_EQ(ReadSavedVariable(g_SaveStore, 1, kVariable, kSaveSlotBaseName), 41);
  EXPECT_EQ(RuZiv::g_WindowState.cursorSetting, 1);

  ASSERT_TRUE(g_SaveStore.LoadGame(1, true, false, kSaveSlotBaseName));
  EXPECT_EQ(RuZiv::g_WindowState.cursorSetting, 0);
}

}  // namespace
