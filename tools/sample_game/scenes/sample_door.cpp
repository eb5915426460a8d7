#include "tools/sample_game/scenes/sample_door.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/sample_game_data.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// The garden's walls, in tiles: the gate lies in the east wall.
constexpr std::int32_t kGardenLeft = 2;
constexpr std::int32_t kGardenTop = 24;
constexpr std::int32_t kGardenBottom = 28;

// Chips as event commands write them: base tile b is 8 + b.
constexpr std::int32_t CommandChip(std::int32_t baseTile) { return 8 + baseTile; }

// Route commands: steps of whole tiles, a step up, then facing down.
constexpr std::uint8_t kWholeTileSteps = 49;
constexpr std::uint8_t kStepUp = 3;
constexpr std::uint8_t kFaceDown = 8;
// Route option: the event's list waits until the route has ended.
constexpr std::uint8_t kWaitForRouteEnd = 0x04;
// The move-route command's target: the event itself.
constexpr std::int32_t kThisEvent = -1;
// Frames the open gate shows before the gatekeeper steps aside.
constexpr std::int32_t kPauseFrames = 20;

MoveRoute StepAside() {
  MoveRoute route;
  route.routeOptions = kWaitForRouteEnd;
  for (const std::uint8_t step : {kWholeTileSteps, kStepUp, kFaceDown})
    route.commands.push_back(MoveCommand{step, {}, {}});
  return route;
}

EventCommand StepAsideCommand() {
  EventCommand command = Command({CmdMoveRoute, kThisEvent}, 0);
  command.route = StepAside();
  return command;
}

}  // namespace

void BuildWalledGarden(MapData& meadow) {
  MapLayer& ground = meadow.layers[0];
  for (std::int32_t x = kGardenLeft; x <= kGardenGateX; ++x) {
    for (std::int32_t y = kGardenTop; y <= kGardenBottom; ++y) {
      const bool wall = x == kGardenLeft || x == kGardenGateX || y == kGardenTop || y == kGardenBottom;
      ground.at(x, y) = wall ? kTileWall : kTileFlowers;
    }
  }
  // A path leads up to the walled-up gate and on inside.
  for (std::int32_t x = kGardenLeft + 1; x <= kGatekeeperX + 1; ++x) {
    if (x != kGardenGateX) ground.at(x, kGardenGateY) = kTilePath;
  }
}

MapEventData Gatekeeper(std::int32_t id) {
  MapEventData event(id);
  event.name = "Gatekeeper";
  event.x = kGatekeeperX;
  event.y = kGatekeeperY;
  EventPage page;
  page.graphic.fileName = kHeroSheetFile;
  page.conditions.trigger = kTriggerConfirmKey;
  page.commands = {
      // Layer 1, the gate's one tile, becomes path.
      Command({CmdChipOverwrite, 1, kGardenGateX, kGardenGateY, 1, 1, CommandChip(kTilePath)}, 0),
      Command({CmdWait, kPauseFrames}, 0), StepAsideCommand(), Command({CmdEndOfList}, 0)};
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

}  // namespace sample_game
