/*
 * Checks the map data structures in memory, without a map file: the defaults of new objects,
 * command insertion, layer resizing, event lookup and page conditions. The tests fill a map or a
 * part of it by hand, call the function under test and compare the outcome, with Columns turning a
 * layer into nested lists where whole layers are compared. Conditions are tested in two steps,
 * first the single comparison from a table, then the walk over a page's four conditions with
 * lambdas in place of the variable reads.
 */
#include "game/data/map/map_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/messages/message_lookup.h"

namespace {

// g_Language is global, so it is put to -1 after each test, whatever it held before.
class MapDataTest : public ::testing::Test {
 protected:
  void SetUp() override { g_Language = 1; }
  void TearDown() override { g_Language = -1; }
};

// A layer as its columns.
std::vector<std::vector<std::int32_t>> Columns(const MapLayer& layer) {
  // Indexed [x][y], so each inner list runs down the map; an expected value below reads column by
  // column.
  std::vector<std::vector<std::int32_t>> columns(static_cast<std::size_t>(layer.width));
  for (std::int32_t x = 0; x < layer.width; ++x) {
    for (std::int32_t y = 0; y < layer.height; ++y)
      columns[static_cast<std::size_t>(x)].push_back(layer.at(x, y));
  }
  return columns;
}

TEST_F(MapDataTest, ANewMapIsTwentyByFifteenWithoutChipsOrEvents) {
  const MapData map;
  EXPECT_EQ(map.header.name, "None");
  EXPECT_EQ(map.header.tileSet, 0);
  EXPECT_EQ(map.header.width, 20);
  EXPECT_EQ(map.header.height, 15);
  EXPECT_EQ(map.header.eventCount, 0);
  EXPECT_TRUE(map.events.empty());
  const std::vector<std::vector<std::int32_t>> empty(20, std::vector<std::int32_t>(15, kNoChip));
  for (const MapLayer& layer : map.layers) EXPECT_EQ(Columns(layer), empty);
  for (std::uint8_t byte : map.reserved) ASSERT_EQ(byte, 0);
}

TEST_F(MapDataTest, ANewPageHasCommandCountZeroButOneCommand) {
  const EventPage page;
  EXPECT_EQ(page.commandCount, 0);
  ASSERT_EQ(page.commands.size(), 1u);
  EXPECT_EQ(page.commands[0], EventCommand());
  EXPECT_EQ(page.commands[0].code(), 0);
  EXPECT_EQ(page.settingBytes, (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(page.graphic.graphicNumber, -1);
  EXPECT_FALSE(page.graphic.ShowsGraphic());
  // 0x20 has the low digit 0, so the condition is not in use, and the high digit 2, the equality
  // comparison.
  EXPECT_EQ(page.conditions.operators, (std::array<std::uint8_t, 4>{0x20, 0x20, 0x20, 0x20}));

  const MapEventData event(42);
  EXPECT_EQ(event.id, 42);
  EXPECT_EQ(event.pageCount, 1);
  EXPECT_EQ(event.pages.size(), 1u);
}

TEST_F(MapDataTest, InsertPageCommandClampsToTheCommandCount) {
  EventPage page;
  // Marks the existing command, so that its index after an insertion tells where the new one went.
  page.commands[0].args = {CmdEndOfList};
  InsertPageCommand(page, 5);  // count 0: inserted in front
  ASSERT_EQ(page.commands.size(), 2u);
  EXPECT_EQ(page.commands[1].code(), CmdEndOfList);

  page.commandCount = 100;  // more than the list holds
  InsertPageCommand(page, 100);
  EXPECT_EQ(page.commands.size(), 3u);
  // The marker still at index 1 shows that the new command went to the end, index 2, as the
  // position was cut to the list's size.
  EXPECT_EQ(page.commands[1].code(), CmdEndOfList);
  // InsertPageCommand leaves the count to its caller.
  EXPECT_EQ(page.commandCount, 100);
}

TEST_F(MapDataTest, ResetMapLayersKeepsOldCellsAndFillsNewOnes) {
  MapData map;
  for (std::int32_t layer = 0; layer < kMapLayerCount; ++layer) {
    for (std::int32_t x = 0; x < 20; ++x) {
      // Gives every cell a value of its own that names its place: layer 2, x 1, y 1 holds 20101. A
      // cell that moved during a resize would show.
      for (std::int32_t y = 0; y < 15; ++y) map.layers[layer].at(x, y) = layer * 10000 + x * 100 + y;
    }
  }
  map.header.width = 25;
  // The new size comes from the header, while the arguments give the old size, which bounds the
  // cells that are kept.
  ResetMapLayers(map, false, 20, 15);
  for (std::int32_t layer = 0; layer < kMapLayerCount; ++layer) {
    ASSERT_EQ(map.layers[layer].width, 25);
    ASSERT_EQ(map.layers[layer].height, 15);
    for (std::int32_t x = 0; x < 25; ++x) {
      for (std::int32_t y = 0; y < 15; ++y) {
        ASSERT_EQ(map.layers[layer].at(x, y), x < 20 ? layer * 10000 + x * 100 + y : kNoChip)
            << x << "," << y;
      }
    }
  }

  map.header.width = 3;
  map.header.height = 2;
  ResetMapLayers(map, false, 25, 15);
  EXPECT_EQ(Columns(map.layers[2]),
            (std::vector<std::vector<std::int32_t>>{{20000, 20001}, {20100, 20101}, {20200, 20201}}));

  // Cells beyond an old size smaller than the layers are reset too.
  ResetMapLayers(map, false, 2, 1);
  // With an old size of 2 by 1 only (0, 0) and (1, 0) count as old cells and keep 0 and 100,
  // although the layers already were 3 by 2.
  EXPECT_EQ(Columns(map.layers[0]),
            (std::vector<std::vector<std::int32_t>>{{0, kNoChip}, {100, kNoChip}, {kNoChip, kNoChip}}));

  // Here the old size covers the whole layer, so only the true can have cleared it.
  ResetMapLayers(map, true, 3, 2);
  EXPECT_EQ(map.layers[1], MapLayer(3, 2, kNoChip));
}

TEST_F(MapDataTest, ClearMapDataGivesBackANewMap) {
  MapData map;
  map.reserved[17] = 9;
  map.header.name = "x";
  map.header.width = 2;
  ResetMapLayers(map, false, 20, 15);
  map.events.emplace_back(3);
  ClearMapData(map);
  EXPECT_EQ(map, MapData());
}

TEST_F(MapDataTest, FindMapEventGivesTheFirstEventWithTheIdOrMinusOne) {
  MapData map;
  // The ids are out of order and 9 occurs twice, so a result is clearly an index into the list and
  // not an id: id 0 is found at index 3.
  for (std::int32_t id : {4, 9, 9, 0}) map.events.emplace_back(id);
  map.events[2].name = "second nine";
  EXPECT_EQ(FindMapEvent(map, 9), 1);
  EXPECT_EQ(FindMapEvent(map, 0), 3);
  EXPECT_EQ(FindMapEvent(map, 5), -1);
  EXPECT_EQ(FindMapEvent(MapData(), 0), -1);
}

TEST_F(MapDataTest, ConditionComparisons) {
  struct Case {
    std::uint8_t conditionOperator;
    std::int32_t left, right, stored;
    bool holds;
  };
  // The low digit 1 means in use and the high digit picks the comparison: 0 is >, 1 is >=, 2 is
  // ==, 3 is <=, 4 is < and 5 is !=. Only the rows of 6 turn on the stored value: 6 and 3 hold
  // with 2 but not with 3. The digits 7 and F do not hold even for equal values.
  const Case cases[] = {
      {0x01, 5, 4, 0, true},   {0x01, 4, 4, 0, false},  {0x11, 4, 4, 0, true},  {0x11, 3, 4, 0, false},
      {0x21, -7, -7, 0, true}, {0x21, 7, -7, 0, false}, {0x31, 4, 4, 0, true},  {0x31, 5, 4, 0, false},
      {0x41, 3, 4, 0, true},   {0x41, 4, 4, 0, false},  {0x51, 1, 2, 0, true},  {0x51, 2, 2, 0, false},
      {0x61, 6, 3, 2, true},   {0x61, 6, 3, 3, false},  {0x71, 1, 1, 1, false}, {0xF1, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    // The unary plus in the message makes the uint8_t print as a number instead of a character.
    EXPECT_EQ(ConditionComparisonHolds(c.conditionOperator, c.left, c.right, c.stored), c.holds)
        << std::hex << +c.conditionOperator << std::dec << " " << c.left << " " << c.right;
  }
}

TEST_F(MapDataTest, TheFirstConditionNotInUseEndsTheTest) {
  PageConditions conditions;
  conditions.operators = {0x20, 0x01, 0x01, 0x01};  // later ones would fail
  std::vector<std::int32_t> read;
  // Every variable reads as 0, and the ids are recorded to show which conditions were looked at,
  // and in what order.
  const auto readLeft = [&](std::int32_t id) {
    read.push_back(id);
    return 0;
  };
  const auto readRight = [](std::int32_t value) { return value; };
  conditions.variableIds = {2000000, 2000001, 2000002, 2000003};
  conditions.values = {1, 1, 1, 1};
  EXPECT_TRUE(PageConditionsHold(conditions, readLeft, readRight));
  EXPECT_TRUE(read.empty());

  // Two in use and holding, then one not in use although it would fail.
  conditions.operators = {0x21, 0x11, 0x00, 0x01};
  // 0 == 0 and 0 >= -5 hold, then the operator 0x00 ends the test. The last condition, 0 > 99,
  // would fail but is not reached.
  conditions.values = {0, -5, 99, 99};
  EXPECT_TRUE(PageConditionsHold(conditions, readLeft, readRight));
  EXPECT_EQ(read, (std::vector<std::int32_t>{2000000, 2000001}));

  conditions.operators = {0x21, 0x41, 0x00, 0x00};  // 0 < -5 fails
  EXPECT_FALSE(PageConditionsHold(conditions, readLeft, readRight));
  // All four are in use and hold, so the walk ends at the last condition without meeting an unused
  // one.
  conditions.operators = {0x21, 0x21, 0x21, 0x21};
  conditions.values = {0, 0, 0, 0};
  EXPECT_TRUE(PageConditionsHold(conditions, readLeft, readRight));
}

}  // namespace
