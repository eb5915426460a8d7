/*
 * Gives each map test a known world by swapping the game's globals. The constructor first copies
 * them into Saved, then overwrites them with a small fixed setup, and the destructor copies them
 * back, so one test's map does not reach the next. In between, UseMap builds a map in memory that
 * SetChip, Passability and Tag edit, while AddMapEntry and WriteMap together prepare an entry and
 * a file for LoadMap. Everything acts on the same globals, so two worlds alive at once would share
 * one map.
 */
#include "tests/game/scene/map/map_world.h"

#include <cstddef>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/variables/variable_store.h"
#include "game/scene/hero.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "tests/support/gamedata/data_file_writer.h"
#include "tests/support/gamedata/map_file_writer.h"

namespace map_test {

namespace {

// A tile index is chip + 16, so chips up to 47 have a passability word and a tag.
constexpr std::int32_t kTileIndexes = 64;
// Item codes of the map list: the file name, BGM, BGS, loop mode,
// panorama, BGM file, BGS file, panorama text.
const std::vector<std::int32_t> kMapListItems{2000, 1000, 1001, 1002, 1003, 2001, 2002, 2003};

}  // namespace

// The initializers read the globals at the moment the object is created. A global that the
// constructor changes needs a field here and a line in the destructor, or the change leaks into
// later tests.
struct MapWorld::Saved {
  CurrentMap map = g_CurrentMap;
  Hero hero = g_Hero;
  GameInfo info = g_GameInfo;
  std::int32_t tileSize = g_TileSize;
  std::int32_t frameStep = g_FrameStep;
  SystemState systemState = g_SystemState;
  RunState runState = g_RunState;
  Database systemDatabase = g_SystemDatabase;
  std::string dataRoot = g_DataRoot;
  CommonEventList commonEvents = g_CommonEvents;
  VariableStore store = g_VariableStore;
  SoundManager sound = g_SoundManager;
  std::uint8_t pagesDirty = g_EventPagesDirty;
};

MapWorld::MapWorld() : saved_(new Saved) {
  g_CurrentMap = CurrentMap();
  g_Hero = Hero();
  g_GameInfo = GameInfo();
  g_GameInfo.settingBytes[kGameSettingTileSize] = 16;
  g_GameInfo.shortValues[kGameValueScreenWidth] = 320;
  g_GameInfo.shortValues[kGameValueScreenHeight] = 240;
  g_TileSize = 16;
  g_FrameStep = 1;
  g_SystemState = SystemState();
  g_RunState = RunState();
  g_RunState.SceneState = 1;
  g_SystemDatabase = Database(DatabaseKind::System);
  // types and typeInfos are matched by index, so both get one element: type 0, the map list, which
  // starts without data.
  g_SystemDatabase.types.resize(1);
  g_SystemDatabase.typeInfos.resize(1);
  g_SystemDatabase.types[0].itemCodes = kMapListItems;
  g_SystemDatabase.types[0].data.clear();
  g_SystemDatabase.typeInfos[0].itemDefaults.assign(kMapListItems.size(), 0);
  // The recorder is a member and already exists here. WriteMap and WriteFile write below this same
  // folder.
  g_DataRoot = recorder.dir() / "Data/";
  g_CommonEvents.clear();
  // Just this field of the store is reset; the other variables keep the values they had before the
  // world.
  g_VariableStore.oneShotMapNumber = -1;
  g_SoundManager = SoundManager();
  g_EventPagesDirty = 0;
}

MapWorld::~MapWorld() {
  g_CurrentMap = saved_->map;
  g_Hero = saved_->hero;
  g_GameInfo = saved_->info;
  g_TileSize = saved_->tileSize;
  g_FrameStep = saved_->frameStep;
  g_SystemState = saved_->systemState;
  g_RunState = saved_->runState;
  g_SystemDatabase = saved_->systemDatabase;
  // The recorder is destroyed after this body, when g_DataRoot no longer names its folder.
  g_DataRoot = saved_->dataRoot;
  g_CommonEvents = saved_->commonEvents;
  g_VariableStore = saved_->store;
  g_SoundManager = saved_->sound;
  g_EventPagesDirty = saved_->pagesDirty;
  delete saved_;
}

void MapWorld::UseMap(std::int32_t width, std::int32_t height, bool loopX, bool loopY) {
  CurrentMap& map = g_CurrentMap;
  map.mapId = 1;
  map.mapData.header.width = width;
  map.mapData.header.height = height;
  ResetMapLayers(map.mapData, true, 0, 0);
  map.loopX = loopX ? 1 : 0;
  map.loopY = loopY ? 1 : 0;
  // Refilling the words drops walls left by an earlier call, so a test can call UseMap once per
  // case. mapEvents is not cleared here.
  map.passability.assign(kTileIndexes, 0);
  map.basePassability = map.passability;
  map.tileTags.assign(kTileIndexes, 0);
}

void MapWorld::SetChip(std::int32_t layer, std::int32_t x, std::int32_t y, std::int32_t chip) {
  g_CurrentMap.mapData.layers[static_cast<std::size_t>(layer)].at(x, y) = chip;
}

std::int32_t& MapWorld::Passability(std::int32_t tile) {
  return g_CurrentMap.passability[static_cast<std::size_t>(tile)];
}

std::uint8_t& MapWorld::Tag(std::int32_t tile) {
  return g_CurrentMap.tileTags[static_cast<std::size_t>(tile)];
}

void MapWorld::AddMapEntry(std::int32_t number, const MapEntry& entry) {
  DatabaseType& list = g_SystemDatabase.types[0];
  if (list.data.size() <= static_cast<std::size_t>(number))
    list.data.resize(static_cast<std::size_t>(number) + 1);
  DatabaseData& data = list.data[static_cast<std::size_t>(number)];
  // Both lists follow the order of their codes in kMapListItems: 1000 to 1003 for the numbers,
  // 2000 to 2003 for the strings.
  data.numbers = {entry.bgm, entry.bgs, entry.loopMode, entry.panorama};
  data.strings = {entry.fileName, entry.bgmFile, entry.bgsFile, entry.panoramaText};
  g_SystemDatabase.typeInfos[0].dataNames.resize(list.data.size());
}

void MapWorld::CutMapListItems(std::int32_t items) {
  // With items 5 the file name and the four numbers remain. Data added earlier keeps its values.
  g_SystemDatabase.types[0].itemCodes.assign(kMapListItems.begin(), kMapListItems.begin() + items);
  g_SystemDatabase.typeInfos[0].itemDefaults.resize(static_cast<std::size_t>(items));
}

void MapWorld::WriteMap(const std::string& fileName, const MapData& map) const {
  recorder.dir().WriteFile("Data/" + fileName,
                           test_gamedata::MakeMapFile(map, test_gamedata::Storage::Plain()));
}

void MapWorld::WriteFile(const std::string& fileName, const std::string& bytes) const {
  recorder.dir().WriteFile("Data/" + fileName, bytes);
}

MapData FilledMap(std::int32_t width, std::int32_t height, std::int32_t chip, std::int32_t tileSet) {
  MapData map;
  map.header.width = width;
  map.header.height = height;
  map.header.tileSet = tileSet;
  for (MapLayer& layer : map.layers) layer = MapLayer(width, height);
  // Only layer 0 holds the chip; the other layers just get the map's size.
  map.layers[0] = MapLayer(width, height, chip);
  return map;
}

}  // namespace map_test
