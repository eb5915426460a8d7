// The tile commands run by the interpreter on a current map of 8 x 6 tiles:
// chips written over rectangles with the auto-tile joins around them worked
// out by hand from the corner table, the argument forms (constants in the
// editor's old chip numbering, variables in the current one), values out of
// the map or the tile set, setting words and tile-set changes, and the
// changes kept through a save and a load.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/map/map_data.h"
#include "game/data/variables/save_version.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/save/map_state_save.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/scene/map/map_world.h"

namespace {

using interpreter_test::Command;
using interpreter_test::ListOf;
using interpreter_test::RunFrame;

// Puts single event commands through an interpreter and compares the current map with one built by
// hand, so a stray change fails as surely as a missing one. The fixture fills the global map and
// variables; Run then replaces the one-command list, restarts the interpreter on it and steps one
// frame. Results are read back from the same globals: layers, passability words, the reload and
// stale flags, and the reports gathered by the map world's recorder. Cases in a table share one
// fixture, so the loops set the state they depend on again before running the command.
constexpr std::int32_t kWidth = 8;
constexpr std::int32_t kHeight = 6;
// 16 auto-tiles and 24 base tiles.
constexpr std::int32_t kTiles = 40;
// Every cell of layer 1 holds this base tile.
constexpr std::int32_t kGround = 3;
// An argument from this range stands for the value a variable holds, 2000003 for variable 3, while
// a small number is taken as written. The tables use both forms in the same argument positions.
constexpr std::int32_t kV0 = 2000000;
constexpr std::int32_t kV1 = 2000001;
constexpr std::int32_t kV2 = 2000002;
constexpr std::int32_t kV3 = 2000003;
constexpr std::int32_t kV4 = 2000004;
// Chips as written in commands (the old numbering): auto-tiles 0-7 as they
// are, base tile b as 8 + b.
constexpr std::int32_t kEmptyAutoTile = 0;
// A written auto-tile n is stored as kind n + 1: 1 gives 200000 plus the corner digits, 2 gives
// 300000 plus them. Number 0 therefore still writes a real cell value, of kind 1.
constexpr std::int32_t kWater = 1;  // auto-tile kind 2 in the cells
constexpr std::int32_t kSand = 2;   // kind 3
// The current numbering has 16 auto-tiles ahead of the base tiles, the old one 8, so the same base
// tile is 8 higher there. OldBase(1) is 9 and means tile 17 of the tile set; the cell itself holds
// just 1.
constexpr std::int32_t OldBase(std::int32_t b) { return 8 + b; }

// A base tile's value is its plain number. An auto-tile's is kind * 100000 plus four corner digits
// in the order top left, top right, bottom left, bottom right. A digit is 0 with no join, 1 joined
// vertically, 2 horizontally, 3 both ways but not diagonally, 4 all round. So 200214 is water
// joined to the right, below and diagonally between them.
struct Cell {
  std::int32_t x;
  std::int32_t y;
  std::int32_t value;
};

// The command counts layers from 1, while LayersWith and the layers array count from 0: a command
// for layer 2 is checked in layers[1].
EventCommand Overwrite(std::int32_t layer, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t chip) {
  return Command(CmdChipOverwrite, {layer, x, y, w, h, chip});
}

// Member order matters here: the two worlds are built before the constructor body writes to the
// globals, and the list is declared ahead of the interpreter that is given its address, so it is
// destroyed after it.
class TileCommandsTest : public ::testing::Test {
 protected:
  TileCommandsTest() {
    map.UseMap(kWidth, kHeight);
    g_CurrentMap.passability.resize(kTiles);
    // Every tile gets a different word, 0x1000 to 0x1027, so a setting written to the wrong tile
    // or copied from a neighbour shows up in the comparison.
    for (std::int32_t t = 0; t < kTiles; ++t)
      g_CurrentMap.passability[static_cast<std::size_t>(t)] = 0x1000 + t;
    // The second copy is what the tile set itself says. Commands change the first one, and the
    // tests use this one both to reset it and to build the expected words.
    g_CurrentMap.basePassability = g_CurrentMap.passability;
    for (std::int32_t x = 0; x < kWidth; ++x) {
      for (std::int32_t y = 0; y < kHeight; ++y) map.SetChip(0, x, y, kGround);
    }
    for (std::int32_t v : {kV0, kV1, kV2, kV3, kV4}) g_VariableStore.SetVar(v, 0);
  }
  // The flag is a global that these commands raise, so it is lowered here to keep it from reaching
  // the next test.
  ~TileCommandsTest() override { g_TileSkipTableStale = 0; }

  // The list is a member and not a local because the interpreter is started with its address. Both
  // ids are -1, so the command runs for no map event and no common event.
  void Run(EventCommand command) {
    list = ListOf({std::move(command)});
    interpreter.StartInterpreter(&list, -1, -1);
    RunFrame({&interpreter});
  }

  // The layers as they were set up, with `cells` written into `layer`.
  static std::array<MapLayer, kMapLayerCount> LayersWith(std::size_t layer, const std::vector<Cell>& cells) {
    // Only the first layer is filled with ground; the other two keep the default fill of MapLayer.
    // Comparing a whole array built here also proves that unlisted cells were left alone.
    std::array<MapLayer, kMapLayerCount> layers{MapLayer(kWidth, kHeight, kGround), MapLayer(kWidth, kHeight),
                                                MapLayer(kWidth, kHeight)};
    for (const Cell& cell : cells) layers[layer].at(cell.x, cell.y) = cell.value;
    return layers;
  }

  const std::vector<std::string>& reports() const { return map.recorder.reports(); }

  game_test_support::VariableWorld variables;
  map_test::MapWorld map;
  CommandList list;
  EventInterpreter interpreter;
};

// The three-by-three water block of the first case, joined as it should be.
const std::vector<Cell> kWaterBlock{
    {2, 2, 200214}, {3, 2, 202244}, {4, 2, 202041}, {2, 3, 201414}, {3, 3, 204444},
    {4, 3, 204141}, {2, 4, 201402}, {3, 4, 204422}, {4, 4, 204120},
};

// Each case replaces all layers, runs one command and compares all layers, so the order of the
// cases does not matter. The expected digits follow from the neighbours: a place outside the map
// counts as joined, which makes a lone tile at (0, 0) 204120, with its top left corner full and
// its bottom right one open.
TEST_F(TileCommandsTest, OverwrittenChipsJoinTheirNeighbours) {
  struct Case {
    const char* name;
    std::vector<Cell> before;  // in layer 2
    EventCommand command;
    std::vector<Cell> after;  // every chip of layer 2 afterwards
  };
  // Index 4 is the centre, (3, 3). Without it the other eight cells still carry the digits of a
  // full block, such as 202244 above the gap. Had the empty rectangle rejoined its surroundings,
  // that cell would turn into 202222, so the case catches rejoining as well as writing.
  std::vector<Cell> breached = kWaterBlock;
  breached.erase(breached.begin() + 4);
  // Writing a cell also works out the joins of the cells touching it, but goes no further. In the
  // ring case (5, 3) changes from 204444 to 202222, while (6, 3) keeps 204444 although its own
  // neighbours would give other digits. Rectangles running over the right or bottom edge are cut:
  // 50 by 50 from (6, 4) covers four cells.
  const Case cases[] = {
      {"ABlockInTheOpen", {}, Overwrite(2, 2, 2, 3, 3, kWater), kWaterBlock},
      {"TheLeftEdgeJoinsTheOutside", {}, Overwrite(2, 0, 2, 1, 1, kWater), {{0, 2, 202020}}},
      {"TheTopLeftCornerJoinsTwoOutsides", {}, Overwrite(2, 0, 0, 1, 1, kWater), {{0, 0, 204120}}},
      {"TheBottomRightCornerJoinsTwoOutsides", {}, Overwrite(2, 7, 5, 1, 1, kWater), {{7, 5, 200214}}},
      {"TheRingAroundRejoinsAndNothingFurther",
       {{5, 3, 204444}, {6, 3, 204444}},
       Overwrite(2, 4, 3, 1, 1, kWater),
       {{4, 3, 200202}, {5, 3, 202222}, {6, 3, 204444}}},
      {"ABaseTileBreaksTheJoinsAroundIt",
       kWaterBlock,
       Overwrite(2, 3, 3, 1, 1, OldBase(5)),
       {{2, 2, 200213},
        {3, 2, 202222},
        {4, 2, 202031},
        {2, 3, 201111},
        {3, 3, 5},
        {4, 3, 201111},
        {2, 4, 201302},
        {3, 4, 202222},
        {4, 4, 203120}}},
      {"KindsDoNotJoin",
       {{5, 3, 304444}},
       Overwrite(2, 4, 3, 1, 1, kWater),
       {{4, 3, 200000}, {5, 3, 300000}}},
      {"TheEmptyAutoTileHasNoJoins",
       {{5, 3, 204444}},
       Overwrite(2, 4, 3, 1, 1, kEmptyAutoTile),
       {{4, 3, 104444}, {5, 3, 200000}}},
      {"ALoneSandTile", {}, Overwrite(2, 3, 3, 1, 1, kSand), {{3, 3, 300000}}},
      {"BaseTilesRectangleStopsAtTheMapsEdges",
       {},
       Overwrite(2, 6, 4, 50, 50, OldBase(2)),
       {{6, 4, 2}, {7, 4, 2}, {6, 5, 2}, {7, 5, 2}}},
      {"AutoTileRectangleStopsAtTheMapsEdges",
       {},
       Overwrite(2, 6, 4, 100, 100, kWater),
       {{6, 4, 200214}, {7, 4, 202244}, {6, 5, 201414}, {7, 5, 204444}}},
      {"AnEmptyRectangleWritesNothing", breached, Overwrite(2, 3, 3, 0, 2, kWater), breached},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CurrentMap.mapData.layers = LayersWith(1, c.before);
    Run(c.command);
    EXPECT_EQ(g_CurrentMap.mapData.layers, LayersWith(1, c.after));
    EXPECT_TRUE(reports().empty());
  }
}

// The same number means different tiles by its source. Written, 9 is in the old numbering and
// gives base tile 1; held by a variable, 9 is auto-tile 9, stored as kind 10 with the corner
// digits 4120.
TEST_F(TileCommandsTest, ChipOverwriteArgumentForms) {
  struct Case {
    const char* name;
    EventCommand command;
    std::vector<std::int32_t> values;  // V0 to V4
    std::size_t layer;
    std::vector<Cell> after;
  };
  const Case cases[] = {
      {"FirstLayer", Overwrite(1, 1, 1, 1, 1, OldBase(6)), {}, 0, {{1, 1, 6}}},
      {"ThirdLayer", Overwrite(3, 1, 1, 1, 1, OldBase(6)), {}, 2, {{1, 1, 6}}},
      {"EveryPlaceFromVariables",
       Overwrite(kV0, kV1, kV2, kV3, kV4, OldBase(4)),
       {3, 5, 1, 2, 1},
       2,
       {{5, 1, 4}, {6, 1, 4}}},
      // A variable holds the chip in the current numbering: 16 and up are
      // base tiles, below 16 auto-tiles.
      {"BaseTileFromAVariable", Overwrite(2, 0, 0, 1, 1, kV0), {20}, 1, {{0, 0, 4}}},
      {"AutoTileFromAVariable", Overwrite(2, 0, 0, 1, 1, kV0), {9}, 1, {{0, 0, 1004120}}},
      {"TheSameNumberWrittenIsAnOldNumber", Overwrite(2, 0, 0, 1, 1, 9), {}, 1, {{0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CurrentMap.mapData.layers = LayersWith(1, {});
    const std::int32_t ids[] = {kV0, kV1, kV2, kV3, kV4};
    // The values go to the variables in order, so {3, 5, 1, 2, 1} reads as layer 3, x 5, y 1,
    // width 2, height 1. Cases without values use constants only, so what earlier cases left in
    // the variables has no effect.
    for (std::size_t i = 0; i < c.values.size(); ++i) g_VariableStore.SetVar(ids[i], c.values[i]);
    Run(c.command);
    std::array<MapLayer, kMapLayerCount> expected = LayersWith(1, {});
    for (const Cell& cell : c.after) expected[c.layer].at(cell.x, cell.y) = cell.value;
    EXPECT_EQ(g_CurrentMap.mapData.layers, expected);
    EXPECT_TRUE(reports().empty());
  }
}

// Layers, places and chips that name nothing of the map or its tile set are
// reported, and no cell changes.
TEST_F(TileCommandsTest, ChipOverwriteOutOfRangeIsReportedAndChangesNothing) {
  // The start of the rectangle must lie on the map: x -1 with width 3 is refused whole, although
  // it would reach columns 0 and 1. This differs from the far edges, where the rectangle is cut.
  struct Case {
    const char* name;
    EventCommand command;
    std::int32_t v0;
  };
  // The limits are tried at the first bad value: OldBase(24) and a variable holding 40 both name
  // tile 40 of a set that ends at 39. The smallest 32-bit layer number matters because subtracting
  // 1 from it to get an index would overflow.
  const Case cases[] = {
      {"LayerZero", Overwrite(0, 1, 1, 1, 1, kWater), 0},
      {"LayerFour", Overwrite(4, 1, 1, 1, 1, kWater), 0},
      {"NegativeX", Overwrite(2, -1, 1, 3, 1, kWater), 0},
      {"XAtTheWidth", Overwrite(2, kWidth, 1, 1, 1, kWater), 0},
      {"NegativeY", Overwrite(2, 1, -1, 1, 3, kWater), 0},
      {"YAtTheHeight", Overwrite(2, 1, kHeight, 1, 1, kWater), 0},
      {"ChipBeyondTheTileSet", Overwrite(2, 1, 1, 1, 1, OldBase(kTiles - 16)), 0},
      {"LayerFromAVariable", Overwrite(kV0, 1, 1, 1, 1, kWater), 5},
      {"HugeLayerFromAVariable", Overwrite(kV0, 1, 1, 1, 1, kWater), -2147483647 - 1},
      {"XFromAVariable", Overwrite(2, kV0, 1, 1, 1, kWater), 100},
      {"YFromAVariable", Overwrite(2, 1, kV0, 1, 1, kWater), -7},
      {"NegativeChipFromAVariable", Overwrite(2, 1, 1, 1, 1, kV0), -1},
      {"ChipFromAVariableBeyondTheTileSet", Overwrite(2, 1, 1, 1, 1, kV0), kTiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map.recorder.ClearReports();
    // The lone water tile has joins that do not fit its surroundings. If a refused command still
    // rejoined the area, the tile would become 200000 and the comparison would fail.
    g_CurrentMap.mapData.layers = LayersWith(1, {{1, 1, 204444}});
    g_VariableStore.SetVar(kV0, c.v0);
    Run(c.command);
    EXPECT_EQ(g_CurrentMap.mapData.layers, LayersWith(1, {{1, 1, 204444}}));
    ASSERT_EQ(reports().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(reports()[0].rfind("チップ書き換えエラー：", 0), 0u) << reports()[0];
  }
}

// A written chip that the old numbering does not have is reported by the
// conversion, and the command writes nothing (not the empty auto-tile the
// conversion falls back to).
TEST_F(TileCommandsTest, AWrittenChipTheOldNumberingLacksChangesNothing) {
  // The last number lies right beside -1000000, which the setting command takes as a request for
  // all tiles, so it also checks that only the exact number has that meaning.
  for (const std::int32_t written : {-1, -10, -19, -999999}) {
    SCOPED_TRACE(written);
    map.recorder.ClearReports();
    g_CurrentMap.mapData.layers = LayersWith(1, {{1, 1, 204444}});
    // The rectangle covers the prepared tile at (1, 1), so writing any fallback chip would be seen
    // there.
    Run(Overwrite(2, 0, 0, 3, 3, written));
    Run(Command(CmdTileSetting, {written, 0x77}));
    EXPECT_EQ(g_CurrentMap.mapData.layers, LayersWith(1, {{1, 1, 204444}}));
    EXPECT_EQ(g_CurrentMap.passability, g_CurrentMap.basePassability);
    ASSERT_EQ(reports().size(), 2u);
    for (const std::string& report : reports())
      EXPECT_EQ(report.rfind("チップ番号変換に失敗しました", 0), 0u) << report;
  }
}

TEST_F(TileCommandsTest, TheExtendedLayoutHasTheDrawingsSkipTableRebuilt) {
  for (const std::int32_t layout : {0, 1}) {
    SCOPED_TRACE(layout);
    g_SystemState.tileSetValue = layout;
    g_TileSkipTableStale = 0;
    Run(Overwrite(1, 1, 1, 1, 1, kWater));
    // The flag is expected to equal the layout number: layout 0 leaves it at 0, layout 1 raises
    // it.
    EXPECT_EQ(g_TileSkipTableStale, layout);
  }
}

// A written chip is first converted to a tile index, then moved one further in the extended
// layout, and only then checked against the end. OldBase(1) goes 9, 17, 18 there, and tile 39 from
// a variable becomes 40 and is refused.
TEST_F(TileCommandsTest, TileSettingWritesOneWord) {
  struct Case {
    const char* name;
    std::int32_t chip;
    std::int32_t v0;
    std::int32_t layout;
    std::int32_t tile;  // -1: reported, nothing changes
  };
  const Case cases[] = {
      {"BaseTileWritten", OldBase(1), 0, 0, 17},
      {"AutoTileWritten", kWater, 0, 0, 1},
      {"TileFromAVariable", kV0, 17, 0, 17},
      {"AutoTileFromAVariable", kV0, 9, 0, 9},
      {"TheExtendedLayoutIsOneFurther", OldBase(1), 0, 1, 18},
      {"LastTile", kV0, kTiles - 1, 0, kTiles - 1},
      {"BeyondTheTileSet", OldBase(kTiles - 16), 0, 0, -1},
      {"NegativeFromAVariable", kV0, -3, 0, -1},
      {"BeyondTheTileSetFromAVariable", kV0, kTiles, 0, -1},
      {"ShiftedPastTheEnd", kV0, kTiles - 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map.recorder.ClearReports();
    g_CurrentMap.passability = g_CurrentMap.basePassability;
    g_RunState.g_TileSetReloadRequest = 0;
    g_SystemState.tileSetValue = c.layout;
    g_VariableStore.SetVar(kV0, c.v0);
    Run(Command(CmdTileSetting, {c.chip, 0x77}));
    // The expected words start from the unchanged copy with one replaced, so a second changed word
    // would fail the case.
    std::vector<std::int32_t> expected = g_CurrentMap.basePassability;
    if (c.tile >= 0) expected[static_cast<std::size_t>(c.tile)] = 0x77;
    EXPECT_EQ(g_CurrentMap.passability, expected);
    if (c.tile >= 0) {
      EXPECT_TRUE(reports().empty());
      EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 1) << "the drawing takes the tile's priority again";
    } else {
      ASSERT_EQ(reports().size(), 1u);
      EXPECT_EQ(reports()[0].rfind("タイル設定エラー：", 0), 0u) << reports()[0];
    }
  }
}

TEST_F(TileCommandsTest, TileSettingsGoBackToTheTileSetsAllAtOnce) {
  // These are tiles 16, 23 and 1. The check after the loop makes sure there is something to undo;
  // otherwise the final comparison would hold without the command doing anything.
  for (const std::int32_t tile : {OldBase(0), OldBase(7), kWater}) Run(Command(CmdTileSetting, {tile, 0}));
  ASSERT_NE(g_CurrentMap.passability, g_CurrentMap.basePassability);
  // The chip -1000000 addresses the whole table, and the word 5 given with it is not written
  // anywhere.
  Run(Command(CmdTileSetting, {-1000000, 5}));
  EXPECT_EQ(g_CurrentMap.passability, g_CurrentMap.basePassability);
  EXPECT_TRUE(reports().empty());
}

class TileSetChangeTest : public TileCommandsTest {
 protected:
  TileSetChangeTest() {
    g_CurrentMap.tileSets.clear();
    // The sets differ in names, tags, words and even length (40, 41 and 42 tiles), so a table left
    // over from another set, or one not resized, cannot compare equal.
    for (std::int32_t n = 0; n < 3; ++n) {
      TileSet set;
      set.name = "Set" + std::to_string(n);
      for (std::size_t i = 0; i < kTileSetImageCount; ++i)
        set.imageNames[i] = "MapChip/set" + std::to_string(n) + "_" + std::to_string(i) + ".png";
      set.tileTags.assign(static_cast<std::size_t>(kTiles + n), static_cast<std::uint8_t>(n + 1));
      set.tileSettings.assign(static_cast<std::size_t>(kTiles + n), 0x100 * (n + 1));
      g_CurrentMap.tileSets.push_back(set);
    }
  }
};

TEST_F(TileSetChangeTest, TheMapTakesTheNamedTileSetWhole) {
  struct Case {
    const char* name;
    std::int32_t argument;
    std::int32_t v0;
    std::int32_t layout;
    std::int32_t set;
  };
  const Case cases[] = {
      {"Written", 2, 0, 0, 2},
      {"FromAVariable", kV0, 1, 0, 1},
      {"First", 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemState.tileSetValue = c.layout;
    g_TileSkipTableStale = 0;
    g_RunState.g_TileSetReloadRequest = 0;
    g_VariableStore.SetVar(kV0, c.v0);
    Run(Command(CmdChangeTileSet, {c.argument}));
    const TileSet& set = g_CurrentMap.tileSets[static_cast<std::size_t>(c.set)];
    EXPECT_EQ(g_CurrentMap.currentTileSet.name, set.name);
    EXPECT_EQ(g_CurrentMap.baseTileImageName, set.imageNames[0]);
    // Image 0 of a set is the base tile image and the rest are auto-tile images, hence the shift
    // by one between the two arrays.
    for (std::size_t i = 1; i < kTileSetImageCount; ++i)
      EXPECT_EQ(g_CurrentMap.autoTileImageNames[i - 1], set.imageNames[i]) << "image " << i;
    EXPECT_EQ(g_CurrentMap.passability, set.tileSettings);
    // The reference copy has to change along with the live words; otherwise a later request to
    // restore all settings would bring back those of the previous tile set.
    EXPECT_EQ(g_CurrentMap.basePassability, set.tileSettings);
    EXPECT_EQ(g_CurrentMap.tileTags, set.tileTags);
    EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 1);
    EXPECT_EQ(g_TileSkipTableStale, c.layout);
    EXPECT_TRUE(reports().empty());
  }
}

TEST_F(TileSetChangeTest, ATileSetTheGameDoesNotHaveIsReported) {
  for (const auto& [argument, v0] :
       {std::pair{3, 0}, std::pair{-1, 0}, std::pair{kV0, 3}, std::pair{kV0, -5}}) {
    SCOPED_TRACE(argument);
    map.recorder.ClearReports();
    g_VariableStore.SetVar(kV0, v0);
    // A full copy is taken before the command, since a refused change must leave the name, words,
    // tags and image as they were.
    const CurrentMap before = g_CurrentMap;
    Run(Command(CmdChangeTileSet, {argument}));
    EXPECT_EQ(g_CurrentMap.currentTileSet.name, before.currentTileSet.name);
    EXPECT_EQ(g_CurrentMap.passability, before.passability);
    EXPECT_EQ(g_CurrentMap.tileTags, before.tileTags);
    EXPECT_EQ(g_CurrentMap.baseTileImageName, before.baseTileImageName);
    EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].rfind("タイルセット変更エラー：", 0), 0u) << reports()[0];
  }
}

// The changes live in the current map: a save keeps them, and loading it
// lays them over the map as its file has it.
TEST_F(TileSetChangeTest, ChangedTilesSurviveASaveAndALoad) {
  const std::int32_t versionBefore = g_SaveVersion;
  g_SaveVersion = kSaveFormatVersion;
  map.AddMapEntry(1, map_test::EntryFor("MapData/Tiles.mps"));
  map.WriteMap("MapData/Tiles.mps", map_test::FilledMap(kWidth, kHeight, kGround, 0));
  LoadMap(1);
  ASSERT_EQ(g_CurrentMap.mapId, 1);
  // The tile set comes first because changing it replaces the whole passability table; a single
  // setting made earlier would be lost.
  Run(Command(CmdChangeTileSet, {2}));
  Run(Overwrite(2, 2, 2, 3, 3, kWater));
  Run(Overwrite(1, 0, 0, 2, 1, OldBase(9)));
  // OldBase(4) is 12 in the old numbering and tile 20 in the current one, the index checked after
  // loading.
  Run(Command(CmdTileSetting, {OldBase(4), 0x55}));
  const CurrentMap changed = g_CurrentMap;

  DataWriter save;
  WriteMapToSave(g_CurrentMap, true, save);
  // Loading the map again puts the file's tiles back, so whatever matches afterwards must have
  // come from the saved bytes.
  LoadMap(1);
  ASSERT_NE(g_CurrentMap.mapData.layers, changed.mapData.layers) << "the map file has the old tiles";
  DataBuffer saved;
  saved.Assign(save.bytes());
  ASSERT_TRUE(ReadMapFromSave(g_CurrentMap, true, saved));
  EXPECT_EQ(g_CurrentMap.mapData.layers, changed.mapData.layers);
  // Comparing with the snapshot alone would accept commands that had done nothing right, so the
  // layers are also built by hand: the water block in the second layer and base tile 9 at the
  // first two cells of the first.
  std::array<MapLayer, kMapLayerCount> expected = LayersWith(1, kWaterBlock);
  expected[0].at(0, 0) = 9;
  expected[0].at(1, 0) = 9;
  EXPECT_EQ(g_CurrentMap.mapData.layers, expected);
  EXPECT_EQ(g_CurrentMap.passability, changed.passability);
  EXPECT_EQ(g_CurrentMap.passability[20], 0x55);
  EXPECT_EQ(g_CurrentMap.baseTileImageName, "MapChip/set2_0.png");
  EXPECT_TRUE(reports().empty());
  g_SaveVersion = versionBefore;
}

}  // namespace
