#include "tools/sample_game/scenes/sample_transfers.h"

#include <utility>

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/scenes/sample_effects.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// Frames the flash of the way up shows before the screen fades.
constexpr std::int32_t kClimbFrames = 20;

}  // namespace

MapEventData GrateClimb(std::int32_t id) {
  MapEventData event(id);
  event.name = "Grate";
  event.x = kGrateX;
  event.y = kGrateY;
  EventPage page;
  page.conditions.trigger = kTriggerHeroTouch;
  page.commands = {Command({CmdVariableOperation, kGrateMapVariable, kMeadowMap, 0, kAssignConstants}, 0)};
  for (EventCommand& command : GoingUpEffects()) page.commands.push_back(std::move(command));
  page.commands.push_back(Command({CmdWait, kClimbFrames}, 0));
  // Target -1 the hero; the map is read from the variable.
  page.commands.push_back(
      Command({CmdTransfer, -1, kLakesideX, kLakesideY, kGrateMapVariable, kTransferWithTransition}, 0));
  page.commands.push_back(Command({CmdEndOfList}, 0));
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

}  // namespace sample_game
