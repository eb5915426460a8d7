// The test-play list views' texts and places: the variable list's entries
// and columns, its page bar, the picture list's lines, footer and page
// indicator, each against values worked out by hand from the rules.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/message_lookup.h"
#include "game/app/lists/picture_list_facts.h"
#include "game/app/lists/test_play_list_layout.h"
#include "game/app/lists/test_play_list_text.h"

namespace {

// A system database whose types hold these data names.
Database NamedTypes(const std::map<int, std::vector<std::string>>& names) {
  // The indexes tests may name run from 0 to 23, and a type beyond that would be written out of
  // bounds. Types left out of the map keep no data and no names, which is how a test leaves a
  // section of the list without entries.
  Database database(DatabaseKind::System);
  database.types.resize(24);
  database.typeInfos.resize(24);
  for (auto& type : database.types) type.data.clear();
  for (const auto& [type, dataNames] : names) {
    // Data and names get the same count, so each data of a named type has a name to show.
    database.types[type].data.resize(dataNames.size());
    database.typeInfos[type].dataNames = dataNames;
  }
  return database;
}

// Fixes the language to 0 for the test, since the expected texts are the Japanese ones, and puts
// the earlier value back for the tests that run later in the process.
class TestPlayListTest : public ::testing::Test {
 protected:
  TestPlayListTest() { g_Language = 0; }
  ~TestPlayListTest() override { g_Language = savedLanguage_; }

 private:
  // The member initializer runs before the constructor's body, so it still reads the language from
  // before the change to 0.
  std::int32_t savedLanguage_ = g_Language;
};

TEST_F(TestPlayListTest, TheVariableListHasItsFourSectionsWithNamesAndValues) {
  VariableStore store;
  // Set 0 takes its names from type 14 and set 2 from type 16, so the type is 14 plus the set's
  // number. The string variables take theirs from type 4.
  store.intVarSets[0] = {5, -3};
  store.intVarSets[2] = {123456};
  store.stringVars = {"abc"};
  const Database names = NamedTypes({{14, {"HP", "MP"}}, {16, {"spare"}}, {4, {"name"}}});
  const std::vector<VariableListSection> sections = VariableListSections(store, names);
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].heading, "■通常変数-----");
  // Numbers are padded on the left to five places, so 5 gets four spaces and -3 gets three. 123456
  // has six digits and is shown whole, not cut. Set 1 is empty and adds no entry between V0 and
  // V2.
  EXPECT_EQ(sections[0].entries,
            (std::vector<std::string>{"■V0-00:    5(HP)", "■V0-01:   -3(MP)", "■V2-00:123456(spare)"}));
  EXPECT_EQ(sections[1].heading, "■文字列変数---");
  EXPECT_EQ(sections[1].entries, (std::vector<std::string>{"●S00:abc(name)"}));
  // The system database lacks the name lists of types 5 and 6.
  EXPECT_EQ(sections[2].heading, "■ｼｽﾃﾑ変数-----");
  EXPECT_TRUE(sections[2].entries.empty());
  EXPECT_EQ(sections[3].heading, "■ｼｽﾃﾑ文字列(読み取り専用)---");
  EXPECT_TRUE(sections[3].entries.empty());
}

TEST_F(TestPlayListTest, AStringVariableShowsItsFirst32BytesEvenInsideADoubleByteCharacter) {
  VariableStore store;
  // The 31 letters put the first byte of 漢 at byte 32, so the cut at 32 falls between that
  // character's bytes.
  const std::string value = std::string(31, 'a') + "漢字";
  store.stringVars = {value};
  const Database names = NamedTypes({{4, {"s"}}});
  const std::string entry = VariableListSections(store, names)[1].entries.at(0);
  // value[31] is that lone first byte. The cut counts bytes and keeps it, and the closing name
  // follows straight after. A cut at whole characters would end after the letters and fail here.
  EXPECT_EQ(entry, "●S00:" + std::string(31, 'a') + value[31] + "(s)");
  EXPECT_EQ(FirstBytes("short", 32), "short");
}

TEST_F(TestPlayListTest, TheVariableListFillsColumnsOf220PixelsAndPagesAt660) {
  VariableListSection normal{"H1", {}};
  for (int i = 0; i < 140; ++i) normal.entries.push_back("e" + std::to_string(i));
  const VariableListSection strings{"H2", {"s0"}};
  // The screen is 480 high, a line takes 10 pixels and nothing is scrolled.
  const VariableListLayout layout = LayoutVariableList("head", {normal, strings}, 480, 10, 0);
  // Headings and the header line are not counted: 140 entries and the one string make 141.
  EXPECT_EQ(layout.total, 141);
  ASSERT_EQ(layout.pages.size(), 2u);
  // Page 1: header and heading at y 0 and 10, entries from y 20 up to 450 (44),
  // then two columns from y 0 to 450 (46 each).
  const VariableListPage& first = layout.pages[0];
  EXPECT_EQ(first.firstEntry, 0);
  // lastEntry is one past the last entry shown: 44 + 46 + 46 = 136, so the page holds e0 to e135
  // and the next page starts at the same number.
  EXPECT_EQ(first.lastEntry, 136);
  EXPECT_EQ(first.texts[0], (PlacedListText{0, 0, "head", false}));
  EXPECT_EQ(first.texts[1], (PlacedListText{0, 10, "H1", true}));
  EXPECT_EQ(first.texts[2], (PlacedListText{0, 20, "e0", false}));
  // Two texts, header and heading, come before the entries, so entry n of this page stands at
  // index n + 2: e43 at 45, e44 at 46 and e90 at 92.
  EXPECT_EQ(first.texts[45], (PlacedListText{0, 450, "e43", false}));
  EXPECT_EQ(first.texts[46], (PlacedListText{220, 0, "e44", false}));
  EXPECT_EQ(first.texts[92], (PlacedListText{440, 0, "e90", false}));
  EXPECT_EQ(first.texts.back(), (PlacedListText{440, 450, "e135", false}));
  // Page 2 starts over at x 0 where the fourth column would have begun.
  const VariableListPage& second = layout.pages[1];
  EXPECT_EQ(second.firstEntry, 136);
  EXPECT_EQ(second.lastEntry, 141);
  EXPECT_EQ(second.texts[0], (PlacedListText{0, 0, "e136", false}));
  EXPECT_EQ(second.texts[3], (PlacedListText{0, 30, "e139", false}));
  // The four entries left, e136 to e139, fill y 0 to 30. The next section's heading follows
  // directly in the same column, and the header line is not repeated on this page.
  EXPECT_EQ(second.texts[4], (PlacedListText{0, 40, "H2", true}));
  EXPECT_EQ(second.texts[5], (PlacedListText{0, 50, "s0", false}));
  // The value belongs to the last page, which has a single column, and not to the widest page,
  // whose last column is at 440.
  EXPECT_EQ(layout.lastColumnX, 0);
}

TEST_F(TestPlayListTest, AHeadingNearTheBottomStartsTheNextColumnAndTheScrollMovesEverything) {
  const VariableListSection a{"A", {"a0", "a1", "a2", "a3"}};
  const VariableListSection b{"B", {"b0"}};
  // Screen 60 high: entries until y 32, headings until y 52.
  const VariableListLayout layout = LayoutVariableList("head", {a, b}, 60, 10, 30);
  ASSERT_EQ(layout.pages.size(), 1u);
  const std::vector<PlacedListText> expected = {
      {-30, 0, "head", false}, {-30, 10, "A", true}, {-30, 20, "a0", false}, {-30, 30, "a1", false},
      {190, 0, "a2", false},   {190, 10, "a3", false}, {190, 20, "B", true}, {190, 30, "b0", false}};
  EXPECT_EQ(layout.pages[0].texts, expected);
  // The column's place is given without the scroll: 220, although its texts stand at 190.
  EXPECT_EQ(layout.lastColumnX, 220);
}

TEST_F(TestPlayListTest, ThePageBarSpansTheEntriesShownAndOnlyItsTrackWithoutEntries) {
  const ListScrollBar bar = VariableListScrollBar(136, 141, 282, 640, 480);
  EXPECT_EQ(bar.track, (ListBox{5, 470, 635, 480}));
  ASSERT_TRUE(bar.thumb.has_value());
  // The track is 630 wide. Multiplying before dividing matters with whole numbers: 630 * 136 / 282
  // is 303 and 630 * 141 / 282 is 315, so the thumb runs from 308 to 320. Dividing first would
  // give 0 for both ends.
  EXPECT_EQ(*bar.thumb, (ListBox{5 + 630 * 136 / 282, 470, 5 + 630 * 141 / 282, 480}));
  EXPECT_FALSE(VariableListScrollBar(0, 0, 0, 640, 480).thumb.has_value());
}

TEST_F(TestPlayListTest, ThePictureIndicatorStandsAtTheRightEdgeOfNarrowAndWideScreensOnly) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::optional<ListScrollBar> expected;
  };
  // The track is 16 wide, from 20 to 4 pixels off the right edge, with 5 pixels free above and
  // below. For height 480 it is 470 long, so 4/10 and 7/10 of it put the thumb at 5 + 188 = 193 to
  // 5 + 329 = 334.
  const Case cases[] = {
      {"640", 640, 480, ListScrollBar{{620, 5, 636, 475}, ListBox{620, 5 + 4 * 470 / 10, 636, 5 + 7 * 470 / 10}}},
      {"720", 720, 480, std::nullopt},
      {"800", 800, 600, ListScrollBar{{780, 5, 796, 595}, ListBox{780, 5 + 4 * 590 / 10, 796, 5 + 7 * 590 / 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The thumb ends at 7 of 10 and starts 3 earlier, at 4 of 10.
    const std::optional<ListScrollBar> bar = PictureListIndicator(7, 3, 10, c.width, c.height);
    // This has to stop the test on a mismatch, because the checks below read c.expected whenever a
    // bar came back.
    ASSERT_EQ(bar.has_value(), c.expected.has_value());
    if (!bar) continue;
    EXPECT_EQ(bar->track, c.expected->track);
    EXPECT_EQ(bar->thumb, c.expected->thumb);
  }
}

TEST_F(TestPlayListTest, TheEmptyPictureListShowsZeroOfZeroAndAThumbOfNoHeight) {
  EXPECT_EQ(PictureListFooter(0, 0), "■■■■  0 / 0 ■■■■");
  // A total of 0 must not be divided by. The track is still there on this width, and both ends of
  // the thumb stay at the track's top, y 5.
  const std::optional<ListScrollBar> bar = PictureListIndicator(0, 0, 0, 640, 480);
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->thumb, (ListBox{620, 5, 636, 5}));
}

TEST_F(TestPlayListTest, APictureShowsItsPlaceSourceMotionAndEvents) {
  PictureListFacts facts;
  facts.number = 3;
  facts.x = 100;
  facts.y = -20;
  facts.anchor = 1;
  facts.width = 64;
  facts.height = 48;
  facts.name = "Picture/a.png";
  facts.opacity = 255;
  facts.angle = 90;
  facts.zoomX = 100;
  facts.zoomY = 50;
  // A motion already over may leave a negative count. The line shows it as 0 (残0).
  facts.framesLeft = -4;
  facts.delay = 2;
  // The four values are map, map event, common event and line, with -1 for what does not apply.
  // This one came from a map event and is shown as Map7 Ev12 with its line. The one below came
  // from common event 40 and shows neither map nor line.
  facts.shownBy = {7, 12, -1, 3};
  facts.movedBy = {-1, -1, 40, -1};
  const std::array<std::string, 3> lines = PictureListLines(facts);
  EXPECT_EQ(lines[0], "■ID: 3 / X:100 Y:-20 [中心] サイズ=X:64 Y:48 / ファイル:Picture/a.png");
  EXPECT_EQ(lines[1], "　不透明度:255 / 角度:90 / 拡大率 横100％ 縦50％ /動作フレーム:残0(ディレイ:2)");
  EXPECT_EQ(lines[2], "　最後に[表示]したEv 【 Map7 Ev12 3行 】 /  最後に[移動]したEv 【 コモン40】");
}

TEST_F(TestPlayListTest, SourcesAndAnchorsOfEveryKind) {
  struct Case {
    const char* name;
    PictureSource source;
    std::int32_t anchor;
    std::string text;
    std::string expected;
  };
  // Anchor 0 is the upper left and 4 the lower right. A number without a name, such as 9, leaves
  // the brackets empty. A string picture's text is cut to 50 bytes, here from 60.
  const Case cases[] = {
      {"Window", PictureSource::kWindow, 4, "Window.png", "■ID: 1 / X:0 Y:0 [右下] サイズ=X:0 Y:0 / ウィンドウ:Window.png"},
      {"UnknownAnchor", PictureSource::kFile, 9, "b.png", "■ID: 1 / X:0 Y:0 [] サイズ=X:0 Y:0 / ファイル:b.png"},
      {"LongString", PictureSource::kString, 0, std::string(60, 'x'),
       "■ID: 1 / X:0 Y:0 [左上] サイズ=X:0 Y:0 / 文字列:" + std::string(50, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureListFacts facts;
    facts.number = 1;
    facts.source = c.source;
    facts.anchor = c.anchor;
    facts.name = c.text;
    EXPECT_EQ(PictureListLines(facts)[0], c.expected);
  }
  PictureListFacts free;
  free.number = 2;
  free.freeTransform = true;
  // The corners go upper left, upper right, lower left, lower right, row by row and not around the
  // picture. For a free transform they take the place of position, anchor and size in the line.
  free.corners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
  free.name = "f.png";
  EXPECT_EQ(PictureListLines(free)[0], "■ID: 2 / 左上[1,2] 右上[3,4] 左下[5,6] 右下[7,8] / 自由変形:f.png");
}

TEST_F(TestPlayListTest, APictureRecordGivesItsValuesAsTheyStandNow) {
  PictureRecord record;
  record.number = 8;
  record.fileName = "SystemFile/Window.png";
  // A sized picture counts as a window and takes its size from these two values times the zoom.
  record.isSized = true;
  record.sizedWidth = 200;
  record.sizedHeight = 120;
  // Halfway through a zoom from 100 % to 150 % across and 50 % down.
  record.remainingFrames = 5;
  // With 5 of 10 frames left, each moving value stands midway between its previous and its final
  // one: x between 20 and 40 is 30, and opacity between 0 and 200 is 100.
  record.totalFrames = 10;
  record.zoomX = 150;
  record.zoomY = 50;
  record.targetX = 40;
  record.previousX = 20;
  record.targetY = 7;
  record.previousY = 7;
  record.opacity = 200;
  record.previousOpacity = 0;
  record.anchor = 3;
  record.shownByOrigin = {2, 5, -1, 11};
  const PictureListFacts facts = PictureListFactsOf(record);
  EXPECT_EQ(facts.number, 8);
  EXPECT_EQ(facts.source, PictureSource::kWindow);
  EXPECT_EQ(facts.name, "SystemFile/Window.png");
  EXPECT_EQ(facts.x, 30);
  EXPECT_EQ(facts.y, 7);
  EXPECT_EQ(facts.anchor, 3);
  // The window's size at the end of the motion; the zoom as it stands now.
  EXPECT_EQ(facts.width, 300);
  EXPECT_EQ(facts.height, 60);
  EXPECT_EQ(facts.zoomX, 125);
  EXPECT_EQ(facts.zoomY, 75);
  EXPECT_EQ(facts.opacity, 100);
  EXPECT_EQ(facts.framesLeft, 5);
  EXPECT_EQ(facts.shownBy.mapEvent, 5);
  EXPECT_EQ(facts.shownBy.line, 11);
  EXPECT_EQ(facts.movedBy.map, -1);

  PictureRecord text;
  // For a string picture the name comes from the text block, so the file name left in the record
  // must not show. The size is the cell's.
  text.isString = true;
  text.fileName = "old.png";
  text.textBlock.text = "Hi";
  text.cellWidth = 24;
  text.cellHeight = 16;
  const PictureListFacts textFacts = PictureListFactsOf(text);
  EXPECT_EQ(textFacts.source, PictureSource::kString);
  EXPECT_EQ(textFacts.name, "Hi");
  EXPECT_EQ(textFacts.width, 24);
  EXPECT_EQ(textFacts.height, 16);
}

TEST_F(TestPlayListTest, TheDelayIsThatOfTheFirstQueuedCommand) {
  struct Case {
    const char* name;
    std::deque<PictureDelayedCommand> queue;
    std::int32_t delay;
  };
  // The delay is the first word of the command at the front, so of 6 and 30 the 6 is given, with
  // no sum or maximum taken. An empty queue and a command of a single word both give 0.
  const Case cases[] = {
      {"NoneQueued", {}, 0},
      {"OneQueued", {{20, 2, 0}}, 20},
      {"TwoQueued", {{6, 3}, {30, 2}}, 6},
      {"AWordShort", {{9}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureRecord record;
    record.delayedCommands = c.queue;
    EXPECT_EQ(PictureListFactsOf(record).delay, c.delay);
  }
}

}  // namespace
