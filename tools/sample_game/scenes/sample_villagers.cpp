/*
 * Puts together the map events for two villagers and a chest as command lists held in pages. Both
 * villagers come from the shared Villager helper; the talking one then gains a second page, which
 * tests the variable that its first page sets. The chest is built by itself, since it has a tile
 * for its sprite and another trigger.
 */
#include "tools/sample_game/scenes/sample_villagers.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// Adds the closing CmdEndOfList itself, so callers pass a list without one.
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
  // Counted from page.commands after the move, as `commands` has given up its contents; the end
  // marker counts too.
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

}  // namespace

// A page condition in use comparing with "=".
constexpr std::uint8_t kConditionEqualInUse = (kConditionEqual << 4) | kConditionInUse;

// The first talk tells of the well and the lantern and remembers it; from
// then on the second page, which holds once the variable is 1, greets the
// hero as one met before.
MapEventData TalkingVillager(std::int32_t id) {
  MapEventData event =
      Villager(id, "Villager", kStartX - 1, kStartY - 2,
               {Command({CmdMessage}, 0, {"Good morning! The well by the path\nnever runs dry."}),
                Command({CmdMessage}, 0, {"They say the lantern on the hill\nwas lit by the first elder."}),
                Command({CmdVariableOperation, kVillagerMetVariable, 1, 0, kAssignConstants}, 0)});
  // Starting from a copy keeps the sprite and the trigger; only the condition and the commands
  // differ.
  EventPage again = event.pages[0];
  // Operator, variable and value share index 0 and together form one condition.
  again.conditions.operators[0] = kConditionEqualInUse;
  again.conditions.variableIds[0] = kVillagerMetVariable;
  again.conditions.values[0] = 1;
  // This replaces the copied list whole, end marker included, so it brings its own.
  again.commands = {Command({CmdMessage}, 0, {"Back again? The well is as full\nas it was this morning."}),
                    Command({CmdEndOfList}, 0)};
  again.commandCount = static_cast<std::int32_t>(again.commands.size());
  event.pages.push_back(again);
  event.pageCount = 2;
  return event;
}

MapEventData Chest(std::int32_t id) {
  MapEventData event(id);
  event.name = "Chest";
  // South-west of the start, off every walk of the end-to-end runs and clear
  // of the tall trees.
  event.x = kStartX - 2;
  event.y = kStartY + 3;
  EventPage page;
  page.graphic.graphicNumber = kTileChest;
  page.conditions.trigger = kTriggerHeroTouch;
  page.commands = {
      Command({CmdSound, SoundCommandWord(2, kChestSoundEntry, 0), 0}, 0),
      Command({CmdMessage}, 0, {"The lid creaks open at a touch.\nInside: an old map of the meadow."}),
      Command({CmdEndOfList}, 0)};
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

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
