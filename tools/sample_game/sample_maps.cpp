#include "tools/sample_game/sample_maps.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/art/sample_art.h"
#include "tools/sample_game/scenes/sample_cutscene.h"
#include "tools/sample_game/scenes/sample_diary.h"
#include "tools/sample_game/scenes/sample_door.h"
#include "tools/sample_game/scenes/sample_effects.h"
#include "tools/sample_game/scenes/sample_glow_moss.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_key_prompt.h"
#include "tools/sample_game/scenes/sample_route_villager.h"
#include "tools/sample_game/scenes/sample_transfers.h"
#include "tools/sample_game/scenes/sample_trees.h"
#include "tools/sample_game/scenes/sample_villagers.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

constexpr std::int32_t kMeadowWidth = 40;
constexpr std::int32_t kMeadowHeight = 30;
constexpr std::int32_t kCellarWidth = 20;
constexpr std::int32_t kCellarHeight = 15;

// The trapdoor on the meadow and the stairs in the cellar, in tiles.
constexpr std::int32_t kTrapdoorX = 30;
constexpr std::int32_t kTrapdoorY = 25;
constexpr std::int32_t kStairsX = 10;
constexpr std::int32_t kStairsY = 1;

// The BGM fades out over this many frames as the hero leaves a map; the
// meadow starts its tune again on arrival, the cellar keeps the silence.
constexpr std::int32_t kLeavingFadeFrames = 60;

// An invisible event that moves the hero to (x, y) of `map` when the hero
// steps onto it, fading the music out.
MapEventData TransferEvent(std::int32_t id, const char* name, std::int32_t x, std::int32_t y,
                           std::int32_t map, std::int32_t toX, std::int32_t toY, CommandList effects) {
  MapEventData event(id);
  event.name = name;
  event.x = x;
  event.y = y;
  EventPage page;
  page.conditions.trigger = kTriggerHeroTouch;
  // The BGM entry from argument 3, -1: stop, over the fade's frames. The
  // event waits for the fade to end: arriving on a map sets its music's
  // volume at once, which would cut a running fade short.
  constexpr std::int32_t kStopBgmByArgument = SoundCommandWord(0, 0, 1);
  // The screen effects of the way, then the transfer: target -1 the hero,
  // the position in tiles, through the transition set by the effects.
  page.commands = {Command({CmdSound, kStopBgmByArgument, kLeavingFadeFrames, -1}, 0)};
  for (EventCommand& command : effects) page.commands.push_back(std::move(command));
  page.commands.push_back(Command({CmdWait, kLeavingFadeFrames}, 0));
  page.commands.push_back(Command({CmdTransfer, -1, toX, toY, map, kTransferWithTransition}, 0));
  page.commands.push_back(Command({CmdEndOfList}, 0));
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

MapData EmptyMap(const char* name, std::int32_t tileSet, std::int32_t width, std::int32_t height) {
  MapData map;
  map.header.name = name;
  map.header.tileSet = tileSet;
  map.header.width = width;
  map.header.height = height;
  ResetMapLayers(map, true, 0, 0);
  return map;
}

void FillRect(MapLayer& layer, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              std::int32_t chip) {
  for (std::int32_t i = x; i < x + width; ++i) {
    for (std::int32_t j = y; j < y + height; ++j) layer.at(i, j) = chip;
  }
}

void Finish(MapData& map) { map.header.eventCount = static_cast<std::int32_t>(map.events.size()); }

// The cellar's tiles, each in its own 32 x 32 canvas.
void Floor(Canvas& tile) {
  const Rgba stone{112, 100, 88};
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      const int speckle = Speckle(x, y, 21);
      tile.Put(x, y, speckle > 210 ? Mix(stone, Rgba{255, 255, 255}, 30) : stone);
    }
  }
  // Flagstone joints.
  tile.FillRect(0, 15, kTileSize, 1, Rgba{80, 70, 62});
  tile.FillRect(15, 0, 1, 15, Rgba{80, 70, 62});
  tile.FillRect(7, 16, 1, 16, Rgba{80, 70, 62});
}

void Bricks(Canvas& tile) {
  tile.FillRect(0, 0, kTileSize, kTileSize, Rgba{70, 48, 44});
  for (int row = 0; row < 4; ++row) {
    const int shift = row % 2 == 0 ? 0 : 8;
    for (int column = -1; column < 2; ++column)
      tile.FillRect(column * 16 + shift + 1, row * 8 + 1, 14, 6, Rgba{150, 72, 56});
  }
}

void Stairs(Canvas& tile) {
  for (int step = 0; step < 4; ++step)
    tile.FillRect(0, step * 8, kTileSize, 8, Mix(Rgba{60, 56, 52}, Rgba{170, 160, 150}, 64 * step + 48));
  for (int step = 1; step < 4; ++step) tile.FillRect(0, step * 8, kTileSize, 1, Rgba{40, 36, 34});
}

void Barrel(Canvas& tile) {
  Floor(tile);
  tile.FillEllipse(16, 28, 12, 3, Rgba{0, 0, 0, 96});
  tile.FillRect(5, 4, 22, 24, Rgba{128, 80, 44});
  tile.FillEllipse(16, 4, 11, 3, Rgba{150, 100, 60});
  for (int y : {9, 21}) tile.FillRect(5, y, 22, 2, Rgba{60, 56, 60});
}

void Channel(Canvas& tile) {
  tile.FillRect(0, 0, kTileSize, kTileSize, Rgba{40, 80, 140});
  for (int y = 5; y < kTileSize; y += 9) tile.FillRect((y * 3) % 16, y, 10, 1, Rgba{110, 150, 210});
}

}  // namespace

MapData SampleMeadowMap() {
  MapData map = EmptyMap("Meadow", 0, kMeadowWidth, kMeadowHeight);
  MapLayer& ground = map.layers[0];
  MapLayer& over = map.layers[1];
  for (std::int32_t x = 0; x < kMeadowWidth; ++x) {
    for (std::int32_t y = 0; y < kMeadowHeight; ++y) {
      ground.at(x, y) = (x * 5 + y * 7) % 13 == 0 ? kTileFlowers : kTileGrass;
      if (x == 0 || y == 0 || x == kMeadowWidth - 1 || y == kMeadowHeight - 1) over.at(x, y) = kTileTree;
    }
  }
  // The lake, upper left, with a stone rim broken by a landing on its south side.
  FillRect(ground, 4, 4, 12, 9, kTileWall);
  FillRect(ground, 5, 5, 10, 7, kTileWater);
  ground.at(10, 12) = kTilePath;
  // A path from the start down to the trapdoor.
  FillRect(ground, kStartX, kStartY, 1, kTrapdoorY - kStartY, kTilePath);
  FillRect(ground, kStartX, kTrapdoorY, kTrapdoorX - kStartX + 1, 1, kTilePath);
  // A stone wall across the east with a gate in it.
  FillRect(ground, 22, 18, 14, 1, kTileWall);
  ground.at(28, 18) = kTilePath;
  // A copse in the north-east and bushes to walk through beside it.
  for (std::int32_t x = 26; x <= 34; x += 2) {
    for (std::int32_t y = 4; y <= 10; y += 3) over.at(x + (y % 2), y) = kTileTree;
  }
  FillRect(over, 18, 6, 5, 3, kTileBush);
  // Tall trees west of the start: the path's walkers pass under their crowns.
  PlantTallTrees(over, kStartX - 5, kStartX - 3, kStartY);
  BuildWalledGarden(map);
  map.events = {TransferEvent(0, "Trapdoor", kTrapdoorX, kTrapdoorY, kCellarMap, kStairsX, kStairsY + 1,
                              GoingDownEffects()),
                TalkingVillager(1),
                AskingVillager(2),
                RouteVillager(3),
                Chest(4),
                Scribe(5),
                KeyPromptSign(6)};
  map.events.push_back(CutsceneSpot(7));
  map.events.push_back(Gatekeeper(8));
  Finish(map);
  return map;
}

MapData SampleCellarMap() {
  MapData map = EmptyMap("Cellar", kCellarTileSet, kCellarWidth, kCellarHeight);
  MapLayer& ground = map.layers[0];
  FillRect(ground, 0, 0, kCellarWidth, kCellarHeight, kCellarBricks);
  FillRect(ground, 1, 1, kCellarWidth - 2, kCellarHeight - 2, kCellarFloor);
  ground.at(kStairsX, kStairsY) = kCellarStairs;
  // A water channel across the room with a plank-less gap to cross by.
  FillRect(ground, 1, 8, kCellarWidth - 2, 1, kCellarChannel);
  ground.at(14, 8) = kCellarFloor;
  for (std::int32_t x : {2, 3, 16, 17}) ground.at(x, 3) = kCellarBarrel;
  ground.at(3, 12) = kCellarBarrel;
  OpenSkyGrate(map);
  map.events = {TransferEvent(0, "Stairs", kStairsX, kStairsY, kMeadowMap, kTrapdoorX, kTrapdoorY - 1,
                              GoingUpEffects()),
                GrateClimb(1), GlowMossSpring(2)};
  Finish(map);
  return map;
}

TileSet SampleCellarTileSet() {
  TileSet tileSet;
  tileSet.name = "Cellar";
  tileSet.imageNames[0] = kCellarTileImageFile;
  tileSet.tileTags.assign(kAutoTileCount + kCellarTileCount, 0);
  tileSet.tileSettings.assign(kAutoTileCount + kCellarTileCount, 0);
  for (std::int32_t tile : {kCellarBricks, kCellarBarrel, kCellarChannel})
    tileSet.tileSettings[kAutoTileCount + tile] = kBlocked;
  return tileSet;
}

Canvas DrawCellarTileImage() {
  // A base tile image is a whole number of rows eight tiles wide; the rest
  // of the row stays empty.
  Canvas image(kTileSize * kTileSheetColumns, kTileSize);
  void (*const painters[kCellarTileCount])(Canvas&) = {Floor, Bricks, Stairs, Barrel, Channel};
  for (int tile = 0; tile < kCellarTileCount; ++tile) {
    Canvas cell(kTileSize, kTileSize);
    painters[tile](cell);
    image.Draw(cell, tile * kTileSize, 0);
  }
  return image;
}

}  // namespace sample_game
