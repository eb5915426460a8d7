/*
 * Makes the two villagers who speak when the confirm key is pressed: one says two lines, the other
 * asks a question and answers by the choice taken.
 */
#include "tools/sample_game/sample_villagers.h"

#include "game/interpreter/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/sample_maps.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// Closes the list itself, so callers pass their commands without CmdEndOfList.
MapEventData Villager(std::int32_t id, const char* name, std::int32_t x, std::int32_t y,
                      CommandList commands) {
  MapEventData event(id);
  event.name = name;
  event.x = x;
  event.y = y;
  EventPage page;
  page.graphic.fileName = kHeroSheetFile;
  page.conditions.trigger = kTriggerConfirmKey;
  commands.push_back(Command({CmdEndOfList}, 0));
  page.commands = std::move(commands);
  // Counted after the end command is in and before the page is copied into the event: the talking
  // villager's two messages give 3, the asking villager's seven commands 8.
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

}  // namespace

MapEventData TalkingVillager(std::int32_t id) {
  return Villager(
      id, "Villager", kStartX - 1, kStartY - 2,
      {Command({CmdMessage}, 0, {"Good morning! The well by the path\nnever runs dry."}),
       Command({CmdMessage}, 0, {"They say the lantern on the hill\nwas lit by the first elder."})});
}

// Each case label sits at depth 0 with its reply at depth 1, and CmdBranchEnd closes the choice; a
// longer reply needs its commands at depth 1 too.
MapEventData AskingVillager(std::int32_t id) {
  return Villager(
      id, "Asking villager", kStartX + 1, kStartY - 2,
      {Command({CmdMessage}, 0, {"Do you like our village?"}),
       Command({CmdChoices, kTwoChoicesCancelSecond}, 0, {"Yes, very much", "Not yet"}),
       Command({CmdCaseLabel, kFirstChoiceCase}, 0),
       Command({CmdMessage}, 1, {"I am glad! Stay as long as you like."}),
       Command({CmdCaseLabel, kSecondChoiceCase}, 0),
       Command({CmdMessage}, 1, {"Give it time. Talk to the others."}), Command({CmdBranchEnd}, 0)});
}

}  // namespace sample_game
