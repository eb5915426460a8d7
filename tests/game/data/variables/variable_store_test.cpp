/*
 * Checks how a VariableStore gets its list sizes from a system database, what a default-built
 * store holds, and what copying and resetting do to its fields. The databases are built locally
 * and passed to the constructor, so the sizes under test come from the test's own arguments. One
 * helper builds such a database, and another reduces the integer sets to a list of sizes that can
 * be compared in one step. The global system state matters here just by its address, which a new
 * store points to.
 */
#include "game/data/variables/variable_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/shell/state/system_state.h"

namespace {

// A system database of `typeCount` types; type 14 + s has dataCounts[s] data.
Database SystemDatabaseWith(std::int32_t typeCount, const std::vector<std::int32_t>& dataCounts) {
  Database db(DatabaseKind::System);
  db.types.resize(typeCount);
  db.typeInfos.resize(typeCount);
  for (std::size_t s = 0; s < dataCounts.size(); ++s) {
    // Set s takes its size from type 14 + s. A count whose type lies beyond typeCount is dropped,
    // so a test can pass a database that ends in the middle of the range.
    const std::size_t t = kNormalVariablesDbType + s;
    if (t < db.types.size()) db.types[t].data.resize(dataCounts[s]);
  }
  return db;
}

std::vector<std::size_t> SetSizes(const VariableStore& store) {
  std::vector<std::size_t> sizes;
  for (const std::vector<std::int32_t>& set : store.intVarSets) sizes.push_back(set.size());
  return sizes;
}

TEST(VariableStore, SetsAreSizedFromTheSystemDatabaseAndHoldZeros) {
  const Database db = SystemDatabaseWith(24, {100, 50, 1, 1, 1, 1, 1, 1, 1, 1});
  const VariableStore store(db, 3);

  EXPECT_EQ(SetSizes(store), (std::vector<std::size_t>{100, 50, 1, 1, 1, 1, 1, 1, 1, 1}));
  for (const std::vector<std::int32_t>& set : store.intVarSets) {
    for (std::int32_t value : set) ASSERT_EQ(value, 0);
  }
  EXPECT_EQ(store.commonSelfInts,
            std::vector<std::vector<std::int32_t>>(3, std::vector<std::int32_t>(100, 0)));
  EXPECT_EQ(store.commonSelfStrings, std::vector<std::vector<std::string>>(3, std::vector<std::string>(5)));
  EXPECT_TRUE(store.mapSelfVars.empty());
  EXPECT_TRUE(store.stringVars.empty());
  EXPECT_EQ(store.oneShotMapNumber, -1);
  EXPECT_EQ(store.systemState, &g_SystemState);
}

// With 18 types, indices 14 to 17 exist, so the first four sets get 5, 0, 2 and 3 and the other
// six stay at 0. The list holds ten sets in either case.
TEST(VariableStore, SetsStayEmptyWhenTheSystemDatabaseCannotSizeThem) {
  const std::vector<std::size_t> tenEmptySets(10, 0);
  // Fewer than 16 types: no set is sized.
  EXPECT_EQ(SetSizes(VariableStore(SystemDatabaseWith(15, {5}), 0)), tenEmptySets);
  // Types 18-23 missing and type 15 without data: those sets stay empty
  // instead of taking the count -1 as a size.
  EXPECT_EQ(SetSizes(VariableStore(SystemDatabaseWith(18, {5, 0, 2, 3}), 0)),
            (std::vector<std::size_t>{5, 0, 2, 3, 0, 0, 0, 0, 0, 0}));
}

TEST(VariableStore, AStoreBuiltBeforeTheGameDataIsEmpty) {
  const VariableStore store;
  EXPECT_EQ(SetSizes(store), std::vector<std::size_t>(10, 0));
  EXPECT_TRUE(store.commonSelfInts.empty());
  EXPECT_TRUE(store.commonSelfStrings.empty());
  EXPECT_EQ(store.oneShotMapNumber, -1);
  EXPECT_EQ(store.systemState, &g_SystemState);
}

TEST(VariableStore, ResetEmptiesEverythingAndCopiesKeepEveryField) {
  const Database db = SystemDatabaseWith(24, {4, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  VariableStore store(db, 2);
  // A state other than g_SystemState shows whether copy and reset keep the pointer or fall back to
  // the default.
  SystemState snapshotState;
  store.systemState = &snapshotState;
  store.oneShotMapNumber = 7;
  store.mapSelfVars.resize(3);
  store.stringVars = {"a", "b"};
  store.intVarSets[0][3] = 42;
  store.commonSelfStrings[1][4] = "text";

  const VariableStore copy = store;
  EXPECT_EQ(copy.systemState, &snapshotState);
  EXPECT_EQ(copy.oneShotMapNumber, 7);
  EXPECT_EQ(copy.mapSelfVars.size(), 3u);
  EXPECT_EQ(copy.stringVars, store.stringVars);
  EXPECT_EQ(copy.intVarSets, store.intVarSets);
  EXPECT_EQ(copy.commonSelfStrings, store.commonSelfStrings);

  // Going from two common events to one shows that the lists shrink too, while set 0 keeps its
  // four slots and loses the 42.
  store.ResetVariableStore(db, 1);
  EXPECT_EQ(store.oneShotMapNumber, -1);
  EXPECT_TRUE(store.mapSelfVars.empty());
  EXPECT_TRUE(store.stringVars.empty());
  EXPECT_EQ(store.intVarSets[0], std::vector<std::int32_t>(4, 0));
  EXPECT_EQ(store.commonSelfInts.size(), 1u);
  EXPECT_EQ(store.commonSelfStrings, std::vector<std::vector<std::string>>(1, std::vector<std::string>(5)));
  // The reset leaves this pointer alone, unlike the other fields checked here.
  EXPECT_EQ(store.systemState, &snapshotState);
}

}  // namespace
