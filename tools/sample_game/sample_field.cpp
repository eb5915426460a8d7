// The sample game's basic information, its tile set and its one map: a
// 20 x 15 field of grass with a path, a pond, a wall of trees around it and
// a lantern at the top of the hill, one screen in size; a chest and gravel
// that crunches underfoot.

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_sign.h"
#include "tools/sample_game/scenes/sample_trees.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

// The passability word's bush mark.
constexpr std::int32_t kBush = 0x40;

constexpr std::int32_t kFieldWidth = 20;
constexpr std::int32_t kFieldHeight = 15;

using test_gamedata::Command;

MapEventData OnePageEvent(std::int32_t id, const char* name, std::int32_t x, std::int32_t y,
                          std::int32_t graphic, std::uint8_t trigger, CommandList commands) {
  MapEventData event(id);
  event.name = name;
  event.x = x;
  event.y = y;
  EventPage page;
  page.graphic.graphicNumber = graphic;
  page.conditions.trigger = trigger;
  page.commands = std::move(commands);
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

// A chest beside the bushes: opening it plays the chest sound (an entry of
// the sound list).
MapEventData Chest() {
  return OnePageEvent(
      2, "Chest", 15, 11, kTileChest, kTriggerConfirmKey,
      {Command({CmdSound, SoundCommandWord(2, kChestSoundEntry, 0), 0}, 0),
       Command({CmdMessage}, 0, {"The chest creaks open.\nIt is empty."}), Command({CmdEndOfList}, 0)});
}

// Loose gravel on the path: stepping on it plays a footstep, named by its
// file rather than by a sound-list entry.
MapEventData Gravel() {
  return OnePageEvent(3, "Gravel", 10, 11, -1, kTriggerHeroTouch,
                      {Command({CmdSound, SoundCommandWord(2, 0, 2), 0, 0, 0, 0, 0}, 0, {kStepSoundFile}),
                       Command({CmdEndOfList}, 0)});
}

// The sign beside the path: shown as the lantern tile, read with the
// confirm key.
MapEventData LanternSign() {
  MapEventData event(0);
  event.name = "Lantern";
  event.x = 10;
  event.y = 3;
  EventPage page;
  page.graphic.graphicNumber = kTileLantern;
  page.conditions.trigger = kTriggerConfirmKey;
  page.commands = {
      Command({CmdMessage}, 0, {"The lantern on the hill burns all night.\nWelcome, traveller."}),
      Command({CmdEndOfList}, 0)};
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

bool IsBorder(std::int32_t x, std::int32_t y) {
  return x == 0 || y == 0 || x == kFieldWidth - 1 || y == kFieldHeight - 1;
}

}  // namespace

GameInfo SampleGameInfo() {
  GameInfo info;
  info.settingBytes[kGameSettingCharacterFlag] = 4;  // four-direction character sheets
  info.settingBytes[kGameSettingMoveDirections] = 4;
  info.settingBytes[kGameSettingFrameRate] = 60;
  info.shortValues[kGameValueGameNumber] = 4207;
  info.texts[kGameTextTitle] = "Lantern Hill";
  info.texts[kGameTextScattered] = "sample";
  info.texts[kGameTextHeroGraphic] = kHeroSheetFile;
  return info;
}

TileSet SampleTileSet() {
  TileSet tileSet;
  tileSet.name = "Hill";
  tileSet.imageNames[0] = kTileImageFile;
  tileSet.tileTags.assign(kAutoTileCount + kTileSheetCells, 0);
  tileSet.tileSettings.assign(kAutoTileCount + kTileSheetCells, 0);
  for (std::int32_t tile : {kTileWater, kTileWall, kTileTree, kTileLantern})
    tileSet.tileSettings[kAutoTileCount + tile] = kBlocked;
  tileSet.tileSettings[kAutoTileCount + kTileBush] = kBush;
  SetTallTreeSettings(tileSet);
  return tileSet;
}

MapData SampleFieldMap() {
  MapData map;
  map.header.name = "Field";
  map.header.tileSet = 0;
  map.header.width = kFieldWidth;
  map.header.height = kFieldHeight;
  ResetMapLayers(map, true, 0, 0);
  MapLayer& ground = map.layers[0];
  MapLayer& over = map.layers[1];
  for (std::int32_t x = 0; x < kFieldWidth; ++x) {
    for (std::int32_t y = 0; y < kFieldHeight; ++y) {
      ground.at(x, y) = (x * 7 + y * 3) % 11 == 0 ? kTileFlowers : kTileGrass;
      if (IsBorder(x, y)) over.at(x, y) = kTileTree;
    }
  }
  // The path from the bottom edge up the hill to the lantern.
  for (std::int32_t y = 4; y < kFieldHeight; ++y) {
    ground.at(10, y) = kTilePath;
    over.at(10, y) = kNoChip;
  }
  // The pond with its stone rim, lower left.
  for (std::int32_t x = 2; x <= 6; ++x) {
    for (std::int32_t y = 8; y <= 12; ++y) {
      const bool rim = x == 2 || x == 6 || y == 8 || y == 12;
      ground.at(x, y) = rim ? kTileWall : kTileWater;
    }
  }
  // Bushes to walk through, right of the path.
  for (std::int32_t x = 13; x <= 16; ++x) {
    for (std::int32_t y = 6; y <= 8; ++y) over.at(x, y) = kTileBush;
  }
  map.events = {LanternSign(), NoticeBoard(), Chest(), Gravel()};
  map.header.eventCount = static_cast<std::int32_t>(map.events.size());
  return map;
}

}  // namespace sample_game
