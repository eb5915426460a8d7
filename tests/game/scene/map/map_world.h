#pragma once
// A current map for the map tests: every global that loading, the map's
// queries, movement and the view read is set up here and put back when the
// world ends.
//
//   MapWorld world;
//   world.UseMap(20, 15);                  // in memory: no files
//   world.SetChip(0, 3, 4, 7);             // base tile 7 (tile index 23)
//   world.Passability(23) = kBlockAllSides;
//
//   world.AddMapEntry(1, "MapData/A.mps"); // in files, for LoadMap
//   world.WriteMap("MapData/A.mps", map);

#include <cstdint>
#include <string>
#include <utility>

#include "game/data/map/map_data.h"
#include "game/scene/current_map.h"
#include "tests/game/support/report_recorder.h"

namespace map_test {

// Items of the system database's map list, as LoadMap reads them.
struct MapEntry {
  std::string fileName;
  std::int32_t bgm = -2;
  std::int32_t bgs = -2;
  std::int32_t loopMode = 0;
  std::int32_t panorama = -2;
  std::string bgmFile;
  std::string bgsFile;
  std::string panoramaText;
};

// An entry that names only the map file.
inline MapEntry EntryFor(std::string fileName) {
  MapEntry entry;
  entry.fileName = std::move(fileName);
  return entry;
}

class MapWorld {
 public:
  // Tile size 16, a 320 x 240 screen, frame step 1, no map.
  MapWorld();
  ~MapWorld();
  MapWorld(const MapWorld&) = delete;
  MapWorld& operator=(const MapWorld&) = delete;

  // A loaded map (id 1) of that size with empty layers, tags and
  // passability 0 for 64 tile indexes, looping as asked.
  void UseMap(std::int32_t width, std::int32_t height, bool loopX = false, bool loopY = false);
  // A base tile chip (tile index chip + 16) at tile (x, y) of `layer`.
  void SetChip(std::int32_t layer, std::int32_t x, std::int32_t y, std::int32_t chip);
  std::int32_t& Passability(std::int32_t tile);
  std::uint8_t& Tag(std::int32_t tile);

  // Makes `entry` data `number` of the map list (the list grows as needed).
  void AddMapEntry(std::int32_t number, const MapEntry& entry);
  // A map list whose type has only the first `items` items (1 to 8).
  void CutMapListItems(std::int32_t items);
  // Writes `map` as a plain map file below the data folder.
  void WriteMap(const std::string& fileName, const MapData& map) const;
  void WriteFile(const std::string& fileName, const std::string& bytes) const;

  game_test_support::ReportRecorder recorder;

 private:
  struct Saved;
  Saved* saved_;
};

// A map of that size whose cells are all `chip`, with the given tile set.
MapData FilledMap(std::int32_t width, std::int32_t height, std::int32_t chip, std::int32_t tileSet = 0);

}  // namespace map_test
