// The save and load commands as the interpreter runs them: the file a slot
// or a string variable names, a load that finds no save letting the script
// go on, and single variables read from and written into saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/data/files/game_info.h"
#include "game/data/commands/command_codes.h"
#include "game/save/game_state.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "platform/win32/files/path.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/save/save_file_fixture.h"
#include "tests/support/temp_dir.h"

namespace interpreter_test {
namespace {

class SaveCommandTest : public InterpreterTest {
 protected:
  SaveCommandTest() {
    g_GameFolder = win32::WindowsFolderForm(dir_.path().string()).value() + "/";
    g_DataRoot = g_GameFolder;
    dir_.WriteFile("BasicData/CDataBase.project", std::string(4, '\0'));
    g_GameInfo.texts[kGameTextTitle] = "abc";
  }
  ~SaveCommandTest() override {
    g_SaveStore = SaveStore();
    g_GameFolder.clear();
    g_DataRoot.clear();
    g_GameInfo = GameInfo();
  }

  void Run(std::initializer_list<EventCommand> commands) {
    list_ = ListOf(commands);
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list_, -1, 0);
    RunFrame({&interpreter});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }
  // A game whose saves a load can take into the running game: the database
  // files it reads again, and a variable database to save.
  void UseLoadableGame() {
    save_test::WriteGameDatabases(dir_);
    g_SystemDatabase = save_test::TenVariableSystemDatabase();
    g_VariableStore = VariableStore(g_SystemDatabase, 0);
    g_VariableDatabase = save_test::OneTypeVariableDatabase();
  }

  static EventCommand SaveLoad(std::int32_t mode, std::int32_t target) {
    return Command(CmdSaveLoad, {mode, target});
  }

  test_support::TempDir dir_;
  CommandList list_;
};

TEST_F(SaveCommandTest, ASlotNumberOrAStringVariableNamesTheFile) {
  Run({SaveLoad(0, 3)});
  EXPECT_TRUE(Exists("Save/SaveData03.sav"));
  EXPECT_EQ(g_SystemState.saveSlot, 3);

  g_VariableStore.SetVar(kV1, 7);
  Run({SaveLoad(0, kV1)});
  EXPECT_TRUE(Exists("Save/SaveData07.sav"));

  // Two backslashes in a row name one.
  g_VariableStore.SetStringVar(kS0, "Save\\\\Mine.sav");
  Run({SaveLoad(0, kS0)});
  EXPECT_EQ(g_SaveStore.entries.count(g_GameFolder + "Save\\Mine.sav"), 1u);
  EXPECT_EQ(g_SystemState.saveSlot, 0);
  EXPECT_TRUE(reports().empty());
}

// A load of a slot without a save changes nothing, and the next command runs
// in the same frame.
TEST_F(SaveCommandTest, ALoadOfAMissingSlotLetsTheScriptGoOn) {
  g_VariableStore.SetVar(kV0, 5);
  Run({SaveLoad(1, 9), SaveLoad(0, 4)});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 5);
  EXPECT_TRUE(Exists("Save/SaveData04.sav"));
  EXPECT_FALSE(Exists("Save/SaveData09.sav"));
  EXPECT_TRUE(reports().empty());
}

// A load into the running game ends the script that asked for it at once;
// the game takes the save only when the frame applies it after its
// interpreters, from the bytes checked when the command ran.
TEST_F(SaveCommandTest, ALoadIntoTheRunningGameEndsTheScriptAndWaitsForTheFrame) {
  save_test::KeptGame kept;
  UseLoadableGame();
  g_VariableStore.SetVar(kV0, 41);
  Run({SaveLoad(0, 2)});
  g_VariableStore.SetVar(kV0, 3);
  g_SystemState.saveSlot = 5;

  Run({SaveLoad(1, 2), Set(0, kV1, 1)});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 0);
  EXPECT_EQ(g_StopEventsThisFrame, 1);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 3);
  EXPECT_EQ(g_SystemState.saveSlot, 5);
  EXPECT_TRUE(reports().empty());
  ASSERT_TRUE(g_SaveStore.HasPendingLoad());

  std::filesystem::remove(dir_.path() / "Save/SaveData02.sav");
  ASSERT_TRUE(g_SaveStore.ApplyPendingLoad());
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 41);
  EXPECT_EQ(g_SystemState.saveSlot, 2);
  EXPECT_EQ(g_RunState.g_TitleRestart, 1);
  EXPECT_FALSE(g_SaveStore.HasPendingLoad());
}

TEST_F(SaveCommandTest, ALoadRunsTransitionsWithTheSavedTimeAndHoldFlagWhenItKeptTheGraphic) {
  save_test::KeptGame kept;
  UseLoadableGame();
  // Saved after settings that kept the graphic loaded then (-2).
  g_SystemState.transitionGraphic = -2;
  g_SystemState.transitionTime = 75;
  g_SystemState.transitionHold = 1;
  Run({SaveLoad(0, 2)});
  g_RunState.transitionFrames = 5;
  g_RunState.transitionHold = 0;

  Run({SaveLoad(1, 2)});
  ASSERT_TRUE(g_SaveStore.ApplyPendingLoad());
  EXPECT_EQ(g_RunState.transitionFrames, 75);
  EXPECT_EQ(g_RunState.transitionHold, 1);
}

// The transition that follows a load starts when the frame applies the
// load, with the loaded game's settings: the screen then still shows the
// last frame before the load, and no work screen made anew is faded out.
TEST_F(SaveCommandTest, ALoadsTransitionStartsWhenTheLoadIsAppliedWithTheLoadedTime) {
  save_test::KeptGame kept;
  UseLoadableGame();
  g_SystemState.transitionGraphic = -1;
  g_SystemState.transitionTime = 40;
  Run({SaveLoad(0, 2)});
  g_RunState.transitionFrames = 5;
  g_RunState.transitionRunning = 0;
  g_RunState.screenHeld = 0;

  Run({SaveLoad(1, 2)});
  EXPECT_EQ(g_RunState.transitionRunning, 0);
  EXPECT_EQ(g_RunState.screenHeld, 0);
  ASSERT_TRUE(g_SaveStore.ApplyPendingLoad());
  EXPECT_EQ(g_RunState.transitionRunning, 1);
  EXPECT_EQ(g_RunState.transitionRemainingFrames, 40);
}

// Argument 3 is the ID in the save, or with bit 0 of argument 4 the
// variable that holds it.
TEST_F(SaveCommandTest, VariablesAreReadFromAndWrittenIntoSaves) {
  g_VariableStore.SetVar(kV2, 444);
  Run({SaveLoad(0, 2)});
  g_VariableStore.SetVar(kV2, 0);
  g_SaveStore = SaveStore();

  g_VariableStore.SetVar(kV1, kV2);
  Run({Command(CmdLoadVariable, {kV0, 2, kV1, 1}), Command(CmdLoadVariable, {kV1, 2, kV2})});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 444);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 444);

  // Into the save: an integer from an integer variable, a text from a string
  // variable; the running game's values stay.
  g_VariableStore.SetVar(kV0, 17);
  g_VariableStore.SetStringVar(kS0, "kept");
  Run({Command(CmdSaveVariable, {kV0, 2, kV2}), Command(CmdSaveVariable, {kS0, 2, kS1})});
  g_SaveStore = SaveStore();
  Run({Command(CmdLoadVariable, {kV1, 2, kV2}), Command(CmdLoadVariable, {kS1, 2, kS1})});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 17);
  EXPECT_EQ(g_VariableStore.GetStringVar(kS1), "kept");
  EXPECT_EQ(g_VariableStore.GetVar(kV2), 0);

  // A slot without a save reads as 0.
  Run({Command(CmdLoadVariable, {kV1, 8, kV2})});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 0);
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace interpreter_test
