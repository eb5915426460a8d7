// What the common-event pre-compiler asks of IDs: their kind, and lasting
// references to their integer slots that survive the lists being regrown or
// replaced.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/int_slot_ref.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/state/system_state.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace {

using game_test_support::ReportRecorder;
using game_test_support::VariableWorld;

class VariableSlotsTest : public ::testing::Test {
 protected:
  ReportRecorder recorder;
  VariableWorld world;
  VariableStore& store = g_VariableStore;
};

TEST_F(VariableSlotsTest, IsIntegerVarTellsStringSlotsFromTheRest) {
  struct Case {
    std::int32_t id;
    bool integer;
  };
  const std::vector<Case> cases{
      {INT32_MIN, true},
      {999999, true},
      {1000000, true},
      {1500000, true},
      {1600004, true},
      {1600005, false},
      {1600009, false},
      {1600010, true},
      {1600105, true},
      {1700000, true},
      {2000000, true},
      {3000000, false},
      {3999999, false},
      {4000000, true},
      {8000000, true},
      {9000000, true},
      {9100000, true},
      {9100009, false},
      {9179999, false},
      {9180009, false},
      {9189999, false},
      {9190009, false},
      {9199998, true},
      {9200009, true},
      {9900000, false},
      {9999999, false},
      {15000004, true},
      {15000005, false},
      {15000009, false},
      {15000010, true},
      {15999999, true},
      {16000000, true},
      // Database cells by the item's kind: type 0 item 0 is numeric, item 1
      // text, item 2 missing; type 50 has one text item; type 99 all numeric.
      {1000000000, true},
      {1000000001, false},
      {1000000002, false},
      {1050000000, false},
      {1099999999, true},
      {1100000000, true},
      {1100000001, false},
      {1300000000, true},
      {1300000001, false},
      {1200000000, true},
      {INT32_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(VariableStore::IsIntegerVar(c.id), c.integer);
  }
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(VariableSlotsTest, GetVarPointerResolvesOnlyTheHotIntegerSlots) {
  constexpr std::int32_t kNone = 0;
  struct Case {
    std::int32_t id;
    std::int32_t commonEvent;  // whose commands ask
    std::int32_t slotId;       // the absolute ID of the slot referred to; kNone for no reference
  };
  const std::vector<Case> cases{
      // Integer sets, whoever asks: set 0 has 5 entries, set 1 three, set 9 two.
      {2000000, -1, 2000000},
      {2000004, -1, 2000004},
      {2000005, 0, kNone},
      {2100002, -1, 2100002},
      {2100003, 0, kNone},
      {2900001, -1, 2900001},
      {2900002, 0, kNone},
      // This common event's integer self variables, only for a common event.
      {1600000, 1, 15000100},
      {1600003, 1, 15000103},
      {1600005, 1, kNone},
      {1600009, 1, kNone},
      {1600010, 2, 15000210},
      {1600099, 2, 15000299},
      {1600100, 2, kNone},
      {1600000, -1, kNone},
      {1600000, 3, kNone},  // beyond the three common events
      // Any common event's integer self variables, only for a common event.
      {15000003, 0, 15000003},
      {15000299, 0, 15000299},
      {15000205, 0, kNone},
      {15000300, 0, kNone},
      {15000003, -1, kNone},
      // Numeric database cells that exist; nothing grows.
      {1000000000, -1, 1000000000},
      {1000010000, -1, kNone},  // type 0 data 100: no such data
      {1000000001, -1, kNone},  // a text item
      {1100000000, -1, 1100000000},
      {1199999999, -1, kNone},
      {1300000000, -1, 1300000000},
      {1399999900, -1, kNone},  // type 99 data 9999: no such data
      // Everything else, with or without a common event.
      {5, 0, kNone},
      {1000000, 0, kNone},
      {1500000, 0, kNone},
      {3000000, 0, kNone},
      {8000001, 0, kNone},
      {9000036, 0, kNone},
      {9100000, 0, kNone},
      {9180000, 0, kNone},
      {9190000, 0, kNone},
      {9900000, 0, kNone},
      {16000000, 0, kNone},
      {16000001, 0, kNone},
      {1200000000, 0, kNone},
      {INT32_MAX, 0, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const IntSlotRef ref = store.GetVarPointer(c.id, c.commonEvent);
    if (c.slotId == kNone) {
      EXPECT_FALSE(ref);
      EXPECT_EQ(ref.get(), nullptr);
      continue;
    }
    ASSERT_TRUE(ref);
    ASSERT_NE(ref.get(), nullptr);
    *ref.get() = 4321;
    EXPECT_EQ(store.GetVar(c.slotId), 4321);
    store.SetVar(c.slotId, 99);
    EXPECT_EQ(*ref.get(), 99);
  }
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 2);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(99), 1);
  EXPECT_EQ(g_SystemDatabase.DbGetDataCount(99), 1);
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(VariableSlotsTest, ADatabaseCellReferenceFollowsItsTypeAsItGrowsAndShrinks) {
  const IntSlotRef ref = store.GetVarPointer(1100000100, -1);  // variable database type 0, data 1, item 0
  ASSERT_TRUE(ref);
  store.SetVar(1100000100, 5);
  const DatabaseData* dataBefore = g_VariableDatabase.types[0].data.data();

  // A read far beyond the data count grows the type, moving every data.
  store.GetVar(1100990000);
  ASSERT_EQ(g_VariableDatabase.DbGetDataCount(0), 9901);
  ASSERT_NE(g_VariableDatabase.types[0].data.data(), dataBefore);
  ASSERT_NE(ref.get(), nullptr);
  EXPECT_EQ(*ref.get(), 5);
  *ref.get() = 6;
  EXPECT_EQ(store.GetVar(1100000100), 6);

  // Removing the data leaves the reference pointing at nothing, not at freed memory.
  g_VariableDatabase.DbSetDataCount(0, 1);
  EXPECT_EQ(ref.get(), nullptr);
  store.SetVar(1100000100, 7);  // grows the type again: the slot is back
  ASSERT_NE(ref.get(), nullptr);
  EXPECT_EQ(*ref.get(), 7);

  // The title start replaces the database as a whole.
  g_VariableDatabase = Database(DatabaseKind::Variable);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(VariableSlotsTest, AStoreSlotReferenceFollowsTheStoreThroughReplacementAndGrowth) {
  const IntSlotRef variable = store.GetVarPointer(2000004, -1);
  const IntSlotRef selfVariable = store.GetVarPointer(1600020, 2);
  ASSERT_TRUE(variable && selfVariable);
  *variable.get() = 1;
  *selfVariable.get() = 2;
  const std::int32_t* variableBefore = variable.get();

  // A load enlarges the sets and the common-event lists in place.
  store.intVarSets[0].resize(100000);
  store.commonSelfInts.resize(1000, std::vector<std::int32_t>(100));
  EXPECT_NE(variable.get(), variableBefore);
  EXPECT_EQ(*variable.get(), 1);
  EXPECT_EQ(*selfVariable.get(), 2);

  // The title start builds a fresh store and copies it over the live one.
  g_VariableStore = VariableStore(g_SystemDatabase, 3);
  ASSERT_NE(variable.get(), nullptr);
  EXPECT_EQ(*variable.get(), 0);
  *variable.get() = 3;
  EXPECT_EQ(store.GetVar(2000004), 3);
  *selfVariable.get() = 4;
  EXPECT_EQ(store.GetVar(15000220), 4);

  // A load with a smaller set: the slot is gone.
  store.intVarSets[0].resize(4);
  EXPECT_EQ(variable.get(), nullptr);
  store.commonSelfInts.resize(2);
  EXPECT_EQ(selfVariable.get(), nullptr);
}

// A store slot reference and runs of slots from it, at every edge of the
// lists and with indexes of either sign, against the lookup written out by
// index: the list exists, and the slot and the count - 1 after it lie in it.
TEST(IntSlotRef, StoreSlotsAndRunsAreFoundExactlyInsideTheirLists) {
  VariableStore store;
  store.intVarSets = {std::vector<std::int32_t>(5), {}, std::vector<std::int32_t>(1)};
  const auto expected = [&](std::int32_t set, std::int32_t index, std::uint32_t count) -> std::int32_t* {
    if (set < 0 || set >= static_cast<std::int32_t>(store.intVarSets.size()) || index < 0) return nullptr;
    std::vector<std::int32_t>& slots = store.intVarSets[static_cast<std::size_t>(set)];
    if (std::int64_t{index} + count > static_cast<std::int64_t>(slots.size())) return nullptr;
    return slots.data() + index;
  };
  const std::int32_t sets[] = {INT_MIN, -1, 0, 1, 2, 3, 4, INT_MAX};
  const std::int32_t indexes[] = {INT_MIN, -2, -1, 0, 1, 3, 4, 5, 6, INT_MAX - 1, INT_MAX};
  const std::uint32_t counts[] = {1, 2, 5, 6};
  for (const std::int32_t set : sets) {
    for (const std::int32_t index : indexes) {
      const IntSlotRef ref = IntSlotRef::IntVarSlot(store, set, index);
      EXPECT_EQ(ref.get(), expected(set, index, 1)) << "set " << set << ", index " << index;
      EXPECT_EQ(ref.GetUnlessCell(), expected(set, index, 1)) << "set " << set << ", index " << index;
      for (const std::uint32_t count : counts) {
        EXPECT_EQ(ref.GetRun(count), expected(set, index, count))
            << "set " << set << ", index " << index << ", count " << count;
      }
    }
  }
  // No sets at all.
  store.intVarSets.clear();
  EXPECT_EQ(IntSlotRef::IntVarSlot(store, 0, 0).get(), nullptr);
}

TEST(IntSlotRef, ARefToNothingIsEmpty) {
  const IntSlotRef ref;
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(ref, IntSlotRef());
}

// The cell a database-cell reference finds, against the lookup written out
// from the shape of a database: the type, the data and the item each exist,
// the item's code is 1000 + n (a numeric item) and the data holds a number n.
// Every index at and beyond each edge, of either sign, and damaged codes and
// data.
TEST(DatabaseCellLookupTest, FindsTheCellsTheDatabaseShapeDefines) {
  Database database;
  database.types.resize(3);
  DatabaseType& items = database.types[0];
  // Numeric 0, text 0, numeric 1, a place beyond every data's numbers, then
  // codes of no numeric item: kind 0, kind 2 at its edge, kind 3, negative
  // ones, and the edges of kind 1.
  items.itemCodes = {1000, 2000, 1001, 1005, 999, 2999, 3000, -1000, -1, 1999, INT32_MIN, INT32_MAX};
  items.data.resize(3);
  items.data[0].numbers = {11, 12};
  items.data[1].numbers = {21};  // damaged: one number short
  items.data[2].numbers.assign(1000, 31);
  database.types[1].itemCodes = {};  // no items at all
  database.types[2].data.clear();    // no data at all

  const auto reference = [&](std::int32_t t, std::int32_t d, std::int32_t k) -> std::int32_t* {
    if (t < 0 || t >= static_cast<std::int32_t>(database.types.size())) return nullptr;
    DatabaseType& type = database.types[static_cast<std::size_t>(t)];
    if (d < 0 || d >= static_cast<std::int32_t>(type.data.size())) return nullptr;
    if (k < 0 || k >= static_cast<std::int32_t>(type.itemCodes.size())) return nullptr;
    const std::int32_t code = type.itemCodes[static_cast<std::size_t>(k)];
    if (code / 1000 != 1) return nullptr;
    std::vector<std::int32_t>& numbers = type.data[static_cast<std::size_t>(d)].numbers;
    if (code % 1000 >= static_cast<std::int32_t>(numbers.size())) return nullptr;
    return &numbers[static_cast<std::size_t>(code % 1000)];
  };
  const std::vector<std::int32_t> edges{INT32_MIN, -1, 0, 1, 2, 3, 9, 11, 12, 13, INT32_MAX};
  std::int32_t found = 0;
  for (const std::int32_t t : edges) {
    for (const std::int32_t d : edges) {
      for (const std::int32_t k : edges) {
        SCOPED_TRACE(testing::Message() << "type " << t << " data " << d << " item " << k);
        std::int32_t* const expected = reference(t, d, k);
        EXPECT_EQ(database.DbGetIntPointer(t, d, k), expected);
        EXPECT_EQ(IntSlotRef::DbCellSlot(database, t, d, k).get(), expected);
        EXPECT_EQ(IntSlotRef::DbCellSlot(database, t, d, k).GetUnlessCell(), nullptr);
        found += expected != nullptr ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(found, 7) << "numeric items 0 and 1 of data 0 and 2, 0 of data 1, places 5 and 999 of data 2";
}

// A system variable that reads nothing but a 32-bit field of the system
// state has a reference to that field: reads through it give what the
// store's own read gives, in the state the store points to (the live state
// for the fields only it holds). Every other number has none: the computed
// and acting ones, the narrower fields, the gaps, and from the party
// members' shadows on, where a load's members may come first.
TEST_F(VariableSlotsTest, SystemVariableReferencesReadWhatTheStoreReads) {
  const SystemState liveBefore = g_SystemState;
  std::vector<std::int32_t> withSlot;
  std::vector<std::int32_t> numbers{INT32_MIN, -1, 99999, 1000000, INT32_MAX};
  for (std::int32_t number = 0; number <= 140; ++number) numbers.push_back(number);
  for (const std::int32_t number : numbers) {
    SCOPED_TRACE(number);
    const IntSlotRef slot = store.SystemVariableReadSlot(number);
    EXPECT_FALSE(slot.IsDatabaseCell());
    if (!slot) continue;
    withSlot.push_back(number);
    ASSERT_NE(slot.get(), nullptr);
    // A value of its own for each field, not one any read computes.
    *slot.get() = -700000 - number;
    EXPECT_EQ(store.GetSystemVariable(number), -700000 - number);
    EXPECT_EQ(store.GetVar(9000000 + number), -700000 - number);
  }
  // Not 5, 6, 14, 36, 37, 40 and 41: 16-bit fields and a byte.
  const std::vector<std::int32_t> expected{0,  7,  8,  9,  10, 11, 15, 16, 17, 18, 19, 21,
                                           22, 23, 24, 25, 28, 29, 30, 31, 32, 39, 42, 49,
                                           50, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 73};
  EXPECT_EQ(withSlot, expected);

  // A snapshot's store reads its own state, but the live state's fields.
  SystemState snapshot = g_SystemState;
  snapshot.textLayout = 41;
  snapshot.windowValues[1] = 42;
  g_SystemState.textLayout = 43;
  g_SystemState.windowValues[1] = 44;
  const IntSlotRef layout = store.SystemVariableReadSlot(10);
  const IntSlotRef live = store.SystemVariableReadSlot(21);
  SystemState* const storeState = store.systemState;
  store.systemState = &snapshot;
  EXPECT_EQ(*layout.get(), 41);
  EXPECT_EQ(*live.get(), 44);
  // The inline way to a field finds the same places.
  EXPECT_EQ(layout.GetUnlessCell(), layout.get());
  EXPECT_EQ(live.GetUnlessCell(), live.get());
  EXPECT_EQ(store.GetSystemVariable(10), 41);
  EXPECT_EQ(store.GetSystemVariable(21), 44);
  // A store without a state reads 0 its own way: the references give none.
  store.systemState = nullptr;
  EXPECT_EQ(layout.get(), nullptr);
  EXPECT_EQ(live.get(), nullptr);
  EXPECT_EQ(layout.GetUnlessCell(), nullptr);
  EXPECT_EQ(live.GetUnlessCell(), nullptr);
  store.systemState = storeState;
  g_SystemState = liveBefore;
  EXPECT_TRUE(recorder.reports().empty());
}

// A reference made from a byte offset refuses offsets outside a system
// state and misaligned ones.
TEST_F(VariableSlotsTest, SystemStateFieldReferencesStayInsideTheState) {
  const auto last = static_cast<std::int32_t>(sizeof(SystemState) - sizeof(std::int32_t));
  EXPECT_FALSE(IntSlotRef::SystemStateFieldForRead(store, -4, false));
  EXPECT_FALSE(IntSlotRef::SystemStateFieldForRead(store, 2, false));
  EXPECT_FALSE(IntSlotRef::SystemStateFieldForRead(store, last + 4, false));
  EXPECT_FALSE(IntSlotRef::SystemStateFieldForRead(store, INT32_MAX, true));
  EXPECT_TRUE(IntSlotRef::SystemStateFieldForRead(store, 0, false));
  EXPECT_TRUE(IntSlotRef::SystemStateFieldForRead(store, last / 4 * 4, true));
}

}  // namespace
