// Writes the seed corpus of map_state_fuzz:
//   make_map_state_corpus tests/game/save/fuzz/corpus
// fills its map_state folder. The files are checked in; run this again when
// a layout changes.
//
// Each seed is a block as the game writes it, behind the byte that picks
// the block and the version it is read as; the older versions read the
// block's fields in their own layout and so start from odd places.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/files/data_writer.h"
#include "game/save/character_state_save.h"
#include "game/save/map_state_save.h"
#include "tests/support/fuzz/corpus_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// As in the fuzz target: the version index, plus this for the hero block.
constexpr std::uint8_t kVersionCount = 11;
constexpr std::uint8_t kVersion99 = 1;
constexpr std::uint8_t kVersion105 = 3;
constexpr std::uint8_t kVersion112 = 5;
constexpr std::uint8_t kCurrent = 10;

Bytes WithChoice(std::uint8_t choice, const Bytes& block) {
  Bytes bytes{choice};
  bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

MapCharacter Character(std::int32_t id) {
  MapCharacter c;
  c.id = id;
  c.x = 4;
  c.y = 6;
  c.ChooseCharacterGraphicMode("CharaChip/walker.png");
  c.runningRoute.moveType = kMoveCustomRoute;
  c.runningRoute.commands = {{1, {}, ""}, {27, {3, -5}, "Sound/step.ogg"}};
  c.routeRunning = 1;
  c.reservedList = {7};
  c.colourEffectPeriod = 30;
  c.opacityShiftTotal = 20;
  return c;
}

Bytes MapBlock(bool layers) {
  CurrentMap map;
  map.mapId = 3;
  map.scrollX = 64;
  map.mapData.header.width = 2;
  map.mapData.header.height = 2;
  ResetMapLayers(map.mapData, true, 0, 0);
  map.mapData.layers[0].at(1, 1) = 12;
  map.baseTileImageName = "MapChip/base.png";
  map.autoTileImageNames[0] = "MapChip/water.png";
  map.passability = {0, 15, 0x100, -1};
  for (const std::int32_t id : {0, 5}) {
    MapEvent event;
    static_cast<MapCharacter&>(event) = Character(id);
    map.mapEvents.push_back(event);
  }
  map.zoom.zoomTarget = 200;
  map.extraValues = {1};
  DataWriter save;
  WriteMapToSave(map, layers, save);
  return save.bytes();
}

// A block without layers whose width (bytes 12-15) stands for a map far
// larger than any save may ask for.
Bytes HugeSize() {
  Bytes block = MapBlock(false);
  for (std::size_t i = 12; i < 15; ++i) block[i] = 0xFF;
  block[15] = 0x7F;
  return block;
}

Bytes HeroBlock() {
  Hero hero;
  static_cast<MapCharacter&>(hero) = Character(kHeroCharacterId);
  hero.partyMembers[1] = Character(kFirstPartyMemberId - 1);
  hero.trail.assign(10, 2);
  DataWriter save;
  WriteHeroToSave(hero, save);
  return save.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_map_state_corpus CORPUS_FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/map_state/";
  const Bytes map = MapBlock(true);
  const Bytes hero = HeroBlock();
  const bool written =
      test_support::WriteCorpusFile(folder + "map_current.bin", WithChoice(kCurrent, map)) &&
      test_support::WriteCorpusFile(folder + "map_no_layers.bin", WithChoice(kCurrent, MapBlock(false))) &&
      test_support::WriteCorpusFile(folder + "map_105.bin", WithChoice(kVersion105, map)) &&
      test_support::WriteCorpusFile(folder + "map_99.bin", WithChoice(kVersion99, map)) &&
      test_support::WriteCorpusFile(folder + "hero_current.bin",
                                    WithChoice(kVersionCount + kCurrent, hero)) &&
      test_support::WriteCorpusFile(folder + "hero_112.bin", WithChoice(kVersionCount + kVersion112, hero)) &&
      test_support::WriteCorpusFile(folder + "map_huge_size.bin", WithChoice(kCurrent, HugeSize())) &&
      test_support::WriteCorpusFile(folder + "hero_cut.bin",
                                    Bytes{static_cast<std::uint8_t>(kVersionCount + kCurrent), 0xFF, 0xFF});
  return written ? 0 : 1;
}
