// Game-state snapshots and the save store: independent copies, the
// variable link, and an open text input that snapshots never close.

#include "game/save/game_state.h"

#include <gtest/gtest.h>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/system_state.h"
#include "library/input/RzInputString.h"

namespace {

class GameStateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    g_SaveStore = SaveStore();
    g_SystemState.mainInterpreter->inputString = 0;
  }
};

TEST_F(GameStateTest, AFreshSnapshotReadsItsOwnSystemState) {
  GameState state;
  EXPECT_EQ(state.variables.systemState, &state.system);
  EXPECT_EQ(state.system.snapshotValid, 0);
  const GameState copy = state;
  // A copy keeps the link of its source until it is linked again.
  EXPECT_EQ(copy.variables.systemState, &state.system);
}

TEST_F(GameStateTest, ACopiedSnapshotReadsTheSourcesSystemStateUntilRelinked) {
  g_SaveStore.entries["a"].system.messageSpeed = 11;
  g_SaveStore.entries["b"].system.messageSpeed = 22;
  GameState& a = g_SaveStore.entries["a"];
  a = g_SaveStore.entries["b"];
  EXPECT_EQ(a.variables.GetSystemVariable(9), 22);
  a.system.messageSpeed = 33;
  EXPECT_EQ(a.variables.GetSystemVariable(9), 22);
  a.LinkVariables();
  EXPECT_EQ(a.variables.GetSystemVariable(9), 33);
}

TEST_F(GameStateTest, ASnapshotOfTheGameIsIndependentAndLinkedToItsOwnState) {
  g_SystemState.messageSpeed = 44;
  g_PictureList.records.resize(1);
  g_PictureList.records[0].number = 6;
  GameState& entry = g_SaveStore.TakeSnapshot("Save/SaveData01.sav");
  EXPECT_EQ(entry.variables.systemState, &entry.system);
  EXPECT_EQ(entry.variables.GetSystemVariable(9), 44);
  g_SystemState.messageSpeed = 120;
  g_PictureList.records.clear();
  EXPECT_EQ(entry.variables.GetSystemVariable(9), 44);
  ASSERT_EQ(entry.pictures.records.size(), 1u);
  EXPECT_EQ(entry.pictures.records[0].number, 6);
}

TEST_F(GameStateTest, ClearingTheStoreKeepsTheLoadingPath) {
  g_SaveStore.TakeSnapshot("x");
  g_SaveStore.knownGood["x"] = 1;
  g_SaveStore.knownMissing["y"] = 1;
  g_SaveStore.loadingPath = "x";
  g_SaveStore.ClearSaveStore();
  EXPECT_TRUE(g_SaveStore.entries.empty());
  EXPECT_TRUE(g_SaveStore.knownGood.empty());
  EXPECT_TRUE(g_SaveStore.knownMissing.empty());
  EXPECT_EQ(g_SaveStore.loadingPath, "x");
}

// Saving while an event waits in a text input: the snapshot's copy of the
// main interpreter must not hold the input, or destroying the snapshot
// (the store cleared, an entry replaced) would delete it under the game.
TEST_F(GameStateTest, DestroyingASnapshotLeavesTheRunningTextInputOpen) {
  const std::int32_t handle = RuZiv::InputString_Make(100, 1, 0, 0, 0, 0);
  g_SystemState.mainInterpreter->inputString = handle;
  {
    GameState& entry = g_SaveStore.TakeSnapshot("Save/SaveData02.sav");
    EXPECT_EQ(entry.system.mainInterpreter->inputString, 0);
    GameState copy = entry;
    GameState replaced;
    replaced = entry;
  }
  g_SaveStore.TakeSnapshot("Save/SaveData02.sav");
  g_SaveStore.ClearSaveStore();
  g_SaveStore = SaveStore();
  EXPECT_EQ(RuZiv::InputString_GetState(handle), 0) << "the running input was deleted";
  EXPECT_EQ(g_SystemState.mainInterpreter->inputString, handle);
  RuZiv::InputString_Delete(handle);
}

}  // namespace
