#include "tools/sample_game/scenes/sample_route_villager.h"

#include <vector>

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/sample_game_data.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// Route commands: steps down, left, right and up, and steps of whole tiles.
constexpr std::uint8_t kStepDown = 0;
constexpr std::uint8_t kStepLeft = 1;
constexpr std::uint8_t kStepRight = 2;
constexpr std::uint8_t kStepUp = 3;
constexpr std::uint8_t kWholeTileSteps = 49;

// The page's walk: the custom route, repeated; a step that is blocked is
// tried again (no skipping), so the square keeps its shape. Move frequency
// 0 walks on as soon as a step has arrived; walking animation only.
constexpr std::uint8_t kCustomRoute = 1;
constexpr std::uint8_t kAnimationSpeed = 2;
constexpr std::uint8_t kMoveSpeed = 3;
constexpr std::uint8_t kEveryFrame = 0;
constexpr std::uint8_t kWalkingAnimation = 0x02;
constexpr std::uint8_t kRepeatWithoutSkipping = 0x01;

MoveRoute SquareWalk() {
  MoveRoute route;
  route.moveType = kCustomRoute;
  route.speed = kAnimationSpeed;
  route.secondSpeed = kMoveSpeed;
  route.frequency = kEveryFrame;
  route.options = kWalkingAnimation;
  route.routeOptions = kRepeatWithoutSkipping;
  route.commands.push_back(MoveCommand{kWholeTileSteps, {}, {}});
  for (const std::uint8_t step : {kStepRight, kStepDown, kStepLeft, kStepUp}) {
    for (std::int32_t i = 0; i < kRouteVillagerSide; ++i) route.commands.push_back(MoveCommand{step, {}, {}});
  }
  return route;
}

}  // namespace

MapEventData RouteVillager(std::int32_t id) {
  MapEventData event(id);
  event.name = "Walking villager";
  event.x = kRouteVillagerX;
  event.y = kRouteVillagerY;
  EventPage page;
  page.graphic.fileName = kHeroSheetFile;
  page.conditions.trigger = kTriggerConfirmKey;
  page.moveRoute = SquareWalk();
  page.commands = {Command({CmdMessage}, 0, {"I walk this square every morning.\nRound and round it goes!"}),
                   Command({CmdEndOfList}, 0)};
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

}  // namespace sample_game
