/*
 * Writes database files with the test writers, loads them through the real loader and compares the
 * result with the samples they came from. Each database is a pair: a .dat with the values and a
 * .project with the names and item settings, whose form depends on the version byte in the .dat,
 * so the .dat is read first. LoadDatabases fills the global databases, while LoadDatabaseFiles
 * fills one that the caller passes. Later tests damage the files byte by byte and separate the
 * failures that return false from those that end the program.
 */
#include "game/data/database/database_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/database/database_file_state.h"
#include "game/data/database/database_records.h"
#include "game/data/files/data_buffer.h"
#include "game/data/variables/save_version.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/game/data/database/database_samples.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gamedata/database_writer.h"

namespace {

using namespace database_samples;
using game_test_support::ReportRecorder;
using test_gamedata::Storage;
using test_gamedata::WriteDatabaseDat;
using test_gamedata::WriteDatabaseFiles;
using test_gamedata::WriteDatabaseProject;
using test_support::ByteBuilder;

using Bytes = std::vector<std::uint8_t>;

// What a description reads as from a .project of a 0xC0 .dat: names and
// memo, and the item lists sized to the items with nothing in them.
DatabaseTypeInfo AsReadWithoutItemSettings(const DatabaseTypeInfo& written) {
  DatabaseTypeInfo info;
  info.typeName = written.typeName;
  info.memo = written.memo;
  info.itemNames = written.itemNames;
  info.dataNames = written.dataNames;
  const std::size_t items = written.itemNames.size();
  info.itemTexts.assign(items, "");
  info.itemChoiceTexts.assign(items, {});
  info.itemChoiceValues.assign(items, {});
  // Without stored defaults every item falls back to 0, also where the written description had
  // another value.
  info.itemDefaults.assign(items, 0);
  return info;
}

// Shown messages and the three databases are globals that outlive a test, so the fixture clears
// the messages before and after each test and puts empty databases back at the end.
class DatabaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearShownStartupMessages(); }
  void TearDown() override {
    ClearShownStartupMessages();
    g_SystemDatabase = Database(DatabaseKind::System);
    g_UserDatabase = Database(DatabaseKind::User);
    g_VariableDatabase = Database(DatabaseKind::Variable);
  }

  // Writes all three pairs, since a missing file ends the program. The user and the variable
  // database get the same sample and differ only in their kind.
  void WriteGame(Storage storage, std::uint8_t version = kDbVersionWithItemSettings) {
    WriteDatabaseFiles(recorder.dir(), kDataFolder, kSystemDatabaseBaseName, SampleSystemDatabase(), storage,
                       version);
    WriteDatabaseFiles(recorder.dir(), kDataFolder, kUserDatabaseBaseName, SampleDatabase(DatabaseKind::User),
                       storage, version);
    WriteDatabaseFiles(recorder.dir(), kDataFolder, kVariableDatabaseBaseName,
                       SampleDatabase(DatabaseKind::Variable), storage, version);
  }

  // Reads `dat` and `project` as the user database's files.
  bool ReadUserFiles(const Bytes& dat, const Bytes& project, Database& db) {
    // These paths must stay the ones that kDataFolder and kUserDatabaseBaseName lead to, or the
    // loader would not find the files.
    recorder.dir().WriteFile("Data/BasicData/DataBase.dat", dat);
    recorder.dir().WriteFile("Data/BasicData/DataBase.project", project);
    return LoadDatabaseFiles(db, kDataFolder, kUserDatabaseBaseName);
  }

  ReportRecorder recorder;
};

TEST_F(DatabaseFileTest, TheThreeDatabasesOfTheKitReadBackPlainAndScrambled) {
  for (Storage storage : {Storage::Plain(), Storage::Scrambled(5), Storage::Scrambled(31337)}) {
    SCOPED_TRACE(storage.scrambled ? "scrambled" : "plain");
    WriteGame(storage);
    LoadDatabases(kDataFolder, false);
    EXPECT_EQ(g_DbFileVersion, kDbVersionWithItemSettings);

    const Database user = SampleDatabase(DatabaseKind::User);
    EXPECT_EQ(g_UserDatabase.kind, DatabaseKind::User);
    ExpectSameTypes(g_UserDatabase.types, user.types);
    ExpectSameInfos(g_UserDatabase.typeInfos, user.typeInfos);
    EXPECT_EQ(g_VariableDatabase.kind, DatabaseKind::Variable);
    // Comparing with the user sample is right here, because both databases were written from the
    // same sample function.
    ExpectSameTypes(g_VariableDatabase.types, user.types);
    ExpectSameInfos(g_VariableDatabase.typeInfos, user.typeInfos);
    EXPECT_EQ(g_SystemDatabase.kind, DatabaseKind::System);
    EXPECT_EQ(g_SystemDatabase.types[0].data.size(), 1u);
  }
  EXPECT_TRUE(ShownStartupMessages().empty());
  // A .dat that fails its check is renamed, so its old name shows that none of the loads rejected
  // it.
  EXPECT_TRUE(recorder.dir().Exists("Data/BasicData/DataBase.dat"));
}

TEST_F(DatabaseFileTest, TheSoundListsGetTenSpareEntriesWithTheItemDefaults) {
  WriteGame(Storage::Plain());
  LoadDatabases(kDataFolder, true);

  const Database written = SampleSystemDatabase();
  // Types 1 to 3 are the sound lists; type 0 is checked below to keep its single data.
  for (std::int32_t t = 1; t <= 3; ++t) {
    SCOPED_TRACE(t);
    const std::int32_t stored = static_cast<std::int32_t>(written.types[t].data.size());
    ASSERT_EQ(g_SystemDatabase.DbGetDataCount(t), stored + kSpareSoundEntries);
    // The list of data names must grow along with the data, so that the two keep matching by
    // index.
    EXPECT_EQ(g_SystemDatabase.typeInfos[t].dataNames.size(), written.typeInfos[t].dataNames.size() + 10);
    EXPECT_EQ(g_SystemDatabase.DbGetString(t, 0, 1), "se0.ogg");
    for (std::int32_t d = stored; d < stored + kSpareSoundEntries; ++d) {
      EXPECT_EQ(g_SystemDatabase.DbGetInt(t, d, 0), 80) << d;
      EXPECT_EQ(g_SystemDatabase.DbGetString(t, d, 1), "") << d;
    }
  }
  EXPECT_EQ(g_SystemDatabase.DbGetDataCount(0), 1);  // not a sound list
}

TEST_F(DatabaseFileTest, TheVariableDatabaseIsReadAndShapedOnlyWhenAskedFor) {
  WriteGame(Storage::Plain());
  // A planted value that no load would produce: finding it unchanged proves that the skipped
  // database did not touch the lists either.
  g_VariableDbDataCounts = {99};
  LoadDatabases(kDataFolder, true);
  EXPECT_TRUE(g_VariableDatabase.types.empty());
  EXPECT_EQ(g_VariableDbDataCounts, std::vector<std::int32_t>{99});

  LoadDatabases(kDataFolder, false);
  EXPECT_EQ(g_VariableDbDataCounts, (std::vector<std::int32_t>{3, 2, 0}));
  // One inner list for each type, with 1 for a number item and 2 for a text item. Type 0 thus has
  // a number, a text and another number.
  EXPECT_EQ(g_VariableDbItemKinds, (std::vector<std::vector<std::int32_t>>{{1, 2, 1}, {2, 2}, {1}}));
  EXPECT_EQ(g_VariableDbItemDefaults, (std::vector<std::vector<std::int32_t>>{{7, 0, 100}, {0, 0}, {5}}));
}

TEST_F(DatabaseFileTest, AProjectOfAnOlderDatEndsEachDescriptionAfterItsMemo) {
  WriteGame(Storage::Scrambled(), kDbVersionWithoutItemSettings);
  LoadDatabases(kDataFolder, false);
  EXPECT_EQ(g_DbFileVersion, kDbVersionWithoutItemSettings);

  const Database written = SampleDatabase(DatabaseKind::User);
  ASSERT_EQ(g_UserDatabase.typeInfos.size(), written.typeInfos.size());
  std::vector<DatabaseTypeInfo> expected;
  for (const DatabaseTypeInfo& info : written.typeInfos) expected.push_back(AsReadWithoutItemSettings(info));
  ExpectSameInfos(g_UserDatabase.typeInfos, expected);
  // The older version changes only the descriptions; the values in the .dat read back in full.
  ExpectSameTypes(g_UserDatabase.types, written.types);
  // Every default is 0: reads of missing data and the spare sound entries give 0.
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 9, 2), 0);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(1, 5, 0), 0);
  EXPECT_EQ(g_VariableDbItemDefaults[0], (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(DatabaseFileTest, TheFirstIntOfATypeRecordIsAMarkerOrTheItemCount) {
  struct RecordCase {
    const char* name;
    Bytes record;
    std::int32_t marker;
    std::int32_t nameMode;
    std::vector<std::int32_t> itemCodes;
  };
  // A first int of 0 or more is the item count itself, and the type then gets the marker -2. After
  // -1 the item count comes next; after -2 or -7 the name mode stands between them. The last
  // record reads as marker -7, name mode 20003, no items, no data.
  const std::vector<RecordCase> cases = {
      {"3 is the item count",
       ByteBuilder().I32(3).I32(1000).I32(1001).I32(2000).I32(0).bytes(),
       -2,
       0,
       {1000, 1001, 2000}},
      {"-1 is a marker without a name mode",
       ByteBuilder().I32(-1).I32(1).I32(1000).I32(0).bytes(),
       -1,
       0,
       {1000}},
      {"-2 carries the name mode",
       ByteBuilder().I32(-2).I32(1).I32(1).I32(2000).I32(0).bytes(),
       -2,
       1,
       {2000}},
      {"-7 carries a linked name mode",
       ByteBuilder().I32(-7).I32(20003).I32(0).I32(0).bytes(),
       -7,
       20003,
       {}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataBuffer source;
    source.Assign(c.record);
    DatabaseType type;
    EXPECT_TRUE(ReadDatabaseType(type, source));
    // Nothing left over proves that the reader took each int for what it is; reading a name mode
    // that is not there would shift all that follows.
    EXPECT_EQ(source.remaining(), 0);
    EXPECT_EQ(type.formatMarker, c.marker);
    EXPECT_EQ(type.nameMode, c.nameMode);
    EXPECT_EQ(type.itemCodes, c.itemCodes);
    EXPECT_TRUE(type.data.empty());
  }

  // A record without a marker, or with -1, leaves what the type had.
  for (const Bytes& record :
       {ByteBuilder().I32(0).I32(0).bytes(), ByteBuilder().I32(-1).I32(0).I32(0).bytes()}) {
    DataBuffer source;
    source.Assign(record);
    // The type starts with a name mode other than the default, so a reader that reset it would be
    // noticed.
    DatabaseType type = MakeType({}, {}, -4, kDbNamesAsPrevious);
    EXPECT_TRUE(ReadDatabaseType(type, source));
    EXPECT_EQ(type.nameMode, kDbNamesAsPrevious);
  }
}

TEST_F(DatabaseFileTest, OldestRecordFormReadsThroughTheWholeFile) {
  Database db = SampleDatabase(DatabaseKind::User);
  // The marker 0 tells the test writer to leave the marker out, so each record begins with its
  // item count.
  for (DatabaseType& type : db.types) type.formatMarker = 0;  // written without a marker
  Database read(DatabaseKind::User);
  EXPECT_TRUE(
      ReadUserFiles(WriteDatabaseDat(db.types, Storage::Plain()), WriteDatabaseProject(db.typeInfos), read));
  for (DatabaseType& type : db.types) {
    // What was written without a marker reads back as -2, and the name mode stays at the value a
    // new type has, so the expected types are changed to match.
    type.formatMarker = -2;
    type.nameMode = kDbNamesFromProject;
  }
  ExpectSameTypes(read.types, db.types);
}

TEST_F(DatabaseFileTest, TextsGetTheirOldControlCodesUpgradedUntilASaveOfTheCurrentFormIsInUse) {
  const std::string oldColour("\x01\x02\x0E\x0F\x32\x01", 6);
  // The current form has a length byte after the 0x01: here 0x06, for itself and the five bytes
  // behind it. The old code of six bytes thus becomes one of seven.
  const std::string currentColour("\x01\x06\x02\x0E\x0F\x32\x01", 7);
  Database db = SampleDatabase(DatabaseKind::User);
  db.types[0].data[0].strings[0] = "A" + oldColour + "B";
  const Bytes dat = WriteDatabaseDat(db.types, Storage::Plain());
  const Bytes project = WriteDatabaseProject(db.typeInfos);

  // The save version is a global that the fixture does not reset. The loop uses only EXPECT
  // checks, which do not leave the test, so the line that puts it back is reached.
  const std::int16_t savedVersion = g_SaveVersion;
  struct Case {
    std::int16_t saveVersion;
    std::string text;
  };
  // The two middle cases sit on both sides of the limit: one version below it texts are still
  // upgraded, from it on they stay as stored.
  const Case cases[] = {
      {0, "A" + currentColour + "B"},  // no save read or written yet in this run
      {kFirstSaveVersionWithCurrentControlCodes - 1, "A" + currentColour + "B"},
      {kFirstSaveVersionWithCurrentControlCodes, "A" + oldColour + "B"},
      {kSaveFormatVersion, "A" + oldColour + "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveVersion);
    g_SaveVersion = c.saveVersion;
    Database read(DatabaseKind::User);
    EXPECT_TRUE(ReadUserFiles(dat, project, read));
    EXPECT_EQ(read.DbGetString(0, 0, 1), c.text);
    EXPECT_EQ(read.DbGetString(0, 1, 1), db.DbGetString(0, 1, 1));
  }
  g_SaveVersion = savedVersion;
}

TEST_F(DatabaseFileTest, AWrongFirstVersionByteIsRefusedSilently) {
  const Database db = SampleDatabase(DatabaseKind::User);
  Bytes dat = WriteDatabaseDat(db.types, Storage::Plain());
  // The version byte follows a header of 10 bytes, so it has index 10.
  dat[10] = 0xC2;
  Database read(DatabaseKind::User);
  EXPECT_FALSE(ReadUserFiles(dat, WriteDatabaseProject(db.typeInfos), read));
  EXPECT_TRUE(read.types.empty());
  EXPECT_TRUE(read.typeInfos.empty());
  // A refused version byte still changes this global: it ends up as the older version.
  EXPECT_EQ(g_DbFileVersion, kDbVersionWithoutItemSettings);
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(DatabaseFileTest, AWrongClosingVersionByteIsShownAndTheDescriptionIsNotRead) {
  const Database db = SampleDatabase(DatabaseKind::User);
  Bytes dat = WriteDatabaseDat(db.types, Storage::Plain());
  // The version byte is repeated as the last byte of the .dat. It is checked after all values are
  // read, which is why they are already in the database when the load fails.
  dat.back() = 0xC2;
  Database read(DatabaseKind::User);
  EXPECT_FALSE(ReadUserFiles(dat, WriteDatabaseProject(db.typeInfos), read));
  ExpectSameTypes(read.types, db.types);  // the values read stay
  EXPECT_TRUE(read.typeInfos.empty());
  ASSERT_EQ(ShownStartupMessages().size(), 1u);
  EXPECT_EQ(ShownStartupMessages()[0].caption, "MsgBox");
  EXPECT_EQ(ShownStartupMessages()[0].text,
            "データベースファイル\nBasicData/DataBaseが\n破損しているか、バージョンが古い可能性があります。");
}

TEST_F(DatabaseFileTest, EveryShortenedFileIsRefusedWithAMessageAndNothingIsReadOutsideIt) {
  const Database db = SampleDatabase(DatabaseKind::User);
  const Bytes project = WriteDatabaseProject(db.typeInfos);
  for (Storage storage : {Storage::Plain(), Storage::Scrambled()}) {
    const Bytes dat = WriteDatabaseDat(db.types, storage);
    // 11 bytes are the header and the version byte, so the shortest file tried passes the version
    // check and breaks off before the type count.
    for (std::size_t size = 11; size < dat.size(); ++size) {
      SCOPED_TRACE(testing::Message() << "dat of " << size << " bytes, scrambled " << storage.scrambled);
      // Messages add up over loads, and each cut must show exactly one.
      ClearShownStartupMessages();
      Database read(DatabaseKind::User);
      EXPECT_FALSE(
          ReadUserFiles(Bytes(dat.begin(), dat.begin() + static_cast<std::ptrdiff_t>(size)), project, read));
      EXPECT_EQ(ShownStartupMessages().size(), 1u);
      EXPECT_TRUE(read.typeInfos.empty());
    }
  }
  const Bytes dat = WriteDatabaseDat(db.types, Storage::Plain());
  // A .project has no header of its own, so the cuts start at an empty file.
  for (std::size_t size = 0; size < project.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "project of " << size << " bytes");
    ClearShownStartupMessages();
    Database read(DatabaseKind::User);
    EXPECT_FALSE(ReadUserFiles(
        dat, Bytes(project.begin(), project.begin() + static_cast<std::ptrdiff_t>(size)), read));
    ASSERT_EQ(ShownStartupMessages().size(), 1u);
    EXPECT_NE(ShownStartupMessages()[0].text.find("DataBase.project"), std::string::npos);
  }
  EXPECT_TRUE(recorder.dir().Exists("Data/BasicData/DataBase.dat"));  // never set aside
}

TEST_F(DatabaseFileTest, CountsThatCannotFitAreRefused) {
  struct CountCase {
    const char* name;
    Bytes body;
  };
  // Puts valid version bytes around the types, so that a count is the only thing that can be
  // wrong.
  const auto datBody = [](const ByteBuilder& types) {
    return ByteBuilder().U8(0xC1).Raw(types.bytes()).U8(0xC1).bytes();
  };
  // Data without items take up no bytes, so the file size cannot bound their count and a fixed
  // limit of 10000 has to. The other counts can be held against what the file has left: three data
  // of one item need 12 bytes, but a single int of 4 follows.
  const std::vector<CountCase> cases = {
      {"negative type count", datBody(ByteBuilder().I32(-1))},
      {"huge type count", datBody(ByteBuilder().I32(0x7FFFFFFF))},
      {"negative item count", datBody(ByteBuilder().I32(1).I32(-2).I32(0).I32(-5).I32(0))},
      {"item count beyond the file", datBody(ByteBuilder().I32(1).I32(0x10000000).I32(1000).I32(0))},
      {"data count beyond the file", datBody(ByteBuilder().I32(1).I32(1).I32(1000).I32(3).I32(5))},
      {"item-less data beyond what a type holds", datBody(ByteBuilder().I32(1).I32(0).I32(10001))},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShownStartupMessages();
    Database read(DatabaseKind::User);
    EXPECT_FALSE(ReadUserFiles(test_gamedata::MakeDataFile(c.body, kDataFileKind, Storage::Plain()),
                               WriteDatabaseProject({}), read));
    EXPECT_EQ(ShownStartupMessages().size(), 1u);
  }

  // 10000 item-less data are a type's limit and still read.
  Database read(DatabaseKind::User);
  // The .project describes no types although the .dat has one, and the load still succeeds: the
  // two type counts need not agree.
  EXPECT_TRUE(ReadUserFiles(test_gamedata::MakeDataFile(datBody(ByteBuilder().I32(1).I32(0).I32(10000)),
                                                        kDataFileKind, Storage::Plain()),
                            WriteDatabaseProject({}), read));
  EXPECT_EQ(read.DbGetDataCount(0), 10000);
}

TEST_F(DatabaseFileTest, AProjectWithMoreItemSettingBytesThanItemsCanHoldIsRefused) {
  // Builds a description by hand with one type, one item and no data names. Three empty lists
  // follow the setting bytes, then a single default of 42, which reads correctly only if the
  // setting bytes were skipped by their exact number.
  const auto project = [](std::int32_t settingBytes) {
    ByteBuilder out;
    out.I32(1).Text("Type").I32(1).Text("Item").I32(0).Text("memo");
    out.I32(settingBytes).Fill(static_cast<std::size_t>(settingBytes), 0x55);
    out.I32(0).I32(0).I32(0).I32(1).I32(42);
    return out.bytes();
  };
  const Bytes dat = WriteDatabaseDat({MakeType({1000}, {MakeData({1}, {})})}, Storage::Plain());

  Database read(DatabaseKind::User);
  // 100 setting bytes pass with a single item, so the limit does not depend on how many items the
  // type has.
  EXPECT_TRUE(ReadUserFiles(dat, project(100), read));
  EXPECT_EQ(read.typeInfos[0].itemSettingBytes[99], 0x55);
  EXPECT_EQ(read.typeInfos[0].itemDefaults, std::vector<std::int32_t>{42});
  EXPECT_TRUE(ShownStartupMessages().empty());

  // The first load showed no message, so the one counted below belongs to this load.
  EXPECT_FALSE(ReadUserFiles(dat, project(101), read));
  EXPECT_EQ(ShownStartupMessages().size(), 1u);
}

using DatabaseFileDeathTest = DatabaseFileTest;

// The suffix DeathTest makes googletest run these tests before the others.
TEST_F(DatabaseFileDeathTest, AMissingFileIsShownAndEndsTheProgram) {
  WriteGame(Storage::Plain());
  std::filesystem::remove(recorder.dir() / "Data/BasicData/DataBase.dat");
  std::filesystem::remove(recorder.dir() / "Data/BasicData/CDataBase.project");

  // EXPECT_EXIT runs the load in a child process and matches the pattern against its error output.
  // The missing .project of the variable database plays no part here, as true leaves that database
  // out.
  EXPECT_EXIT(LoadDatabases(kDataFolder, true), testing::ExitedWithCode(1), "Data/BasicData/DataBase\\.dat");
  EXPECT_EXIT(
      {
        Database db(DatabaseKind::Variable);
        LoadDatabaseFiles(db, kDataFolder, kVariableDatabaseBaseName);
      },
      testing::ExitedWithCode(1), "Data/BasicData/CDataBase\\.project");
}

TEST_F(DatabaseFileDeathTest, AChangedByteInAScrambledDatSetsItAsideAndEndsTheProgram) {
  WriteGame(Storage::Scrambled());
  const std::string path = recorder.dir() / "Data/BasicData/DataBase.dat";
  std::string dat = recorder.dir().ReadFile("Data/BasicData/DataBase.dat");
  // Flips one bit behind the 10-byte header. The file keeps its length, so only a check of the
  // contents can notice the change.
  dat[20] ^= 0x02;
  recorder.dir().WriteFile("Data/BasicData/DataBase.dat", dat);

  // The empty pattern matches whatever is printed; the exit code is what counts.
  EXPECT_EXIT(LoadDatabases(kDataFolder, true), testing::ExitedWithCode(1), "");
  // The child process renamed the file, but both processes share the folder, so the result can be
  // seen from here.
  EXPECT_TRUE(recorder.dir().Exists("Data/BasicData/DataBase.dat.broken"));
}

}  // namespace
