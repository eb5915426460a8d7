#include "game/save/map_state_save.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/data/map/map_file.h"
#include "game/data/variables/save_version.h"
#include "game/messages/message_lookup.h"
#include "game/save/character_state_save.h"
#include "game/save/save_fields.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/run_state.h"

namespace {

// Saves from these versions keep the passability as int32 entries, the
// map's size with its tile layers, the zoom, and all fifteen autotile names
// (older ones seven, and no usable tile data).
constexpr std::int16_t kIntPassabilityVersion = 100;
constexpr std::int16_t kTileLayersVersion = 105;
constexpr std::int16_t kZoomVersion = 114;
constexpr std::int16_t kAllAutoTilesVersion = 115;
constexpr std::size_t kOldAutoTileNameCount = 7;
// Stands for tile layers that were not saved.
constexpr std::int32_t kNoTileLayers = -1;

// The zoom state in its stored order.
std::array<std::int32_t*, 11> ZoomFields(MapZoomState& z) {
  return {&z.centreXTarget, &z.centreXStart, &z.centreYTarget, &z.centreYStart,
          &z.zoomTarget,    &z.zoomStart,    &z.totalFrames,   &z.remainingFrames,
          &z.centreX,       &z.centreY,      &z.zoom};
}

void WriteTileLayers(const MapData& data, bool withTileLayers, DataWriter& save) {
  if (!withTileLayers) {
    save.WriteInt32(kNoTileLayers);
    return;
  }
  for (const MapLayer& layer : data.layers) {
    for (std::int32_t x = 0; x < data.header.width; ++x) {
      for (std::int32_t y = 0; y < data.header.height; ++y) save.WriteInt32(layer.ChipOrEmpty(x, y));
    }
  }
}

// The size and the layers. The layers are sized only once the data is
// known to hold them, so a damaged size costs no memory.
bool ReadSizeAndTileLayers(MapData& data, bool live, DataBuffer& save) {
  const std::int32_t width = save.ReadInt32();
  const std::int32_t height = save.ReadInt32();
  const std::int32_t layersAt = save.position();
  const bool noLayers = save.ReadInt32() == kNoTileLayers;
  if (save.damaged()) return false;
  const std::int64_t cells = static_cast<std::int64_t>(width) * height;
  // Divided rather than multiplied: the cells of two damaged sides can
  // reach 2^62.
  const std::int64_t cellsHeld = (save.size() - layersAt) / (kMapLayerCount * 4);
  const bool fits = width >= 1 && height >= 1 && cells <= (noLayers ? kMaxMapCells : cellsHeld);
  if (!fits) {
    save.MarkDamaged();
    return false;
  }
  data.header.width = width;
  data.header.height = height;
  ResetMapLayers(data, true, 0, 0);
  if (noLayers) {
    // The scene's restart reads them from the map file.
    if (live) g_RunState.mapRestored = 1;
    return true;
  }
  save.Seek(layersAt);
  for (MapLayer& layer : data.layers) {
    for (std::int32_t& chip : layer.chips) chip = save.ReadInt32();
  }
  return !save.damaged();
}

bool ReadImageNames(CurrentMap& map, DataBuffer& save) {
  if (!ReadLongString(save, map.baseTileImageName, kLongestSavedImageName)) return false;
  const std::size_t count =
      g_SaveVersion >= kAllAutoTilesVersion ? map.autoTileImageNames.size() : kOldAutoTileNameCount;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ReadLongString(save, map.autoTileImageNames[i], kLongestSavedImageName)) return false;
  }
  return true;
}

bool ReadPassability(std::vector<std::int32_t>& passability, DataBuffer& save) {
  if (g_SaveVersion >= kIntPassabilityVersion) return ReadSaveIntList(save, passability);
  std::int32_t count = 0;
  if (!ReadSaveCount(save, 1, INT32_MAX, count)) return false;
  // Only the low byte was kept; the rest of each entry stays as the tile set
  // gave it.
  passability.resize(static_cast<std::size_t>(count));
  for (std::int32_t& entry : passability)
    entry = static_cast<std::int32_t>((static_cast<std::uint32_t>(entry) & 0xFFFFFF00u) | save.ReadByte());
  return true;
}

void ReportFewerEvents() {
  ReportError(
      LookupMessage(
          "【警告】エディットにより、これから表示しようとしているマップのイベント数が、セーブ時より少"
          "なくなっています！"),
      LookupMessage("安全のため、この後、マップを再移動するなどして、マップの再読み込みを行ってください。"),
      LookupMessage("このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります"));
}

bool ReadMapEvents(std::vector<MapEvent>& events, bool live, DataBuffer& save) {
  std::int32_t count = 0;
  if (!ReadSaveCount(save, kSmallestCharacterRecordBytes, INT32_MAX, count)) return false;
  if (events.size() < static_cast<std::size_t>(count)) {
    // The map was edited since the save: the missing events are blank ones.
    events.resize(static_cast<std::size_t>(count));
    if (live) ReportFewerEvents();
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (!ReadCharacterFromSave(events[static_cast<std::size_t>(i)], save)) return false;
  }
  return true;
}

// Saves of that age stored no usable tile data: the map's tile set as the
// tile-set list has it now.
void RetakeTileSet(CurrentMap& map) {
  const std::int32_t number = map.mapData.header.tileSet;
  if (number < 0 || static_cast<std::size_t>(number) >= map.tileSets.size()) return;
  map.currentTileSet = map.tileSets[static_cast<std::size_t>(number)];
  map.passability = map.currentTileSet.tileSettings;
}

}  // namespace

void WriteMapToSave(const CurrentMap& map, bool withTileLayers, DataWriter& save) {
  save.WriteInt32(map.mapId);
  save.WriteInt32(map.scrollX);
  save.WriteInt32(map.scrollY);
  save.WriteInt32(map.mapData.header.width);
  save.WriteInt32(map.mapData.header.height);
  WriteTileLayers(map.mapData, withTileLayers, save);
  WriteLongString(save, map.baseTileImageName, kLongestSavedImageName);
  for (const std::string& name : map.autoTileImageNames) WriteLongString(save, name, kLongestSavedImageName);
  WriteSaveIntList(save, map.passability);
  save.WriteInt32(static_cast<std::int32_t>(map.mapEvents.size()));
  for (const MapEvent& event : map.mapEvents) WriteCharacterToSave(event, save);
  MapZoomState zoom = map.zoom;
  for (const std::int32_t* field : ZoomFields(zoom)) save.WriteInt32(*field);
  WriteSaveIntList(save, map.extraValues);
}

bool ReadMapFromSave(CurrentMap& map, bool live, DataBuffer& save) {
  const std::int32_t mapId = save.ReadInt32();
  if (save.damaged()) return false;
  map.mapId = mapId;
  // Rebuilds the events, the tile set's copies and the parallel common
  // events; the saved state is laid over them.
  if (live) LoadMap(mapId);

  const std::int32_t scrollX = save.ReadInt32();
  const std::int32_t scrollY = save.ReadInt32();
  if (save.damaged()) return false;
  map.scrollX = scrollX;
  map.scrollY = scrollY;
  if (g_SaveVersion >= kTileLayersVersion && !ReadSizeAndTileLayers(map.mapData, live, save)) return false;
  if (!ReadImageNames(map, save)) return false;
  if (!ReadPassability(map.passability, save)) return false;
  if (!ReadMapEvents(map.mapEvents, live, save)) return false;
  if (g_SaveVersion >= kZoomVersion) {
    MapZoomState zoom = map.zoom;
    for (std::int32_t* field : ZoomFields(zoom)) *field = save.ReadInt32();
    if (save.damaged()) return false;
    map.zoom = zoom;
  }
  if (!ReadSaveIntList(save, map.extraValues)) return false;
  if (g_SaveVersion < kAllAutoTilesVersion) RetakeTileSet(map);
  return true;
}
