/*
 * Checks the text that describes a variable ID, in a long form and a short form, against tables of
 * IDs and exact expected labels. Each test runs against a freshly built world, whose variable and
 * database names appear inside the labels. A context passed with the ID supplies the names of
 * common-event self variables and says whether the label is for a map event. The last test
 * switches the message language and expects the database's name to change with it.
 */
#include "game/data/variables/variable_labels.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/messages/message_lookup.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace {

using game_test_support::ReportRecorder;
using game_test_support::VariableWorld;

// The long form gives this both for gaps between ranges and for IDs inside a range whose slot or
// field has no label, such as 1100010 and 9100127.
const std::string kNoSlot = "※指定不能・範囲ではありません";

// Common event 1's self variable 4 is "Count", common event 2's 3 is "Name".
VariableLabelContext NamedContext(bool inMapEvent = false) {
  VariableLabelContext context;
  context.inMapEvent = inMapEvent;
  // Used only by IDs that mean "this common event": 1600004 becomes event 1, slot 4, hence
  // "Count". 15000203 carries its own event, 203 / 100 = 2 and slot 3, hence "Name". The names
  // stay set when inMapEvent is true, so those rows show whether the map-event error replaces a
  // known name.
  context.commonEvent = 1;
  context.commonSelfName = [](std::int32_t commonEvent, std::int32_t slot) -> std::string {
    if (commonEvent == 1 && slot == 4) return "Count";
    if (commonEvent == 2 && slot == 3) return "Name";
    return "";
  };
  return context;
}

class VariableLabelsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the recorder exists before the world is set up and
  // outlives it.
  ReportRecorder recorder;
  VariableWorld world;
};

TEST_F(VariableLabelsTest, LongLabels) {
  struct Case {
    std::int32_t id;
    std::string label;
    // The default lets a row leave the context out; such rows expect the label without a
    // self-variable name.
    VariableLabelContext context = {};
  };
  // The digits after a range's start split into parts: 1000127 leaves 127, event 12 slot 7, and
  // 1100000100 leaves 100, type 0, data 1, item 0. A one-digit event number is padded with a
  // space, as in "Ev 5".
  const std::vector<Case> cases{
      {5, "通常の整数値 （-999999～999999）"},
      {INT32_MIN, "通常の整数値 （-999999～999999）"},
      {1000127, "Ev12のｾﾙﾌ変数7"},
      {1000057, "Ev 5のｾﾙﾌ変数7"},
      {1100003, "このEvのｾﾙﾌ変数3"},
      {1100010, kNoSlot},
      {1500000, kNoSlot},
      {1600004, "このｺﾓﾝEvｾﾙﾌ4"},
      {1600004, "このｺﾓﾝEvｾﾙﾌ4<Count>", NamedContext()},
      {1600004, "★エラー！マップEvでは「このｺﾓﾝEvｾﾙﾌ」は動作しません！！", NamedContext(true)},
      {1600100, kNoSlot},
      {15000203, "ｺﾓﾝEv2ｾﾙﾌ3"},
      {15000203, "ｺﾓﾝEv2ｾﾙﾌ3<Name>", NamedContext()},
      {15000203, "★エラー！マップEvでは「ｺﾓﾝEvXｾﾙﾌX」は動作しません！！", NamedContext(true)},
      {2000001, "【通常変数】 1：[Steps]"},
      {2100000, "【予備変数1】 0：[]"},
      {3000000, "【文字列変数】 0：[PlayerName]:"},
      {8000006, "【乱数】0 ～ 6 "},
      {9000000, "【システム変数】 0:[Spare] の値"},
      {9100120, "イベント12のX座標(ﾏｯﾌﾟ座標　1マスを+1にカウント)"},
      {9100123, "イベント12のY座標(精密座標　1マスを+2にカウント)"},
      {9100124, "イベント12の高さ"},
      {9100125, "イベント12の影番号"},
      {9100126, "イベント12の方向"},
      {9100127, kNoSlot},
      {9100129, "イベント12のｷｬﾗﾁｯﾌﾟ画像[文]"},
      {9180002, "主人公のX座標(精密座標　1マスを+2にカウント)"},
      {9180009, "主人公のｷｬﾗﾁｯﾌﾟ画像[文]"},
      {9180054, "仲間5の高さ"},
      {9180060, kNoSlot},
      {9190006, "このｷｬﾗの方向"},
      {9900000, "【ｼｽﾃﾑ文字列】 0：[Unused]:"},
      {1000000001, "【ﾕｰｻﾞDB】タイプ0:Monster データ0:Slime 項目1:Name(文字) の値"},
      {1100000100, "【可変DB】タイプ0:Monster データ1:Bat 項目0:HP(変数) の値"},
      {1300000002, "【ｼｽﾃﾑDB】タイプ0:Monster データ0:Slime 項目2:×NoData の値"},
      {1200000000, kNoSlot},
      {INT32_MAX, kNoSlot},
  };
  for (const Case& c : cases) {
    // An ID can appear in several rows with different contexts, so the expected label, not this
    // trace, tells them apart.
    SCOPED_TRACE(c.id);
    EXPECT_EQ(DescribeVariableId(c.id, true, c.context), c.label);
  }
  // With false as the second argument, even an ID that names a variable is labelled as a plain
  // integer.
  EXPECT_EQ(DescribeVariableId(2000001, false), "通常の整数値 （変数からの読込なし）");
  // Describing an ID must stay silent, even one that names no slot.
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(VariableLabelsTest, ShortLabelsSayWhenTheKindIsNotTheExpectedOne) {
  struct Case {
    std::int32_t id;
    std::int32_t expectation;
    std::string label;
    VariableLabelContext context = {};
  };
  // Numbers shown here are held within ±2000000000, so INT32_MAX prints as 2000000000. An ID of
  // the wrong kind gets an error naming the expected kind: slot 5 of 1600005 holds a string, so
  // expecting an integer fails. An expectation of 5 words its error as kLabelExpectsEither does.
  const std::vector<Case> cases{
      {5, kLabelExpectsEither, "5"},
      {INT32_MIN, kLabelExpectsInteger, "-2000000000"},
      {5, kLabelExpectsString, "[5]★エラー！文字変数ではありません！！"},
      {1000127, kLabelExpectsInteger, "Ev12のｾﾙﾌ7"},
      {1100003, kLabelExpectsInteger, "このEvのｾﾙﾌ変数3"},
      {1600004, kLabelExpectsInteger, "CSelf4"},
      {1600004, kLabelExpectsInteger, "CSelf4[Count]", NamedContext()},
      {1600004, kLabelExpectsInteger, "★エラー！マップEvでは「ｺﾓﾝｾﾙﾌ」は動作しません！！",
       NamedContext(true)},
      {1600005, kLabelExpectsString, "CSelf5"},
      {1600005, kLabelExpectsInteger, "[1600005]★エラー！整数変数ではありません！！"},
      {15000203, kLabelExpectsInteger, "ｺﾓﾝEv2ｾﾙﾌ3"},
      {15000203, kLabelExpectsInteger, "ｺﾓﾝEv2ｾﾙﾌ3[Name]", NamedContext()},
      {15000203, kLabelExpectsInteger, "ｺﾓﾝEv2ｾﾙﾌ3[Name]", NamedContext(true)},
      {2000001, kLabelExpectsInteger, "V1[Steps]"},
      {2100000, kLabelExpectsEither, "V1-0[]"},
      {2000001, kLabelExpectsString, "[2000001]★エラー！文字変数ではありません！！"},
      {3000000, kLabelExpectsString, "S0[PlayerName]"},
      {3000000, kLabelExpectsInteger, "[3000000]★エラー！整数変数ではありません！！"},
      {8000006, kLabelExpectsInteger, "乱数[0～6] "},
      {9000000, kLabelExpectsInteger, "Sys0:Spare"},
      {9100120, kLabelExpectsInteger, "Ev12のX座標(ﾏｯﾌﾟ)"},
      {9100124, kLabelExpectsInteger, "Ev12の高さ（ピクセル）"},
      {9100129, kLabelExpectsString, "Ev12のキャラチップ画像"},
      {9180009, kLabelExpectsString, "主人公のキャラチップ画像[文字列]"},
      {9180014, kLabelExpectsInteger, "仲間1の高さ(ピクセル)"},
      {9190003, kLabelExpectsInteger, "このEvのY座標(精密)"},
      {9900000, kLabelExpectsString, "SysS0[Unused]"},
      {1000000001, kLabelExpectsString, "ﾕｰｻﾞDB(0,0,1)[Slime Name(文字) ]"},
      {1300000100, kLabelExpectsInteger, "ｼｽﾃﾑDB(0,1,0)[Bat HP(変数) ]"},
      {1000000001, kLabelExpectsInteger, "[1000000001]★エラー！整数変数ではありません！！"},
      {1200000000, kLabelExpectsInteger, "[1200000000]★エラー！整数変数ではありません！！"},
      {1200000000, kLabelExpectsString, "[1200000000]★エラー！文字変数ではありません！！"},
      {1200000000, kLabelExpectsEither, "[1200000000]★エラー！該当する変数がありません"},
      {1100010, 5, "[1100010]★エラー！該当する変数がありません"},
      {INT32_MAX, kLabelExpectsEither, "[2000000000]★エラー！該当する変数がありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(DescribeVariableIdShort(c.id, c.expectation, c.context), c.label);
  }
}

TEST_F(VariableLabelsTest, LabelsFollowTheMessageLanguage) {
  // Only the database's name follows the language; the item's kind, "(変数)", stays as it was.
  g_Language = 1;
  EXPECT_EQ(DescribeVariableIdShort(1100000100, kLabelExpectsEither), "VariantDB(0,1,0)[Bat HP(変数) ]");
}

}  // namespace
