/*
 * Reads the variable database's part of a save on top of game data that may have changed since the
 * save was made. Before each test the game files are written to a temporary data folder and loaded
 * into the global databases; a test then turns a list of types into a save block and reads it into
 * `g_VariableDatabase`. Stored values come from the save, while names and defaults come from the
 * game data, and the results show how the two are fitted together. The last test calls the
 * resizing functions directly on a local database. The save version and the read error are globals
 * too, so the tests that depend on them set them first.
 */
#include "game/data/variables/variable_database_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database_file.h"
#include "game/data/database/database_file_state.h"
#include "game/data/files/data_buffer.h"
#include "game/data/variables/save_version.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/game/data/database/database_samples.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/gamedata/database_writer.h"

namespace {

using namespace database_samples;
using game_test_support::ReportRecorder;
using test_gamedata::Storage;
using test_gamedata::WriteDatabaseFiles;
using test_gamedata::WriteVariableDatabaseBlock;

using Bytes = std::vector<std::uint8_t>;

// The game data as it is now: the sample, with two items added to type 0
// after the saves were made (a numeric one with default 33, and a text).
Database CurrentVariableDatabase() {
  Database db = SampleDatabase(DatabaseKind::Variable);
  // The thousands digit of a code is the kind, 1 for a number and 2 for a text, and the rest is
  // the position in that kind's list. Item 3 has code 1002 and so reads `numbers[2]`; item 4 has
  // code 2001 and reads `strings[1]`.
  db.types[0].itemCodes = {1000, 2000, 1001, 1002, 2001};
  // Each row needs one more number and one more text to match the new codes. 0 and "now" differ
  // from the defaults 33 and "", so a test can tell a default from a value taken out of the game
  // data.
  for (DatabaseData& data : db.types[0].data) {
    data.numbers.push_back(0);
    data.strings.push_back("now");
  }
  // Defaults are listed by item, with a 0 in the places of the texts, so 33 belongs to item 3 and
  // not to the third number in a row.
  db.typeInfos[0] =
      MakeInfo("Hero", {"ID", "Name", "HP", "MP", "Title"}, {"Ann", "Bob", "Cy"}, {7, 0, 100, 33, 0});
  return db;
}

class VariableDatabaseSaveTest : public ::testing::Test {
 protected:
  // All three databases are written before `LoadDatabases` runs, because it reads them from the
  // folder.
  void SetUp() override {
    ClearShownStartupMessages();
    for (const char* baseName : {kSystemDatabaseBaseName, kUserDatabaseBaseName}) {
      WriteDatabaseFiles(recorder.dir(), kDataFolder, baseName, SampleSystemDatabase(), Storage::Plain());
    }
    WriteDatabaseFiles(recorder.dir(), kDataFolder, kVariableDatabaseBaseName, CurrentVariableDatabase(),
                       Storage::Plain());
    LoadDatabases(kDataFolder, false);
  }
  // The databases are global, so they are replaced here to keep the sample types from reaching
  // other tests.
  void TearDown() override {
    g_SystemDatabase = Database(DatabaseKind::System);
    g_UserDatabase = Database(DatabaseKind::User);
    g_VariableDatabase = Database(DatabaseKind::Variable);
  }

  // The buffer is a member so that a test can still ask it about leftover bytes or damage after
  // the read.
  bool ReadSave(const Bytes& block) {
    save.Assign(block);
    return ReadVariableDatabase(g_VariableDatabase, save, kDataFolder);
  }

  ReportRecorder recorder;
  DataBuffer save;
};

TEST_F(VariableDatabaseSaveTest, ASaveOfTheCurrentLayoutReadsBackAsSaved) {
  Database saved = CurrentVariableDatabase();
  saved.types[0].data[1].numbers = {-5, 6, 7};
  saved.types[0].data[1].strings = {"改名", "勇者"};
  saved.types[1].data.push_back(MakeData({}, {"new", "data"}));

  Bytes block = WriteVariableDatabaseBlock(saved.types);
  // The reader must stop exactly at the end of its block. This one extra byte has to be left over,
  // or whatever follows in a save would be read from the wrong place.
  block.push_back(0xEE);  // the next block of the save
  EXPECT_TRUE(ReadSave(block));
  EXPECT_EQ(save.remaining(), 1);
  EXPECT_FALSE(g_DbFromSaveBuffer);
  ExpectSameTypes(g_VariableDatabase.types, saved.types);
  // Type 1 gained a row in the save, but the descriptions stay those of the game data.
  ExpectSameInfos(g_VariableDatabase.typeInfos, CurrentVariableDatabase().typeInfos);
}

TEST_F(VariableDatabaseSaveTest, TextsOfASaveBeforeTheCurrentControlCodesAreUpgraded) {
  // The upgrade inserts one byte into each of the two codes, so 8 bytes become 10. The lengths are
  // passed explicitly and have to be changed along with the bytes.
  const std::string oldCodes("\x01\x02\x0E\x0F\x32\x01\x01\x0E", 8);  // colour 100, short pause
  const std::string currentCodes("\x01\x06\x02\x0E\x0F\x32\x01\x01\x02\x0E", 10);
  Database saved = CurrentVariableDatabase();
  saved.types[0].data[2].strings[1] = oldCodes;
  const Bytes block = WriteVariableDatabaseBlock(saved.types);

  const std::int16_t savedVersion = g_SaveVersion;
  // The same block is read each time, so `g_SaveVersion` alone decides whether the texts are
  // upgraded.
  for (const std::int16_t version :
       {std::int16_t{110}, std::int16_t{124}, std::int16_t{125}, kSaveFormatVersion}) {
    SCOPED_TRACE(version);
    g_SaveVersion = version;
    ASSERT_TRUE(ReadSave(block));
    const bool old = version < kFirstSaveVersionWithCurrentControlCodes;
    EXPECT_EQ(g_VariableDatabase.DbGetString(0, 2, 4), old ? currentCodes : oldCodes);
    EXPECT_EQ(g_VariableDatabase.DbGetString(0, 2, 1), saved.DbGetString(0, 2, 1));
  }
  g_SaveVersion = savedVersion;
}

TEST_F(VariableDatabaseSaveTest, ASaveMadeBeforeTwoItemsWereAddedGainsThemWithTheCurrentDefaults) {
  const Database old = SampleDatabase(DatabaseKind::Variable);
  EXPECT_TRUE(ReadSave(WriteVariableDatabaseBlock(old.types)));

  const DatabaseType& hero = g_VariableDatabase.types[0];
  EXPECT_EQ(hero.itemCodes, (std::vector<std::int32_t>{1000, 2000, 1001, 1002, 2001}));
  ASSERT_EQ(hero.data.size(), 3u);
  // Saved numbers stay in front and the default 33 is added behind them. The new text starts
  // empty, not as the "now" that the game data holds in that row.
  for (std::size_t d = 0; d < hero.data.size(); ++d) {
    SCOPED_TRACE(d);
    std::vector<std::int32_t> numbers = old.types[0].data[d].numbers;
    numbers.push_back(33);
    EXPECT_EQ(hero.data[d].numbers, numbers);
    EXPECT_EQ(hero.data[d].strings, (std::vector<std::string>{old.types[0].data[d].strings[0], ""}));
  }
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 2, 3), 33);
  EXPECT_EQ(g_VariableDatabase.DbGetString(0, 0, 4), "");
  // Types whose layout did not change stay as saved.
  ExpectSameTypes({g_VariableDatabase.types[1]}, {old.types[1]});
}

// The save holds type 0 only, and types 1 and 2 are filled in from the game data. They get its
// item layout but a single row of defaults, not its rows, and the data names are kept to one entry
// to match.
TEST_F(VariableDatabaseSaveTest, ASaveWithFewerTypesGainsTheMissingTypesWithOneDataEach) {
  const Database old = SampleDatabase(DatabaseKind::Variable);
  EXPECT_TRUE(ReadSave(WriteVariableDatabaseBlock({old.types[0]})));

  ASSERT_EQ(g_VariableDatabase.DbGetTypeCount(), 3);
  ASSERT_EQ(g_VariableDatabase.typeInfos.size(), 3u);
  EXPECT_EQ(g_VariableDatabase.DbGetTypeName(2), "Empty");
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(1), 1);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(2), 1);
  EXPECT_EQ(g_VariableDatabase.typeInfos[1].dataNames, std::vector<std::string>{"one"});
  // Each added type takes the game data's items with their defaults.
  EXPECT_EQ(g_VariableDatabase.types[1].itemCodes, (std::vector<std::int32_t>{2000, 2001}));
  EXPECT_EQ(g_VariableDatabase.types[1].data[0].strings, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(g_VariableDatabase.types[2].itemCodes, std::vector<std::int32_t>{1000});
  EXPECT_EQ(g_VariableDatabase.DbGetInt(2, 0, 0), 5);
}

TEST_F(VariableDatabaseSaveTest, ATypeTheSaveLacksHoldsTheGameDataItemsWithTheirDefaults) {
  struct LayoutCase {
    const char* name;
    std::vector<std::int32_t> itemCodes;
    std::vector<std::int32_t> defaults;
    // Only number items count here, in item order: codes 1000, 2000, 1001 with defaults 4, 0, 6
    // give {4, 6}, because the 0 belongs to the text.
    std::vector<std::int32_t> numbers;  // of its one data
    std::size_t texts;
  };
  const std::vector<LayoutCase> cases = {
      {"one number", {1000}, {5}, {5}, 0},
      {"numbers around a text", {1000, 2000, 1001}, {4, 0, 6}, {4, 6}, 1},
      {"a text, then two numbers", {2000, 1000, 1001}, {0, 3, -8}, {3, -8}, 1},
      {"no items", {}, {}, {}, 0},
  };
  const Database saved = CurrentVariableDatabase();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Database game = CurrentVariableDatabase();
    // The added type has no data of its own in the game files, yet it must come out of the read
    // with one row.
    game.types.push_back(MakeType(c.itemCodes, {}));
    game.typeInfos.push_back(
        MakeInfo("Added", std::vector<std::string>(c.itemCodes.size(), "item"), {}, c.defaults));
    WriteDatabaseFiles(recorder.dir(), kDataFolder, kVariableDatabaseBaseName, game, Storage::Plain());
    LoadDatabases(kDataFolder, false);
    // Errors from earlier steps are cleared so that the check at the end of the loop covers only
    // the read and the accesses after it.
    g_DbReadError = 0;

    ASSERT_TRUE(ReadSave(WriteVariableDatabaseBlock(saved.types)));
    ASSERT_EQ(g_VariableDatabase.DbGetTypeCount(), 4);
    const DatabaseType& added = g_VariableDatabase.types[3];
    EXPECT_EQ(added.itemCodes, c.itemCodes);
    ASSERT_EQ(added.data.size(), 1u);
    EXPECT_EQ(added.data[0].numbers, c.numbers);
    EXPECT_EQ(added.data[0].strings, std::vector<std::string>(c.texts));
    // Every item reads its default and takes a value of its kind.
    for (std::size_t k = 0; k < c.itemCodes.size(); ++k) {
      SCOPED_TRACE(k);
      const auto item = static_cast<std::int32_t>(k);
      // Writing as well as reading shows that the row really has a slot for the item; a default
      // returned for a missing slot would pass the read alone.
      if (c.itemCodes[k] / 1000 == 1) {
        EXPECT_EQ(g_VariableDatabase.DbGetInt(3, 0, item), c.defaults[k]);
        EXPECT_TRUE(g_VariableDatabase.DbSetInt(3, 0, item, 77));
      } else {
        EXPECT_EQ(g_VariableDatabase.DbGetString(3, 0, item), "");
        EXPECT_TRUE(g_VariableDatabase.DbSetString(3, 0, item, "set"));
      }
    }
    EXPECT_EQ(g_DbReadError, 0);
    EXPECT_TRUE(recorder.reports().empty());
  }
}

// An extra type is kept with its values but gets no description, leaving 4 types against 3
// descriptions. Code that looks up a description by type number has to check the range first.
TEST_F(VariableDatabaseSaveTest, ASaveWithMoreTypesThanTheGameKeepsThem) {
  Database saved = CurrentVariableDatabase();
  saved.types.push_back(MakeType({1000}, {MakeData({77}, {})}));
  EXPECT_TRUE(ReadSave(WriteVariableDatabaseBlock(saved.types)));
  EXPECT_EQ(g_VariableDatabase.DbGetTypeCount(), 4);
  EXPECT_EQ(g_VariableDatabase.typeInfos.size(), 3u);
  EXPECT_EQ(g_VariableDatabase.DbGetInt(3, 0, 0), 77);
}

// A marker of 0 in the saved types must not overwrite what the game data says: type 2 keeps its
// marker -3 and its name mode.
TEST_F(VariableDatabaseSaveTest, RecordsWithoutAMarkerKeepTheMarkerAndNameModeOfTheGameData) {
  Database saved = CurrentVariableDatabase();
  for (DatabaseType& type : saved.types) type.formatMarker = 0;
  EXPECT_TRUE(ReadSave(WriteVariableDatabaseBlock(saved.types)));
  EXPECT_EQ(g_VariableDatabase.types[2].formatMarker, -3);
  EXPECT_EQ(g_VariableDatabase.types[2].nameMode, kDbNamesFromFirstText);
}

// An empty list is left empty, unlike a list of one type, which is filled up to the game's three.
TEST_F(VariableDatabaseSaveTest, ASaveWithoutTypesIsNotAdapted) {
  EXPECT_TRUE(ReadSave(WriteVariableDatabaseBlock({})));
  EXPECT_EQ(g_VariableDatabase.DbGetTypeCount(), 0);
  EXPECT_EQ(g_VariableDatabase.typeInfos.size(), 3u);
}

// Each proper prefix of the block is tried, from no bytes to all but the last. The read must fail,
// mark the buffer as damaged and still switch `g_DbFromSaveBuffer` off, since a flag left on would
// outlast the failed read.
TEST_F(VariableDatabaseSaveTest, SaveDataEndingInsideTheBlockIsAnOverrunAtEveryLength) {
  const Bytes block = WriteVariableDatabaseBlock(SampleDatabase(DatabaseKind::Variable).types);
  for (std::size_t size = 0; size < block.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(ReadSave(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size))));
    EXPECT_TRUE(save.damaged());
    EXPECT_FALSE(g_DbFromSaveBuffer);
  }
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(VariableDatabaseSaveTest, TheResizeAdaptersKeepTypesAndDescriptionsInStep) {
  Database db = SampleDatabase(DatabaseKind::Variable);
  DbSetTypeCount(db, 2);
  EXPECT_EQ(db.DbGetTypeCount(), 2);
  EXPECT_EQ(db.typeInfos.size(), 2u);
  // Growing adds a description along with each type, and a new type starts with one data.
  DbSetTypeCount(db, 4);
  EXPECT_EQ(db.DbGetTypeCount(), 4);
  EXPECT_EQ(db.typeInfos.size(), 4u);
  EXPECT_EQ(db.DbGetDataCount(3), 1);
  EXPECT_EQ(db.DbGetString(3, 0, 0), "");

  // Kinds renumber the codes; new numeric items take their defaults.
  DbResizeItems(db, 1, {2, 1, 2, 1}, 4, {0, 0, 0, 9});
  // Positions count separately for each kind, so the kinds 2, 1, 2, 1 become 2000, 1000, 2001,
  // 1001.
  EXPECT_EQ(db.types[1].itemCodes, (std::vector<std::int32_t>{2000, 1000, 2001, 1001}));
  EXPECT_EQ(db.typeInfos[1].itemNames.size(), 4u);
  EXPECT_EQ(db.typeInfos[1].itemDefaults.size(), 4u);
  EXPECT_EQ(db.types[1].data[0].numbers, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(db.types[1].data[0].strings, (std::vector<std::string>{"a", "b", ""}));

  // A type number out of range and a negative count are ignored, and the database keeps its 4
  // types.
  DbResizeItems(db, 9, {1}, 1, {});  // no such type
  DbSetTypeCount(db, -1);
  EXPECT_EQ(db.DbGetTypeCount(), 4);
}

}  // namespace
