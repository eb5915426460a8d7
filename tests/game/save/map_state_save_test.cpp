// The current map in save data: the block against an encoder written from
// its field table, snapshots and live loads, the layouts of versions 110 and
// 99, the tile layers left out of a save, and damaged blocks.

#include "game/save/map_state_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/data/variables/save_version.h"
#include "game/save/character_state_save.h"
#include "game/save/game_state.h"
#include "game/save/save_data.h"
#include "game/save/save_file.h"
#include "game/scene/current_map.h"
#include "game/scene/frame/later_frame_parts.h"
#include "game/shell/state/run_state.h"
#include "tests/game/save/saved_character_bytes.h"
#include "tests/game/scene/map/map_world.h"
#include "tests/support/byte_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using map_test::EntryFor;
using map_test::FilledMap;
using save_test::AppendCharacter;
using save_test::SampleCharacter;
using test_support::ByteBuilder;

constexpr std::int32_t kSavedMap = 2;
constexpr const char* kSavedMapFile = "MapData/Saved.mps";
// Every cell of the map file's layer 0 holds this chip; the saves hold
// others.
constexpr std::int32_t kFileChip = 7;
// The map file's tile set, and the size of its lists.
constexpr std::int32_t kFileTileSet = 1;
constexpr std::int32_t kTileIndexes = 20;

std::int32_t TileSetPassability(std::int32_t tile) { return 0x00030100 + tile; }

class MapStateSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    versionBefore_ = g_SaveVersion;
    g_SaveVersion = kSaveFormatVersion;
    TileSet second = DefaultTileSet();
    second.imageNames[0] = "MapChip/base.png";
    for (std::size_t i = 1; i < kTileSetImageCount; ++i)
      second.imageNames[i] = "MapChip/auto" + std::to_string(i);
    second.tileSettings.resize(kTileIndexes);
    for (std::int32_t i = 0; i < kTileIndexes; ++i)
      second.tileSettings[static_cast<std::size_t>(i)] = TileSetPassability(i);
    second.tileTags.assign(kTileIndexes, 0);
    g_CurrentMap.tileSets = {DefaultTileSet(), second};
    WriteMapFile(2);
    world.AddMapEntry(kSavedMap, EntryFor(kSavedMapFile));
  }
  void TearDown() override { g_SaveVersion = versionBefore_; }

  // The saved map's file: 3 x 2 tiles, layer 0 all kFileChip, and `events`
  // events.
  void WriteMapFile(std::int32_t events) {
    MapData file = FilledMap(3, 2, kFileChip, kFileTileSet);
    for (std::int32_t id = 0; id < events; ++id) {
      MapEventData event(id);
      event.x = id % 3;
      file.events.push_back(event);
    }
    file.header.eventCount = events;
    world.WriteMap(kSavedMapFile, file);
  }

  map_test::MapWorld world;

 private:
  std::int16_t versionBefore_ = 0;
};

// A map as a game leaves it: 3 x 2 tiles whose chips all differ from the
// file's, two events with every saved field set, zoomed and scrolled.
CurrentMap SampleMap() {
  CurrentMap map;
  map.mapId = kSavedMap;
  map.scrollX = 96;
  map.scrollY = -32;
  map.mapData.header.width = 3;
  map.mapData.header.height = 2;
  ResetMapLayers(map.mapData, true, 0, 0);
  std::int32_t chip = 1;
  for (MapLayer& layer : map.mapData.layers) {
    for (std::int32_t& c : layer.chips) c = chip++;
  }
  map.baseTileImageName = "MapChip/saved.png";
  for (std::size_t i = 0; i < map.autoTileImageNames.size(); ++i)
    map.autoTileImageNames[i] = "MapChip/savedAuto" + std::to_string(i);
  map.passability = {5, 0x7FFFFFFF, -1, 0x12345678};
  for (std::int32_t seed : {31, 32}) {
    MapEvent event;
    static_cast<MapCharacter&>(event) = SampleCharacter(seed);
    map.mapEvents.push_back(event);
  }
  map.zoom = MapZoomState{1, 2, 3, 4, 150, 100, 60, 20, 5, 6, 125};
  return map;
}

// The block as its field table lays it out for `version`; `layers` false
// stands for the do-not-save-tiles switch.
Bytes ReferenceBlock(const CurrentMap& map, std::int16_t version, bool layers = true) {
  ByteBuilder b;
  b.I32(map.mapId).I32(map.scrollX).I32(map.scrollY);
  const MapHeader& header = map.mapData.header;
  if (version >= 105) {
    b.I32(header.width).I32(header.height);
    if (!layers) {
      b.I32(-1);
    } else {
      // Layer, then column, then row.
      for (const MapLayer& layer : map.mapData.layers) {
        for (std::int32_t x = 0; x < header.width; ++x) {
          for (std::int32_t y = 0; y < header.height; ++y) b.I32(layer.at(x, y));
        }
      }
    }
  }
  // int32 count with the zero, the text, the zero.
  const auto text = [&b](const std::string& t) {
    b.I32(static_cast<std::int32_t>(t.size() + 1)).Raw(t).U8(0);
  };
  text(map.baseTileImageName);
  for (std::size_t i = 0; i < (version >= 115 ? 15u : 7u); ++i) text(map.autoTileImageNames[i]);
  b.I32(static_cast<std::int32_t>(map.passability.size()));
  for (const std::int32_t entry : map.passability) {
    if (version >= 100) {
      b.I32(entry);
    } else {
      b.U8(static_cast<std::uint8_t>(entry));
    }
  }
  b.I32(static_cast<std::int32_t>(map.mapEvents.size()));
  for (const MapEvent& event : map.mapEvents) AppendCharacter(b, event, version);
  if (version >= 114) {
    const MapZoomState& z = map.zoom;
    b.I32(z.centreXTarget).I32(z.centreXStart).I32(z.centreYTarget).I32(z.centreYStart);
    b.I32(z.zoomTarget).I32(z.zoomStart).I32(z.totalFrames).I32(z.remainingFrames);
    b.I32(z.centreX).I32(z.centreY).I32(z.zoom);
  }
  b.I32(static_cast<std::int32_t>(map.extraValues.size()));
  for (const std::int32_t value : map.extraValues) b.I32(value);
  return b.bytes();
}

Bytes WrittenMap(const CurrentMap& map, bool layers = true) {
  DataWriter save;
  WriteMapToSave(map, layers, save);
  return save.bytes();
}

// Reads `bytes` as the save of version `version` into `map`, as a load
// does: the map reset first.
bool ReadMap(CurrentMap& map, bool live, const Bytes& bytes, DataBuffer& save) {
  ResetCurrentMap(map);
  save.Assign(bytes);
  return ReadMapFromSave(map, live, save);
}

TEST_F(MapStateSaveTest, TheBlockIsTheLayoutOfItsFieldTable) {
  CurrentMap map = SampleMap();
  map.extraValues = {-4, 9};
  EXPECT_EQ(WrittenMap(map), ReferenceBlock(map, kSaveFormatVersion));
  // The do-not-save-tiles switch: -1 in place of the layers.
  EXPECT_EQ(WrittenMap(map, false), ReferenceBlock(map, kSaveFormatVersion, false));
}

TEST_F(MapStateSaveTest, ASnapshotReadsTheBlockBackWithoutTouchingAFile) {
  const CurrentMap sample = SampleMap();
  const Bytes bytes = WrittenMap(sample);
  CurrentMap snapshot;
  DataBuffer save;
  ASSERT_TRUE(ReadMap(snapshot, false, bytes, save));
  EXPECT_EQ(save.remaining(), 0);
  EXPECT_EQ(WrittenMap(snapshot), bytes);
  EXPECT_EQ(snapshot.mapData.layers, sample.mapData.layers);
  EXPECT_EQ(snapshot.mapEvents.size(), 2u);
  EXPECT_EQ(snapshot.zoom.zoom, 125);
  // No map was loaded, nothing reported, nothing to reload.
  EXPECT_TRUE(snapshot.mapData.events.empty());
  EXPECT_TRUE(world.recorder.reports().empty());
  EXPECT_EQ(g_RunState.mapRestored, 0);
}

TEST_F(MapStateSaveTest, ALiveLoadLoadsTheSavedMapAndLaysTheSaveOverIt) {
  const CurrentMap sample = SampleMap();
  DataBuffer save;
  ASSERT_TRUE(ReadMap(g_CurrentMap, true, WrittenMap(sample), save));
  ASSERT_EQ(g_RunState.SceneState, 1);
  const CurrentMap& map = g_CurrentMap;
  // From the map file and its tile set.
  EXPECT_EQ(map.mapData.events.size(), 2u);
  EXPECT_EQ(map.currentTileSet.imageNames[0], "MapChip/base.png");
  // From the save.
  EXPECT_EQ(map.scrollX, 96);
  EXPECT_EQ(map.mapData.layers, sample.mapData.layers);
  EXPECT_EQ(map.baseTileImageName, "MapChip/saved.png");
  EXPECT_EQ(map.passability, sample.passability);
  ASSERT_EQ(map.mapEvents.size(), 2u);
  EXPECT_EQ(map.mapEvents[1].x, sample.mapEvents[1].x);
  EXPECT_EQ(map.mapEvents[1].drawnX, sample.mapEvents[1].x * 16 * 2);
  EXPECT_EQ(WrittenMap(map), WrittenMap(sample));
  EXPECT_TRUE(world.recorder.reports().empty());
  EXPECT_EQ(g_RunState.mapRestored, 0);
}

// A save of version 110, laid out field by field: the size and the layers
// are there (105 on), seven autotile names, int32 passability (100 on), the
// character records without the fields of 112 and later, no zoom (114).
TEST_F(MapStateSaveTest, AVersion110SaveKeepsWhatTheMapLoadSetForTheLaterFields) {
  g_SaveVersion = 110;
  MapEvent savedEvent;
  static_cast<MapCharacter&>(savedEvent) = SampleCharacter(40);
  ByteBuilder b;
  b.I32(kSavedMap);                                                                  // map id
  b.I32(64).I32(128);                                                                // scroll x, y
  b.I32(3).I32(2);                                                                   // width, height
  for (std::int32_t i = 0; i < 3 * 3 * 2; ++i) b.I32(500 + i);                       // layer 0, 1, 2; x; y
  b.I32(4).Raw("old").U8(0);                                                         // base tile image
  for (std::int32_t i = 0; i < 7; ++i) b.I32(3).Raw("a" + std::to_string(i)).U8(0);  // 7 autotiles
  b.I32(2).I32(0x11).I32(0x22);  // passability: 2 int32 entries
  b.I32(1);                      // one event record, as of version 110:
  AppendCharacter(b, savedEvent, 110);
  b.I32(1).I32(-9);  // extra values

  // What the map load leaves in the fields the save does not hold: the
  // event as its page set it up.
  LoadMap(kSavedMap);
  ASSERT_FALSE(g_CurrentMap.mapEvents.empty());
  const MapEvent loaded = g_CurrentMap.mapEvents[0];
  DataBuffer save;
  ASSERT_TRUE(ReadMap(g_CurrentMap, true, b.bytes(), save));
  EXPECT_EQ(save.remaining(), 0);
  const CurrentMap& map = g_CurrentMap;
  EXPECT_EQ(map.scrollY, 128);
  EXPECT_EQ(map.mapData.layers[0].at(0, 0), 500);
  EXPECT_EQ(map.mapData.layers[2].at(2, 1), 517);
  EXPECT_EQ(map.autoTileImageNames[6], "a6");
  // Names beyond the seventh keep the tile set's.
  EXPECT_EQ(map.autoTileImageNames[7], "MapChip/auto8");
  // Saves before 115 held no usable tile data: the tile set's passability.
  EXPECT_EQ(map.passability, g_CurrentMap.tileSets[kFileTileSet].tileSettings);
  EXPECT_EQ(map.extraValues, std::vector<std::int32_t>{-9});
  // The zoom is not in the save.
  EXPECT_EQ(map.zoom.zoom, 100);

  ASSERT_EQ(map.mapEvents.size(), 2u);
  const MapEvent& event = map.mapEvents[0];
  EXPECT_EQ(event.id, savedEvent.id);
  EXPECT_EQ(event.reservedList, savedEvent.reservedList);
  EXPECT_EQ(event.walkingAnimation, loaded.walkingAnimation);
  EXPECT_EQ(event.steppingAnimation, loaded.steppingAnimation);
  EXPECT_EQ(event.colourEffectColour, loaded.colourEffectColour);
  EXPECT_EQ(event.stepSize, loaded.stepSize);
  EXPECT_EQ(event.opacityShiftTarget, loaded.opacityShiftTarget);
  // The second event is not in the save: as the map file placed it.
  EXPECT_EQ(map.mapEvents[1].id, 1);
  EXPECT_EQ(map.mapEvents[1].x, 2);
}

// A save of version 99: no size or layers (the map file's stay), seven
// autotile names, passability as one byte per entry.
TEST_F(MapStateSaveTest, AVersion99SaveHoldsNoLayersAndPassabilityBytes) {
  g_SaveVersion = 99;
  ByteBuilder b;
  b.I32(kSavedMap);                                     // map id
  b.I32(0).I32(16);                                     // scroll x, y
  b.I32(1).U8(0);                                       // base tile image: empty
  for (std::int32_t i = 0; i < 7; ++i) b.I32(1).U8(0);  // 7 empty autotile names
  b.I32(3).U8(0xAA).U8(0xBB).U8(0xCC);                  // passability: 3 bytes
  b.I32(0);                                             // no event records
  b.I32(0);                                             // no extra values
  const Bytes bytes = b.bytes();

  DataBuffer save;
  ASSERT_TRUE(ReadMap(g_CurrentMap, true, bytes, save));
  EXPECT_EQ(save.remaining(), 0);
  EXPECT_EQ(g_CurrentMap.mapData.header.width, 3);
  EXPECT_EQ(g_CurrentMap.mapData.layers[0].at(2, 1), kFileChip);
  EXPECT_EQ(g_CurrentMap.scrollY, 16);
  EXPECT_EQ(g_CurrentMap.passability, g_CurrentMap.tileSets[kFileTileSet].tileSettings);

  // Where the tile set cannot be taken again (a snapshot whose header names
  // none), each byte replaces the low byte of the entry it had.
  CurrentMap snapshot;
  snapshot.mapData.header.tileSet = 9;
  snapshot.passability = {0x7F000001, 0x00345602};
  ASSERT_TRUE(ReadMap(snapshot, false, bytes, save));
  EXPECT_EQ(snapshot.passability, (std::vector<std::int32_t>{0x7F0000AA, 0x003456BB, 0xCC}));
}

TEST_F(MapStateSaveTest, MoreSavedEventsThanTheMapNowHasAreAddedWithOneWarning) {
  CurrentMap sample = SampleMap();
  sample.mapEvents.resize(4);
  WriteMapFile(2);
  const Bytes bytes = WrittenMap(sample);
  DataBuffer save;
  ASSERT_TRUE(ReadMap(g_CurrentMap, true, bytes, save));
  EXPECT_EQ(g_CurrentMap.mapEvents.size(), 4u);
  EXPECT_EQ(WrittenMap(g_CurrentMap), bytes);
  ASSERT_EQ(world.recorder.reports().size(), 1u);
  EXPECT_EQ(
      world.recorder.reports()[0],
      "【警告】エディットにより、これから表示しようとしているマップのイベント数が、セーブ時より少なくなって"
      "います！|安全のため、この後、マップを再移動するなどして、マップの再読み込みを行ってください。|"
      "このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります");

  // A map with more events keeps the ones the save does not hold.
  world.recorder.ClearReports();
  WriteMapFile(6);
  ASSERT_TRUE(ReadMap(g_CurrentMap, true, bytes, save));
  EXPECT_EQ(g_CurrentMap.mapEvents.size(), 6u);
  EXPECT_EQ(g_CurrentMap.mapEvents[5].id, 5);
  // A snapshot is not the map being shown: no warning.
  CurrentMap snapshot;
  ASSERT_TRUE(ReadMap(snapshot, false, bytes, save));
  EXPECT_EQ(snapshot.mapEvents.size(), 4u);
  EXPECT_TRUE(world.recorder.reports().empty());
}

// Without its layers the save has the scene read them from the map file
// once; a later load whose save holds its layers keeps them.
TEST_F(MapStateSaveTest, LayersLeftOutAreReadFromTheMapFileOnceAfterTheLoad) {
  const CurrentMap sample = SampleMap();
  DataBuffer save;
  ASSERT_TRUE(ReadMap(g_CurrentMap, true, WrittenMap(sample, false), save));
  EXPECT_EQ(g_RunState.mapRestored, 1);
  EXPECT_EQ(g_CurrentMap.mapData.layers[0].at(1, 1), kNoChip);
  ReloadTileLayersAfterLoad();
  EXPECT_EQ(g_CurrentMap.mapData.layers[0].at(1, 1), kFileChip);
  EXPECT_EQ(g_RunState.mapRestored, 0);

  ASSERT_TRUE(ReadMap(g_CurrentMap, true, WrittenMap(sample), save));
  ReloadTileLayersAfterLoad();
  EXPECT_EQ(g_CurrentMap.mapData.layers, sample.mapData.layers);

  // A snapshot read raises nothing: the map shown is not the snapshot's.
  CurrentMap snapshot;
  ASSERT_TRUE(ReadMap(snapshot, false, WrittenMap(sample, false), save));
  EXPECT_EQ(g_RunState.mapRestored, 0);
  EXPECT_EQ(snapshot.mapData.layers[2], MapLayer(3, 2));
}

// Offsets in the block of an empty 1 x 1 map (no names, passability,
// events or extra values), current layout: map id, scroll x and y, width at
// 12, height at 16, three chips from 20, the base name's count at 32, fifteen
// empty autotile names, the passability count at 112, the event count at
// 116, the zoom from 120, the extra values' count at 164.
constexpr std::size_t kWidthAt = 12;
constexpr std::size_t kHeightAt = 16;
constexpr std::size_t kLayersAt = 20;
constexpr std::size_t kBaseNameAt = 32;
constexpr std::size_t kPassabilityAt = 112;
constexpr std::size_t kEventsAt = 116;
constexpr std::size_t kExtraValuesAt = 164;

TEST_F(MapStateSaveTest, DamagedCountsAndLengthsAreRefused) {
  CurrentMap tiny;
  tiny.mapData.header.width = 1;
  tiny.mapData.header.height = 1;
  ResetMapLayers(tiny.mapData, true, 0, 0);
  const Bytes withLayers = WrittenMap(tiny);
  ASSERT_EQ(withLayers.size(), kExtraValuesAt + 4);
  ASSERT_EQ(kLayersAt + 3 * 4, kBaseNameAt);
  // Without layers everything after them moves 8 bytes forward.
  const Bytes withoutLayers = WrittenMap(tiny, false);

  struct Case {
    const char* name;
    bool layers;
    std::size_t at;
    std::int32_t value;
  };
  const Case cases[] = {
      {"a width of 0", true, kWidthAt, 0},
      {"a negative height", true, kHeightAt, -3},
      {"layers larger than the data", true, kWidthAt, 100},
      {"a size whose cells overflow", true, kWidthAt, 0x10000},
      {"a size whose layers' byte count overflows", true, kWidthAt, 0x7FFFFFFF},
      {"a size the short layer form may not stand for", false, kWidthAt, 4097},
      {"a negative name length", true, kBaseNameAt, -1},
      {"a negative passability count", true, kPassabilityAt, -1},
      {"a passability count past the end", true, kPassabilityAt, 100},
      {"an event count past the end", true, kEventsAt, 3},
      {"a negative event count", true, kEventsAt, -1},
      {"an extra value count past the end", true, kExtraValuesAt, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.layers ? withLayers : withoutLayers;
    const std::size_t at = c.layers || c.at <= kHeightAt ? c.at : c.at - 8;
    if (c.at == kWidthAt && c.value == 0x10000) {
      bytes[kHeightAt + 2] = 1;  // height 0x10000 too
    } else if (c.at == kWidthAt && c.value == 0x7FFFFFFF) {
      bytes[kHeightAt + 3] = 0x7F;  // height 0x7F000001
    } else if (c.at == kWidthAt && c.value == 4097) {
      bytes[kHeightAt + 1] = 4;  // height 1025: 4,199,425 cells
    }
    for (std::size_t i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.value) >> (8 * i));
    CurrentMap snapshot;
    DataBuffer save;
    EXPECT_FALSE(ReadMap(snapshot, false, bytes, save));
    EXPECT_TRUE(save.damaged());
  }
}

// The games that write saves hold each image name in a 256-byte area: 255
// bytes and the zero is the longest name, a longer one is damaged data.
TEST_F(MapStateSaveTest, AnImageNameLongerThanItsAreaIsRefused) {
  for (const std::size_t length : {255u, 256u}) {
    for (const bool autotile : {false, true}) {
      SCOPED_TRACE(testing::Message() << length << (autotile ? " autotile" : " base"));
      CurrentMap map = SampleMap();
      (autotile ? map.autoTileImageNames[14] : map.baseTileImageName) = std::string(length, 'i');
      CurrentMap snapshot;
      DataBuffer save;
      EXPECT_EQ(ReadMap(snapshot, false, ReferenceBlock(map, kSaveFormatVersion), save), length == 255);
      EXPECT_EQ(save.damaged(), length != 255);
    }
  }
}

TEST_F(MapStateSaveTest, ABlockCutShortAnywhereIsRefused) {
  const Bytes whole = WrittenMap(SampleMap());
  for (std::size_t size = 0; size < whole.size(); ++size) {
    CurrentMap snapshot;
    DataBuffer save;
    EXPECT_FALSE(ReadMap(snapshot, false,
                         Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), save))
        << size;
    EXPECT_TRUE(save.damaged()) << size;
  }
}

// The measuring pass must come to the size the writing pass writes.
TEST_F(MapStateSaveTest, MeasuringTheBlocksEqualsWritingThem) {
  const CurrentMap map = SampleMap();
  Hero hero;
  hero.trail.assign(100, 6);
  for (const bool layers : {true, false}) {
    DataWriter measuring(DataWriter::Mode::kMeasure);
    WriteMapToSave(map, layers, measuring);
    WriteHeroToSave(hero, measuring);
    Bytes bytes;
    ASSERT_TRUE(WriteSaveData(
        [&](DataWriter& save) {
          WriteMapToSave(map, layers, save);
          WriteHeroToSave(hero, save);
        },
        bytes));
    EXPECT_EQ(measuring.position(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(measuring.bytes().empty());
  }
}

// Save, read the file back, save again: the same file.
TEST_F(MapStateSaveTest, ASaveFileWithTheMapAndTheHeroReadsBackToTheSameBytes) {
  // A load reads the variable database's project file too.
  world.WriteFile("BasicData/CDataBase.project", std::string(4, '\0'));
  GameState state;
  state.map = SampleMap();
  state.hero.trail = {4, 4, 2};
  static_cast<MapCharacter&>(state.hero) = SampleCharacter(50);
  const std::time_t when = 1700000000;
  const Bytes file = BuildSaveFile(state, when);
  ASSERT_FALSE(file.empty());

  SaveStore store;
  DataBuffer save;
  save.Assign(file);
  ASSERT_TRUE(store.ReadSaveFile("Save/SaveData01.sav", save));
  GameState& read = store.entries.at("Save/SaveData01.sav");
  EXPECT_EQ(read.hero.trail, state.hero.trail);
  EXPECT_EQ(read.map.mapEvents.size(), 2u);
  EXPECT_EQ(BuildSaveFile(read, when), file);
}

}  // namespace
