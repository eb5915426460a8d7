// Pre-compiled common events keep working while what their references
// address moves: a database type grows (its data list reallocated) and
// shrinks (the cell gone), a .common file is appended (the common-event
// list and the self variables grow). Under the address sanitizer a dangling
// address would stop the test; the values show the fallback to the plain
// access where a slot is gone.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/support/gamedata/common_event_writer.h"
#include "tests/support/temp_dir.h"

namespace interpreter_test {
namespace {

class SlotReferenceTest : public InterpreterTest {
 protected:
  SlotReferenceTest() : events_(g_CommonEvents), user_(g_UserDatabase) {
    // The small game's common events, with empty lists.
    ResizeCommonEventList(g_CommonEvents, game_test_support::kWorldCommonEvents);
  }
  ~SlotReferenceTest() override {
    g_CommonEvents = events_;
    g_UserDatabase = user_;
    g_CommonEventNameIndex.clear();
    g_CommonExportFileIndex.clear();
  }

  static void RunCommonEvent(std::size_t position) {
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&g_CommonEvents[position].commands, -1, static_cast<std::int32_t>(position));
    FramesUntilIdle(interpreter, 10);
  }

 private:
  CommonEventList events_;
  Database user_;
};

// V0 += HP of data 1 (a database operand: the form of any operation); HP of
// data 1 += 5 (the form of any operation too); self 3 += HP of data 1; if HP
// of data 1 >= 10, V1 += 1; V2 += HP of data 1 by a database operation.
CommandList CellScript() {
  return ListOf({Command(CmdVariableOperation, {kV0, kUserHpOfData1, 0, 0x100}),
                 Command(CmdVariableOperation, {kUserHpOfData1, 5, 0, 0x100}),
                 Command(CmdVariableOperation, {kThisCommonSelf + 3, kUserHpOfData1, 0, 0x100}),
                 If(0, kUserHpOfData1, kAtLeast, 10), Case(0, 1), Add(1, kV1, 1), EndIf(0),
                 Command(CmdDbOperation, {0, 1, 0, 0x1210, kV2})});
}

TEST_F(SlotReferenceTest, ReferencesFollowADatabaseThatGrowsAndShrinks) {
  g_CommonEvents[0].commands = CellScript();
  g_UserDatabase.DbSetInt(0, 1, 0, 5);
  PrecompileCommonEvents();
  const CommandList& list = g_CommonEvents[0].commands;
  ASSERT_EQ(list[0].code(), CmdFastVariableOperationAny);
  // A database cell's write, which leaves the map number pending, is the
  // form of any operation's.
  ASSERT_EQ(list[1].code(), CmdFastVariableOperationAny);
  ASSERT_EQ(list[3].code(), FastConditionCode(kAtLeast));
  ASSERT_EQ(list[7].code(), CmdFastDbOperation + 1);

  // The type's data list is reallocated many times over.
  g_UserDatabase.DbSetDataCount(0, 5000);
  RunCommonEvent(0);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 5);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 1, 0), 10);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 1);
  EXPECT_EQ(g_VariableStore.GetVar(kV2), 10);
  EXPECT_EQ(g_VariableStore.commonSelfInts[0][3], 10);

  // Data 1 removed: the forms fall back to the plain access, which reads
  // the item's default (with a report) and grows the type again on the
  // write, as the plain command does.
  g_UserDatabase.DbSetDataCount(0, 1);
  ClearReports();
  RunCommonEvent(0);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 5);
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 2);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 1, 0), 5);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 1);
  EXPECT_EQ(g_VariableStore.GetVar(kV2), 15);
  EXPECT_FALSE(reports().empty());

  // Back again: the references find the new data.
  g_UserDatabase.DbSetDataCount(0, 3);
  g_UserDatabase.DbSetInt(0, 1, 0, 20);
  RunCommonEvent(0);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 25);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 1, 0), 25);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 2);
  EXPECT_EQ(g_VariableStore.GetVar(kV2), 40);
}

TEST_F(SlotReferenceTest, AnAppendedCommonFileIsPrecompiledAndTheOthersKeepWorking) {
  test_support::TempDir dir;
  dir.WriteFile("extra.common",
                test_gamedata::WriteCommonExportFile({test_gamedata::StoredCommonEvent(
                    [] {
                      CommonEventRecord record = ConstructCommonEventRecord();
                      record.name = "Extra";
                      record.commands = ListOf({Command(CmdVariableOperation, {kThisCommonSelf + 4, 3, 0, 0x100}),
                                                Command(CmdVariableOperation, {kV1, kThisCommonSelf + 4, 0, 0x100})});
                      return record;
                    }())}));
  EventCommand call = WithText(Command(CmdCallCommonEventByName, {0, 0}), dir / "extra.common");
  g_CommonEvents[0].commands = ListOf({call, Command(CmdVariableOperation, {kThisCommonSelf + 1, 2, 0, 0x100})});
  g_CommonEvents[1].commands = ListOf({Command(CmdVariableOperation, {kThisCommonSelf + 2, 7, 0, 0x100})});
  PrecompileCommonEvents();
  const EventCommand before = g_CommonEvents[1].commands[0];
  ASSERT_EQ(before.code(), FastVariableOperationCode(1, 0));

  EventInterpreter top;
  top.main = 1;  // only the main interpreter's scripts may read .common files
  top.StartInterpreter(&g_CommonEvents[0].commands, -1, 0);
  FramesUntilIdle(top, 10);
  ASSERT_EQ(g_CommonEvents.size(), 4u);
  const CommandList& appended = g_CommonEvents[3].commands;
  EXPECT_EQ(appended[0].code(), FastVariableOperationCode(1, 0)) << "the new list is pre-compiled";
  EXPECT_EQ(g_VariableStore.commonSelfInts[3][4], 3);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 3);
  EXPECT_EQ(g_VariableStore.commonSelfInts[0][1], 2);
  EXPECT_EQ(g_CommonEvents[1].commands[0], before) << "the references were already lasting";
  RunCommonEvent(1);
  EXPECT_EQ(g_VariableStore.commonSelfInts[1][2], 7);
}

}  // namespace
}  // namespace interpreter_test
