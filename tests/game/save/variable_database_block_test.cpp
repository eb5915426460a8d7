// The variable-database and replay blocks: their bytes against layouts
// written out by hand from the format, the growth of short data entries,
// and replay blocks whose counts cannot be right refused before anything is
// allocated.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/variables/save_version.h"
#include "game/save/replay_block.h"
#include "game/save/variable_database_block.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/path.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendInt32(Bytes& bytes, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

Bytes WrittenDatabase(Database& database) {
  DataWriter save;
  WriteVariableDatabase(database, save);
  return save.bytes();
}

TEST(VariableDatabaseBlockTest, ADatabaseWithoutTypesIsTheMarkerAndACountOfZero) {
  Database database(DatabaseKind::Variable);
  EXPECT_EQ(WrittenDatabase(database), (Bytes{0x6F, 0x00, 0x00, 0x00, 0x00}));
}

// Item codes 1000, 2000, 1001: each entry holds the two numbers, then the
// text; an entry short of values is written (and left) with the missing
// ones, and a type read with marker -1 is written with -2 again.
TEST(VariableDatabaseBlockTest, EachEntryHoldsItsNumbersThenItsTextsAndShortEntriesGrow) {
  Database database(DatabaseKind::Variable);
  DatabaseType type;
  type.itemCodes = {1000, 2000, 1001};
  type.nameMode = 1;
  type.formatMarker = -1;
  type.data.resize(2);
  type.data[0].numbers = {5, -6};
  type.data[0].strings = {"ab"};
  type.data[1].numbers = {7};
  type.data[1].strings = {};
  database.types.push_back(type);

  Bytes expected = {0x6F};
  AppendInt32(expected, 1);     // types
  AppendInt32(expected, -2);    // the record form with a name mode
  AppendInt32(expected, 1);     // name mode
  AppendInt32(expected, 3);     // items
  AppendInt32(expected, 1000);  // item codes
  AppendInt32(expected, 2000);
  AppendInt32(expected, 1001);
  AppendInt32(expected, 2);  // data
  AppendInt32(expected, 5);
  AppendInt32(expected, -6);
  AppendInt32(expected, 3);  // "ab" as a long string
  expected.insert(expected.end(), {'a', 'b', 0});
  AppendInt32(expected, 7);
  AppendInt32(expected, 0);  // grown
  AppendInt32(expected, 1);  // an empty text
  expected.push_back(0);

  DataWriter measure(DataWriter::Mode::kMeasure);
  WriteVariableDatabase(database, measure);
  EXPECT_EQ(database.types[0].data[1].numbers, (std::vector<std::int32_t>{7, 0}));
  EXPECT_EQ(database.types[0].data[1].strings.size(), 1u);
  EXPECT_EQ(WrittenDatabase(database), expected);
  EXPECT_EQ(measure.position(), static_cast<std::int64_t>(expected.size()));
  EXPECT_EQ(database.types[0].formatMarker, -2);
}

// What is written reads back through the variable database's own reader.
TEST(VariableDatabaseBlockTest, TheBlockReadsBackThroughTheDatabasesReader) {
  test_support::TempDir dir;
  dir.WriteFile("BasicData/CDataBase.project", std::string(4, '\0'));
  g_DataRoot = win32::WindowsFolderForm(dir.path().string()).value() + "/";
  const std::int16_t savedVersion = g_SaveVersion;
  g_SaveVersion = kSaveFormatVersion;

  Database database(DatabaseKind::Variable);
  DatabaseType type;
  type.itemCodes = {2000, 1000};
  type.nameMode = 2;
  type.data.resize(3);
  for (std::int32_t d = 0; d < 3; ++d) {
    type.data[d].numbers = {d * 11};
    type.data[d].strings = {"text " + std::to_string(d)};
  }
  database.types = {type, DatabaseType()};
  const Bytes bytes = WrittenDatabase(database);

  DataBuffer save;
  save.Assign(bytes);
  Database read(DatabaseKind::Variable);
  EXPECT_TRUE(ReadVariableDatabaseFromSave(read, save));
  EXPECT_EQ(save.remaining(), 0);
  ASSERT_EQ(read.DbGetTypeCount(), 2);
  EXPECT_EQ(read.types[0].nameMode, 2);
  EXPECT_EQ(read.types[0].itemCodes, type.itemCodes);
  for (std::int32_t d = 0; d < 3; ++d) {
    EXPECT_EQ(read.types[0].data[d].numbers, type.data[d].numbers);
    EXPECT_EQ(read.types[0].data[d].strings, type.data[d].strings);
  }
  EXPECT_EQ(WrittenDatabase(read), bytes);

  // Cut anywhere, the block is refused.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    DataBuffer cut;
    cut.Assign(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    Database partial(DatabaseKind::Variable);
    EXPECT_FALSE(ReadVariableDatabaseFromSave(partial, cut)) << length;
    EXPECT_TRUE(cut.damaged()) << length;
  }
  g_SaveVersion = savedVersion;
  g_DataRoot.clear();
}

TEST(ReplayBlockTest, SavesCarryNoRecord) {
  ReplayRecord record;
  record.codes = {12};
  record.values = {0x40};
  DataWriter save;
  WriteReplayBlock(record, save);
  EXPECT_EQ(save.bytes(), Bytes{0x00});
}

TEST(ReplayBlockTest, ABodyHoldsCodesWithByteOrInt32Values) {
  DataBuffer save;
  save.Assign({0x01, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x40, 0xFA, 0x2C, 0x01, 0x00, 0x00});
  ReplayRecord record;
  ASSERT_TRUE(ReadReplayBlock(record, save));
  EXPECT_EQ(record.codes, (std::vector<std::uint8_t>{12, 250}));
  EXPECT_EQ(record.values, (std::vector<std::int32_t>{0x40, 300}));
  EXPECT_EQ(save.remaining(), 0);
  EXPECT_FALSE(save.damaged());
}

TEST(ReplayBlockTest, AFlagOtherThanOneHasNoBodyAndKeepsTheRecord) {
  for (std::uint8_t flag : {0, 2, 255}) {
    DataBuffer save;
    save.Assign({flag, 0x05, 0x00, 0x00, 0x00});
    ReplayRecord record;
    record.codes = {7};
    record.values = {1};
    EXPECT_TRUE(ReadReplayBlock(record, save)) << int{flag};
    EXPECT_EQ(save.position(), 1) << int{flag};
    EXPECT_EQ(record.codes, std::vector<std::uint8_t>{7}) << int{flag};
  }
}

// Counts the rest cannot hold (two bytes an entry at least), up to the
// largest unsigned ones: refused with the data marked damaged, and the
// record's lists never sized to them.
TEST(ReplayBlockTest, CountsTheRestCannotHoldAreRefusedBeforeAnythingIsAllocated) {
  const struct {
    std::uint32_t count;
    std::size_t entryBytes;
  } cases[] = {{3, 4}, {2, 3}, {0x7FFFFFFF, 8}, {0x80000000u, 8}, {0xFFFFFFFFu, 8}, {1, 0}};
  for (const auto& c : cases) {
    Bytes bytes = {0x01};
    AppendInt32(bytes, static_cast<std::int32_t>(c.count));
    bytes.insert(bytes.end(), c.entryBytes, 0x01);
    DataBuffer save;
    save.Assign(bytes);
    ReplayRecord record;
    record.codes = {7};
    record.values = {1};
    EXPECT_FALSE(ReadReplayBlock(record, save)) << c.count;
    EXPECT_TRUE(save.damaged()) << c.count;
    EXPECT_EQ(record.codes.size(), 1u) << c.count;
    EXPECT_EQ(record.values.size(), 1u) << c.count;
  }
}

// A count that fits two-byte entries but an entry whose int32 value passes
// the end: damaged.
TEST(ReplayBlockTest, AnEntryCutShortIsRefused) {
  DataBuffer save;
  save.Assign({0x01, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x40, 0xFA, 0x2C, 0x01});
  ReplayRecord record;
  EXPECT_FALSE(ReadReplayBlock(record, save));
  EXPECT_TRUE(save.damaged());
  DataBuffer empty;
  EXPECT_FALSE(ReadReplayBlock(record, empty));
}

}  // namespace
