/*
 * Checks how values, counts and names are read from and written to the global user, system and
 * variable databases. The fixture fills all three with small types, some of which take their data
 * names from one another, and then indexes the names. Most checks are rows of kCases: a query runs
 * against a fresh fixture, and its text, the read error and the recorded reports are compared
 * together. Queries join several results into one string, so that a row can cover related calls.
 */
#include "game/data/database/database.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/data/database/name_index.h"
#include "game/messages/message_lookup.h"
#include "tests/game/support/report_recorder.h"

namespace {

using game_test_support::kNoEventPosition;
using game_test_support::ReportRecorder;

struct ItemShape {
  std::int32_t kind;  // 1 numeric, 2 text
  std::string name;
  std::int32_t defaultValue = 0;
};

// Appends a type whose data carry the given names, every value 0 or empty.
void AddType(Database& db, std::string name, const std::vector<ItemShape>& items,
             const std::vector<std::string>& dataNames, std::int32_t nameMode = kDbNamesFromProject) {
  DatabaseType type;
  DatabaseTypeInfo info;
  type.nameMode = nameMode;
  // The lists are cleared before filling so that they hold the given items and nothing a new type
  // might start with.
  type.itemCodes.clear();
  info.typeName = std::move(name);
  info.itemNames.clear();
  info.itemDefaults.clear();
  std::int32_t numbers = 0;
  std::int32_t texts = 0;
  for (const ItemShape& item : items) {
    // Numeric and text items are counted separately, so HP, Name, HP becomes 1000, 2000, 1001.
    type.itemCodes.push_back(item.kind == kDbNumericItemKind ? 1000 + numbers++ : 2000 + texts++);
    info.itemNames.push_back(item.name);
    info.itemDefaults.push_back(item.defaultValue);
  }
  DatabaseData data;
  data.numbers.assign(numbers, 0);
  data.strings.assign(texts, "");
  // One record per name, so an empty name list makes a type without data. The values are 0 and not
  // the item defaults, which lets a test tell the two apart.
  type.data.assign(dataNames.size(), data);
  info.dataNames = dataNames;
  db.types.push_back(std::move(type));
  db.typeInfos.push_back(std::move(info));
}

// A cut at 50 bytes falls within the second run, leaving 30 times a and 20 times b.
const std::string kSixtyBytes = std::string(30, 'a') + std::string(30, 'b');

// User database:
//   type 0 "Monster": HP (default 7), Name (text), HP (default 9); data Slime, Bat, Slime
//   type 1: no data; type 2: a 60-byte data name; type 3: names from the first
//   text item; type 4: names as type 3; type 5: names of system type 0, whose
//   names are those of user type 5 again.
// Variable database: one type for each way a name mode can find its names
// elsewhere, or find none.
class DatabaseTest : public ::testing::Test {
 protected:
  // The order of the AddType calls matters, because the name modes and the cases refer to types by
  // number. Inserting a type in between would redirect those links.
  void SetUp() override {
    g_UserDatabase = Database(DatabaseKind::User);
    g_SystemDatabase = Database(DatabaseKind::System);
    g_VariableDatabase = Database(DatabaseKind::Variable);
    Database& user = g_UserDatabase;
    AddType(user, "Monster", {{1, "HP", 7}, {2, "Name"}, {1, "HP", 9}}, {"Slime", "Bat", "Slime"});
    // 11 and 12 differ from each other and from the defaults 7 and 9, so a read of the wrong item
    // or a fallback to the default is noticed.
    user.DbSetInt(0, 0, 0, 11);
    user.DbSetString(0, 0, 1, "slime");
    user.DbSetInt(0, 0, 2, 12);
    AddType(user, "Empty", {{1, "X"}}, {});
    AddType(user, "Long", {{1, "X"}}, {kSixtyBytes});
    AddType(user, "ByText", {{2, "Label"}}, {"", ""}, kDbNamesFromFirstText);
    // Data 1 keeps an empty label, to show that an empty text gives an empty name.
    user.DbSetString(3, 0, 0, "FirstText");
    AddType(user, "AsPrevious", {{1, "X"}}, {"p0", "p1"}, kDbNamesAsPrevious);
    // User type 5 and system type 0 point at each other, so a lookup that followed the links
    // without a stop would never end.
    AddType(user, "LoopA", {{1, "X"}}, {"a"}, kDbNamesFromSystemType + 0);
    AddType(g_SystemDatabase, "LoopB", {{1, "X"}}, {"b"}, kDbNamesFromUserType + 5);
    Database& variable = g_VariableDatabase;
    AddType(variable, "NothingBefore", {{1, "X"}}, {"own"}, kDbNamesAsPrevious);
    AddType(variable, "MissingUserType", {{1, "X"}}, {"own"}, kDbNamesFromUserType + 99);
    AddType(variable, "UserByText", {{1, "X"}}, {"own", "own"}, kDbNamesFromUserType + 3);
    // This is variable type 3 itself, so the mode points back at its own type.
    AddType(variable, "SameModeAsTarget", {{1, "X"}}, {"own"}, kDbNamesFromVariableType + 3);
    AddType(variable, "UnknownMode", {{1, "X"}}, {"own"}, 5);
    // Linked names can come from another database, so indexing waits until all three are filled.
    IndexDatabaseNames();
    // The read error is a global that would otherwise carry over from an earlier test.
    g_DbReadError = 0;
  }

  ReportRecorder recorder;
};

std::string Text(std::int32_t value) { return std::to_string(value); }

// The query is kept as a function because the table is filled before a fixture exists; called in
// the test body, it sees the databases that SetUp built.
struct DatabaseCase {
  const char* name;
  std::function<std::string()> query;
  std::string expected;
  std::int32_t readError;
  std::vector<std::string> reports;  // "line 1|line 2|line 3"
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const DatabaseCase& c, std::ostream* os) { *os << c.name; }

class DatabaseCaseTest : public DatabaseTest, public ::testing::WithParamInterface<DatabaseCase> {};

TEST_P(DatabaseCaseTest, GivesTheValueReportsAndReadError) {
  const DatabaseCase& c = GetParam();
  // The query has to run first, since it causes the read error and the reports compared after it.
  EXPECT_EQ(c.query(), c.expected);
  EXPECT_EQ(g_DbReadError, c.readError);
  EXPECT_EQ(recorder.reports(), c.reports);
}

Database& User() { return g_UserDatabase; }

// A report whose third line is empty ends in a bar, which is why most expected reports close with
// one after the event position.
const DatabaseCase kCases[] = {
    // Reads: a bad type, data or item reports, sets the read error and gives
    // 0, the item's default or "<<ERROR>>".
    {"IntOfMissingType",
     [] { return Text(User().DbGetInt(9, 0, 0)); },
     "0",
     1,
     {"【ユーザDB】エラー：存在しないタイプ番号 9 を読みに行っています|" + kNoEventPosition + "|"}},
    {"IntOfNegativeType",
     [] { return Text(User().DbGetInt(-1, 0, 0)); },
     "0",
     1,
     {"【ユーザDB】エラー：存在しないタイプ番号 -1 を読みに行っています|" + kNoEventPosition + "|"}},
    {"IntOfMissingDataIsTheDefault",
     [] { return Text(User().DbGetInt(0, 5, 2)); },
     "9",
     1,
     {"【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 5 を読みに行っています|" + kNoEventPosition +
      "|"}},
    {"IntOfMissingDataAndItem",
     [] { return Text(User().DbGetInt(0, -1, 50)); },
     "0",
     1,
     {"【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 -1 を読みに行っています|" + kNoEventPosition +
      "|"}},
    {"StringOfMissingData",
     [] { return User().DbGetString(0, 5, 1); },
     "<<ERROR>>",
     1,
     {"【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 5 を読みに行っています|" + kNoEventPosition +
      "|"}},
    {"IntOfMissingItem",
     [] { return Text(User().DbGetInt(0, 0, 3)); },
     "0",
     1,
     {"エラー：存在しない内容番号を読みに行っています|【ユーザDB】タイプ 0 データ番号0 項目3(Max3種)|" +
      kNoEventPosition}},
    {"StringOfMissingItemInEnglish",
     [] {
       // The language must be set before the read, because the report is worded during it. The
       // returned marker is the same in both languages.
       g_Language = 1;
       return User().DbGetString(0, 0, -2);
     },
     "<<ERROR>>",
     1,
     {"ERROR: Reading non-existant detail number|[User DB] Type 0 Data Number0 Item-2(Max3 kinds)|"
      "Process mark:[Live 0] "}},
    {"SystemDatabaseNamesItself",
     [] { return Text(g_SystemDatabase.DbGetInt(4, 0, 0)); },
     "0",
     1,
     {"【システムDB】エラー：存在しないタイプ番号 4 を読みに行っています|" + kNoEventPosition + "|"}},
    // Reads of the other kind give 0 or "<<ERROR>>" quietly.
    {"IntOfTextItem", [] { return Text(User().DbGetInt(0, 0, 1)); }, "0", 0, {}},
    {"StringOfNumericItem", [] { return User().DbGetString(0, 0, 0); }, "<<ERROR>>", 0, {}},
    {"IntAndStringThatExist",
     [] {
       std::int32_t out = 0;
       std::string text;
       // The optional last argument receives the same value as the return, so both 12 and slime
       // appear twice.
       const std::int32_t value = User().DbGetInt(0, 0, 2, &out);
       const std::string string = User().DbGetString(0, 0, 1, &text);
       return Text(value) + "," + Text(out) + "," + string + "," + text;
     },
     "12,12,slime,slime",
     0,
     {}},
    // Counts and kinds.
    {"DataCountOfTypeWithoutData", [] { return Text(User().DbGetDataCount(1)); }, "-1", 0, {}},
    {"DataCountOfMissingType", [] { return Text(User().DbGetDataCount(99)); }, "-1", 0, {}},
    {"ItemKinds",
     [] {
       // Numeric gives 1 and text 2, while a missing item or type gives -1; joined, that reads
       // 12-1-1.
       return Text(User().DbGetItemKind(0, 0)) + Text(User().DbGetItemKind(0, 1)) +
              Text(User().DbGetItemKind(0, 3)) + Text(User().DbGetItemKind(-1, 0));
     },
     "12-1-1",
     0,
     {}},
    // Writes refuse the other kind and cells that do not exist.
    {"WritesOfTheWrongKindOrMissingCells",
     [] {
       // The four refused writes give 0 each, and the 1 says that a text item has no integer
       // pointer. The closing slime shows that the integer write aimed at that item left its text
       // alone.
       return Text(User().DbSetInt(0, 0, 1, 5)) + Text(User().DbSetString(0, 0, 0, "x")) +
              Text(User().DbSetInt(0, 3, 0, 5)) + Text(User().DbSetInt(0, 0, 3, 5)) +
              Text(User().DbGetIntPointer(0, 0, 1) == nullptr) + User().DbGetString(0, 0, 1);
     },
     "00001slime",
     0,
     {}},
    // Data counts.
    {"SetDataCountOfMissingType",
     [] {
       // Six types remain afterwards: the call reports the missing type and does not create it.
       User().DbSetDataCount(9, 4);
       return Text(User().DbGetTypeCount());
     },
     "6",
     0,
     {"このDBにタイプ9は存在しません、対象DBを間違えていないかご確認下さい|" + kNoEventPosition + "|"}},
    {"EmptiedTypeRegrowsWithDefaults",
     [] {
       // Emptying discards the old values, so regrown records take the defaults 7 and 9 rather
       // than 11 and 12. The final 2 shows that the list of data names is resized along with the
       // data.
       User().DbSetDataCount(0, 0);
       std::string result = Text(User().DbGetDataCount(0)) + ";";
       User().DbSetDataCount(0, 2);
       for (int d = 0; d < 2; ++d) {
         result += Text(User().DbGetInt(0, d, 0)) + "," + User().DbGetString(0, d, 1) + "," +
                   Text(User().DbGetInt(0, d, 2)) + ";";
       }
       return result + Text(static_cast<std::int32_t>(User().typeInfos[0].dataNames.size()));
     },
     "-1;7,,9;7,,9;2",
     0,
     {}},
    // Names.
    {"NamesOutOfRange",
     [] {
       // Types end at 5 and both items and data of type 0 at 2, so the first three calls are one
       // past the end. Unlike reads of values, names out of range give a marker text without a
       // report or read error.
       return User().DbGetTypeName(6) + User().DbGetItemName(0, 3) + User().DbGetDataName(0, 3) +
              User().DbGetDataName(-1, 0);
     },
     "×NoData×NoData×NoData×NoData",
     0,
     {}},
    {"LongDataNameIsCutTo50Bytes",
     [] { return User().DbGetDataName(2, 0); },
     kSixtyBytes.substr(0, 50),
     0,
     {}},
    {"DataNameIndexHoldsTheCutName",
     [] { return Text(g_DbDataNameIndex[kUserDbNames][2].at(kSixtyBytes.substr(0, 50))); },
     "0",
     0,
     {}},
    {"LowestNumberWinsForEqualNames",
     [] {
       // Slime is data 0 and 2, and HP is item 0 and 2; both lookups must give the first.
       return Text(g_DbDataNameIndex[kUserDbNames][0].at("Slime")) +
              Text(g_DbItemNameIndex[kUserDbNames][0].at("HP"));
     },
     "00",
     0,
     {}},
    {"TypeNameIndex",
     [] {
       return Text(g_DbTypeNameIndex[kUserDbNames].at("LoopA")) +
              Text(g_DbTypeNameIndex[kSystemDbNames].at("LoopB"));
     },
     "50",
     0,
     {}},
    {"NamesFromTheFirstTextItemAndFromThePreviousType",
     [] {
       // Type 4 follows type 3 to its text item, so the stored p0 is not used.
       return User().DbGetDataName(3, 0) + "," + User().DbGetDataName(3, 1) + "," +
              User().DbGetDataName(4, 0);
     },
     "FirstText,,FirstText",
     0,
     {}},
    {"NamesThatLeadRoundInACircleEnd",
     [] { return User().DbGetDataName(5, 0) + "," + g_SystemDatabase.DbGetDataName(0, 0); },
     "×LoopError,×LoopError",
     0,
     {}},
    {"LinkedModesReadTheDatabaseTheyName",
     [] {
       // Variable type 2 follows user type 3 on to its text item, a chain across two databases.
       // Type 1 asks for user type 99, which does not exist, and type 3 for itself; both give the
       // no-data marker and not the loop one.
       const Database& variable = g_VariableDatabase;
       return variable.DbGetDataName(2, 0) + "," + variable.DbGetDataName(2, 1) + "," +
              variable.DbGetDataName(1, 0) + "," + variable.DbGetDataName(3, 0);
     },
     "FirstText,,×NoData,×NoData",
     0,
     {}},
    {"NameModesWithoutASourceGiveNoName",
     [] {
       // A linked mode before the databases are linked finds nothing either.
       Database unlinked;
       unlinked.types.emplace_back().nameMode = kDbNamesFromUserType + 3;
       unlinked.typeInfos.emplace_back().dataNames = {"own"};
       // A first type with no type before it gives the marker, while the unknown mode and the
       // unlinked database give an empty name. The closing dot keeps the last empty result
       // visible.
       return g_VariableDatabase.DbGetDataName(0, 0) + "," + g_VariableDatabase.DbGetDataName(4, 0) + "," +
              unlinked.DbGetDataName(0, 0) + ".";
     },
     "×NoData,,.",
     0,
     {}},
};

// The row name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(EdgeCases, DatabaseCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DatabaseCase>& info) { return info.param.name; });

TEST_F(DatabaseTest, DatabaseNamesFollowTheMessageLanguage) {
  g_Language = 1;
  EXPECT_EQ(User().DatabaseName(), "User DB");
  EXPECT_EQ(g_VariableDatabase.DatabaseName(), "Variant DB");
  EXPECT_EQ(g_SystemDatabase.DatabaseName(), "System DB");
  // The cast makes a kind other than the three used above, to reach the fallback name.
  EXPECT_EQ(Database(static_cast<DatabaseKind>(7)).DatabaseName(), "Error DB");
}

}  // namespace
