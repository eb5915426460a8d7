/*
 * Builds databases in memory for other tests and compares their contents field by field. The small
 * makers assemble records, types and descriptions, and the two sample functions combine them so
 * that entry t of typeInfos describes entry t of types. The values include quotes, non-ASCII and
 * empty texts, a negative number, the largest 32-bit integer and a type without data, so that a
 * round trip through a file meets these cases.
 */
#include "tests/game/data/database/database_samples.h"

#include <gtest/gtest.h>

#include <utility>

namespace database_samples {

DatabaseData MakeData(std::vector<std::int32_t> numbers, std::vector<std::string> strings) {
  DatabaseData data;
  data.numbers = std::move(numbers);
  data.strings = std::move(strings);
  return data;
}

DatabaseType MakeType(std::vector<std::int32_t> itemCodes, std::vector<DatabaseData> data,
                      std::int32_t formatMarker, std::int32_t nameMode) {
  DatabaseType type;
  type.itemCodes = std::move(itemCodes);
  type.data = std::move(data);
  type.formatMarker = formatMarker;
  type.nameMode = nameMode;
  return type;
}

DatabaseTypeInfo MakeInfo(std::string typeName, std::vector<std::string> itemNames,
                          std::vector<std::string> dataNames, std::vector<std::int32_t> itemDefaults) {
  DatabaseTypeInfo info;
  info.typeName = std::move(typeName);
  // Reads info.typeName because the parameter has already been moved from.
  info.memo = "memo of " + info.typeName;
  info.itemNames = std::move(itemNames);
  info.dataNames = std::move(dataNames);
  info.itemDefaults = std::move(itemDefaults);
  const std::size_t items = info.itemNames.size();
  // Cleared so that each list ends up with exactly one entry per item, whatever a new description
  // holds.
  info.itemTexts.clear();
  info.itemChoiceTexts.clear();
  info.itemChoiceValues.clear();
  for (std::size_t k = 0; k < items; ++k) {
    // Values and lengths depend on k, so swapped items show up: item 2 gets byte 0x12, two choice
    // texts and three choice values of -6. The setting bytes are written by index and not grown
    // here, so they must already have room for each item.
    info.itemSettingBytes[k] = static_cast<std::uint8_t>(0x10 + k);
    info.itemTexts.push_back("説明" + std::to_string(k));
    info.itemChoiceTexts.push_back(std::vector<std::string>(k, "選択"));
    info.itemChoiceValues.push_back(std::vector<std::int32_t>(k + 1, static_cast<std::int32_t>(k) * -3));
  }
  return info;
}

Database SampleDatabase(DatabaseKind kind) {
  Database db(kind);
  // A record keeps numbers and texts apart, whatever the item order: in type 0, {1, 50} are ID and
  // HP, and the text between them is Name.
  db.types = {
      MakeType({1000, 2000, 1001}, {MakeData({1, 50}, {"アン"}), MakeData({2, 60}, {"Bob \"the\" builder"}),
                                    MakeData({-3, 0x7FFFFFFF}, {""})}),
      MakeType({2000, 2001}, {MakeData({}, {"a", "b"}), MakeData({}, {"c", "d"})}, -1),
      MakeType({1000}, {}, -3, kDbNamesFromFirstText),
  };
  // The data names of type 0 differ from its Name texts, so names taken from the wrong source are
  // noticed.
  db.typeInfos = {
      MakeInfo("Hero", {"ID", "Name", "HP"}, {"Ann", "Bob", "Cy"}, {7, 0, 100}),
      MakeInfo("Texts", {"First", "Second"}, {"one", "two"}, {0, 0}),
      MakeInfo("Empty", {"Count"}, {}, {5}),
  };
  return db;
}

Database SampleSystemDatabase() {
  Database db(DatabaseKind::System);
  // sounds(2) gives volumes 0 and 1 with files se0.ogg and se1.ogg. The counts must match the data
  // names listed in typeInfos below.
  const auto sounds = [](std::int32_t count) {
    std::vector<DatabaseData> data;
    for (std::int32_t d = 0; d < count; ++d)
      data.push_back(MakeData({d}, {"se" + std::to_string(d) + ".ogg"}));
    return data;
  };
  db.types = {MakeType({1000}, {MakeData({9}, {})}), MakeType({1000, 2000}, sounds(2)),
              MakeType({1000, 2000}, sounds(3)), MakeType({1000, 2000}, sounds(1))};
  db.typeInfos = {MakeInfo("Settings", {"Value"}, {"first"}, {0}),
                  MakeInfo("BGM", {"Volume", "File"}, {"b0", "b1"}, {80, 0}),
                  MakeInfo("BGS", {"Volume", "File"}, {"s0", "s1", "s2"}, {80, 0}),
                  MakeInfo("SE", {"Volume", "File"}, {"e0"}, {80, 0})};
  return db;
}

void ExpectSameTypes(const std::vector<DatabaseType>& actual, const std::vector<DatabaseType>& expected) {
  // A failed ASSERT returns from this function before the loop could index past the shorter list;
  // the calling test itself goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t t = 0; t < actual.size(); ++t) {
    SCOPED_TRACE(testing::Message() << "type " << t);
    EXPECT_EQ(actual[t].formatMarker, expected[t].formatMarker);
    EXPECT_EQ(actual[t].nameMode, expected[t].nameMode);
    EXPECT_EQ(actual[t].itemCodes, expected[t].itemCodes);
    ASSERT_EQ(actual[t].data.size(), expected[t].data.size());
    for (std::size_t d = 0; d < actual[t].data.size(); ++d) {
      EXPECT_EQ(actual[t].data[d].numbers, expected[t].data[d].numbers) << "data " << d;
      EXPECT_EQ(actual[t].data[d].strings, expected[t].data[d].strings) << "data " << d;
    }
  }
}

// Returns early on differing counts as above. The lists inside a description are compared whole,
// so a mismatch in one does not keep the other fields from being checked.
void ExpectSameInfos(const std::vector<DatabaseTypeInfo>& actual,
                     const std::vector<DatabaseTypeInfo>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t t = 0; t < actual.size(); ++t) {
    SCOPED_TRACE(testing::Message() << "description " << t);
    EXPECT_EQ(actual[t].typeName, expected[t].typeName);
    EXPECT_EQ(actual[t].memo, expected[t].memo);
    EXPECT_EQ(actual[t].itemNames, expected[t].itemNames);
    EXPECT_EQ(actual[t].dataNames, expected[t].dataNames);
    EXPECT_EQ(actual[t].itemSettingBytes, expected[t].itemSettingBytes);
    EXPECT_EQ(actual[t].itemTexts, expected[t].itemTexts);
    EXPECT_EQ(actual[t].itemChoiceTexts, expected[t].itemChoiceTexts);
    EXPECT_EQ(actual[t].itemChoiceValues, expected[t].itemChoiceValues);
    EXPECT_EQ(actual[t].itemDefaults, expected[t].itemDefaults);
  }
}

}  // namespace database_samples
