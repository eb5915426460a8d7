// Walks the whole variable-ID space: the first and last ID of every range and
// the IDs just beyond, each read and written as an integer and as a string,
// with every report in the order it is made.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/errors/event_position.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace {

using game_test_support::ReportRecorder;
using game_test_support::VariableWorld;

constexpr std::int32_t kWritten = 77;
const std::string kText = "abc";
const std::string kCommonEventPosition = "処理地点:【コモンEv 2 行 7 】";
const std::string kNoString = "<<ERROR>>";

// What one walk over an ID observes: GetVar, SetVar(77), GetVar again,
// SetStringVar("abc"), GetStringVar; every report prefixed by its operation.
struct Walk {
  std::int32_t read;
  std::int32_t readAfterWrite;
  std::string stringRead;
  std::vector<std::string> reports;
  bool operator==(const Walk&) const = default;
};

void PrintTo(const Walk& walk, std::ostream* out) {
  *out << "{read " << walk.read << ", after write " << walk.readAfterWrite << ", string \""
       << ::testing::PrintToString(walk.stringRead) << "\", reports";
  for (const std::string& report : walk.reports) *out << "\n  " << ::testing::PrintToString(report);
  *out << "}";
}

struct Row {
  std::int32_t id;
  Walk expected;
};

std::string Report(const std::string& operation, const std::string& line1, const std::string& line2,
                   const std::string& line3) {
  return operation + ": " + line1 + "|" + line2 + "|" + line3;
}

// The reports of each kind, as the operations make them.
std::string StringIntoIntegerSlot(std::int32_t id) {
  return Report("SetStringVar",
                "格納先 " + std::to_string(id) +
                    " 代入値「abc」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました",
                kCommonEventPosition, "");
}
std::string OldCommonRead(const std::string& operation) {
  return Report(operation, "読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません",
                kCommonEventPosition, "");
}
std::string OldCommonWrite() {
  return Report("SetStringVar", "格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません",
                kCommonEventPosition, "");
}
std::string StringVarAsInteger(std::int32_t id) {
  return Report("GetVar", "「変数」呼び出し時の呼び出しIDが不適切です => ID " + std::to_string(id),
                kCommonEventPosition, "");
}
std::string NoSuchSlot(std::int32_t id) {
  return Report("SetVar", "格納先 " + std::to_string(id) + " 代入値 77  変数処理:エラー、代入できません",
                kCommonEventPosition, "");
}
std::string DbTextIntoNumber(const std::string& db, std::int32_t id) {
  return Report("SetStringVar", db + "の「変数」を格納すべき場所に「文字列」を代入しようとしました",
                kCommonEventPosition, "格納先 " + std::to_string(id));
}
std::string DbNumberIntoText(const std::string& db, std::int32_t id) {
  return Report("SetVar", db + "の「変数」を格納すべき場所に「文字列変数」を代入しようとしました",
                kCommonEventPosition, "格納先 " + std::to_string(id));
}
std::string DbMissingData(const std::string& db) {
  return Report("GetVar", "【" + db + "】エラー：タイプ 99 に存在しないデータ番号 9999 を読みに行っています",
                kCommonEventPosition, "");
}

// IDs that name no integer or string slot at all.
Walk Nothing(std::int32_t id) { return {0, 0, kNoString, {StringIntoIntegerSlot(id)}}; }
Walk NothingAboveDatabases(std::int32_t id) {
  return {0, 0, kNoString, {NoSuchSlot(id), StringIntoIntegerSlot(id)}};
}
// An integer slot that takes the write.
Walk IntegerSlot(std::int32_t id, std::int32_t initial = 0) {
  return {initial, kWritten, kNoString, {StringIntoIntegerSlot(id)}};
}
Walk OldCommon() {
  return {
      0,
      0,
      kNoString,
      {OldCommonRead("GetVar"), OldCommonRead("GetVar"), OldCommonWrite(), OldCommonRead("GetStringVar")}};
}
Walk StringVariable(std::int32_t id) {
  return {-1, -1, kText, {StringVarAsInteger(id), StringVarAsInteger(id)}};
}
Walk NumericDbCell(const std::string& db, std::int32_t id) {
  return {0, kWritten, kNoString, {DbTextIntoNumber(db, id)}};
}
// Type 99, data 9999, item 99: beyond the type's one data until a write grows it.
Walk WideDbCell(const std::string& db, std::int32_t id, bool grownByRead) {
  Walk walk{0, kWritten, kNoString, {DbTextIntoNumber(db, id)}};
  if (!grownByRead) walk.reports.insert(walk.reports.begin(), DbMissingData(db));
  return walk;
}

// Lehmer draws from the world's seed, reduced to 0..999,999.
constexpr std::int32_t kFirstDrawUpToMillion = 482415;
constexpr std::int32_t kSecondDrawUpToMillion = 989824;

std::vector<Row> RangeWalk() {
  return {
      // Constant: every value below 1,000,000.
      {INT32_MIN, {INT32_MIN, INT32_MIN, kNoString, {StringIntoIntegerSlot(INT32_MIN)}}},
      {999999, {999999, 999999, kNoString, {StringIntoIntegerSlot(999999)}}},
      // MapSelfVar: map 3, event 0 slot 0 ... event 9999 slot 9. An
      // unconverted this-event form lands on the map's event 0.
      {1000000, IntegerSlot(1000000)},
      {1100000, IntegerSlot(1100000)},
      {1499999, IntegerSlot(1499999)},
      // OldCommonSelfVar.
      {1500000, OldCommon()},
      {1599999, OldCommon()},
      // ThisCommonSelfVar, unconverted: no slot.
      {1600000, Nothing(1600000)},
      {1699999, Nothing(1699999)},
      {1700000, Nothing(1700000)},
      {1999999, Nothing(1999999)},
      // IntVar: set 0 has 5 entries, set 1 three, set 9 two.
      {2000000, IntegerSlot(2000000)},
      {2000004, IntegerSlot(2000004)},
      {2000005,
       {0,
        0,
        kNoString,
        {Report("SetVar", kCommonEventPosition,
                "エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを6個に増やしてください",
                "2000005"),
         StringIntoIntegerSlot(2000005)}}},
      {2100000, IntegerSlot(2100000)},
      {2999999,
       {0,
        0,
        kNoString,
        {Report("SetVar", kCommonEventPosition,
                "エラー：以下の変数の保存領域が確保されていません、予備変数9のサイズを100000個に増やしてくだ"
                "さい",
                "2999999"),
         StringIntoIntegerSlot(2999999)}}},
      // StringVar: grows on a string write, up to index 999,999.
      {3000000, StringVariable(3000000)},
      {3999999, StringVariable(3999999)},
      {4000000, Nothing(4000000)},
      {7999999, Nothing(7999999)},
      // RandomValue: read only.
      {8000000, {0, 0, kNoString, {StringIntoIntegerSlot(8000000)}}},
      {8999999, {kFirstDrawUpToMillion, kSecondDrawUpToMillion, kNoString, {StringIntoIntegerSlot(8999999)}}},
      // SystemVar: number 0 is a value kept for the game; 99,999 has none.
      {9000000, {0, kWritten, kNoString, {StringIntoIntegerSlot(9000000)}}},
      {9099999, {-1, -1, kNoString, {StringIntoIntegerSlot(9099999)}}},
      // EventField: event 0 stands at precise X -3, which is tile -1; event
      // 7999's field 9 is its graphic file.
      {9100000, {-1, kWritten, kNoString, {}}},
      {9179999, {0, 0, kText, {}}},
      // PartyField: the hero at precise X 10; party member 5's graphic file;
      // members beyond the party.
      {9180000, {5, kWritten, kNoString, {}}},
      {9180059, {0, 0, kText, {}}},
      {9180060, {-1, -1, kNoString, {}}},
      {9189999, {-1, -1, kNoString, {}}},
      // ThisCharacterField, unconverted: no slot.
      {9190000, Nothing(9190000)},
      {9199999, Nothing(9199999)},
      {9200000, Nothing(9200000)},
      {9899999, Nothing(9899999)},
      // SystemString: numbers 0 and 99,999 are empty and ignore writes.
      {9900000, {0, 0, "", {}}},
      {9999999, {0, 0, "", {}}},
      {10000000, Nothing(10000000)},
      {14999999, Nothing(14999999)},
      // CommonSelfVar: common event 0 slot 0, its string slot 5, and common
      // event 9999 slot 99 beyond the three common events.
      {15000000,
       {0,
        kWritten,
        kNoString,
        {Report("SetStringVar", "文字列をコモンセルフの整数域に代入しようとしました", kCommonEventPosition,
                "格納先 15000000")}}},
      {15000005,
       {0,
        0,
        kText,
        {Report("SetVar", "整数をコモンセルフの文字列域に代入しようとしました", kCommonEventPosition,
                "15000005")}}},
      {15999999,
       {0,
        0,
        kNoString,
        {Report("SetStringVar", "文字列をコモンセルフの整数域に代入しようとしました", kCommonEventPosition,
                "格納先 15999999")}}},
      {16000000, Nothing(16000000)},
      {999999999, Nothing(999999999)},
      // UserDbCell: type 0 data 0 item 0 (numeric), item 1 (text); type 99
      // data 9999 item 99.
      {1000000000, NumericDbCell("ユーザDB", 1000000000)},
      {1000000001, {0, 0, kText, {DbNumberIntoText("ユーザDB", 1000000001)}}},
      {1099999999, WideDbCell("ユーザDB", 1099999999, false)},
      // VariableDbCell: a read grows the type, so data 9999 reads without a report.
      {1100000000, NumericDbCell("可変DB", 1100000000)},
      {1199999999, WideDbCell("可変DB", 1199999999, true)},
      {1200000000, NothingAboveDatabases(1200000000)},
      {1299999999, NothingAboveDatabases(1299999999)},
      // SystemDbCell.
      {1300000000, NumericDbCell("システムDB", 1300000000)},
      {1399999999, WideDbCell("システムDB", 1399999999, false)},
      {1400000000, NothingAboveDatabases(1400000000)},
      {INT32_MAX, NothingAboveDatabases(INT32_MAX)},
  };
}

// Runs the five accesses, collecting the reports of each.
Walk WalkOver(std::int32_t id, ReportRecorder& recorder) {
  Walk walk{};
  auto collect = [&](const std::string& operation) {
    for (const std::string& report : recorder.reports()) walk.reports.push_back(operation + ": " + report);
    recorder.ClearReports();
  };
  walk.read = g_VariableStore.GetVar(id);
  collect("GetVar");
  g_VariableStore.SetVar(id, kWritten);
  collect("SetVar");
  walk.readAfterWrite = g_VariableStore.GetVar(id);
  collect("GetVar");
  g_VariableStore.SetStringVar(id, kText);
  collect("SetStringVar");
  walk.stringRead = g_VariableStore.GetStringVar(id);
  collect("GetStringVar");
  return walk;
}

TEST(VariableIdRanges, EveryRangeFromFirstToLastAndJustBeyond) {
  ReportRecorder recorder;
  for (const Row& row : RangeWalk()) {
    SCOPED_TRACE(row.id);
    VariableWorld world;
    g_RunningCommonEvent = 2;
    g_RunningLine = 7;
    EXPECT_EQ(WalkOver(row.id, recorder), row.expected);
  }
}

TEST(VariableIdRanges, TheWalkCoversEveryRangeAtBothEnds) {
  // Guards the table above: every range's first and last ID is walked.
  struct Bounds {
    VariableIdRange range;
    std::int32_t first;
    std::int32_t last;
  };
  const std::vector<Bounds> ranges{
      {VariableIdRange::Constant, INT32_MIN, 999999},
      {VariableIdRange::MapSelfVar, 1000000, 1499999},
      {VariableIdRange::OldCommonSelfVar, 1500000, 1599999},
      {VariableIdRange::ThisCommonSelfVar, 1600000, 1699999},
      {VariableIdRange::IntVar, 2000000, 2999999},
      {VariableIdRange::StringVar, 3000000, 3999999},
      {VariableIdRange::RandomValue, 8000000, 8999999},
      {VariableIdRange::SystemVar, 9000000, 9099999},
      {VariableIdRange::EventField, 9100000, 9179999},
      {VariableIdRange::PartyField, 9180000, 9189999},
      {VariableIdRange::ThisCharacterField, 9190000, 9199999},
      {VariableIdRange::SystemString, 9900000, 9999999},
      {VariableIdRange::CommonSelfVar, 15000000, 15999999},
      {VariableIdRange::UserDbCell, 1000000000, 1099999999},
      {VariableIdRange::VariableDbCell, 1100000000, 1199999999},
      {VariableIdRange::SystemDbCell, 1300000000, 1399999999},
  };
  std::vector<std::int32_t> walked;
  for (const Row& row : RangeWalk()) walked.push_back(row.id);
  auto isWalked = [&](std::int32_t id) {
    return std::find(walked.begin(), walked.end(), id) != walked.end();
  };
  for (const Bounds& bounds : ranges) {
    SCOPED_TRACE(bounds.first);
    EXPECT_EQ(RangeOfVariableId(bounds.first), bounds.range);
    EXPECT_EQ(RangeOfVariableId(bounds.last), bounds.range);
    EXPECT_NE(RangeOfVariableId(bounds.last + 1), bounds.range);
    if (bounds.first != INT32_MIN) {
      EXPECT_NE(RangeOfVariableId(bounds.first - 1), bounds.range);
      EXPECT_TRUE(isWalked(bounds.first - 1));
    }
    EXPECT_TRUE(isWalked(bounds.first));
    EXPECT_TRUE(isWalked(bounds.last));
    EXPECT_TRUE(isWalked(bounds.last + 1));
  }
}

}  // namespace
