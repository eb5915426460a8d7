/*
 * Builds the scribe, a single-page event whose command list shows a save and a load at work on one
 * variable.
 */
#include "tools/sample_game/scenes/sample_diary.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/sample_maps.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// The save and load command's modes.
constexpr std::int32_t kSaveGame = 0;
constexpr std::int32_t kLoadGame = 1;

// Called on both sides of the save, so that the saved value and the running one differ.
EventCommand SetDiaryVariable(std::int32_t value) {
  return Command({CmdVariableOperation, kDiaryVariable, value, 0, kAssignConstants}, 0);
}

}  // namespace

MapEventData Scribe(std::int32_t id) {
  MapEventData event(id);
  event.name = "Scribe";
  // Up and right of the start, beside the walks of the end-to-end runs.
  event.x = kStartX + 3;
  event.y = kStartY - 1;
  EventPage page;
  page.graphic.fileName = kHeroSheetFile;
  page.conditions.trigger = kTriggerConfirmKey;
  // The order carries the demonstration: 1 must be set before the save and 2 after it, or loading
  // would show no change. The load comes after the message, so the text is given while the
  // variable still holds 2.
  page.commands = {
      SetDiaryVariable(1),
      Command({CmdSaveLoad, kSaveGame, kDiarySaveSlot}, 0),
      SetDiaryVariable(2),
      Command({CmdMessage}, 0, {"I wrote a 1 and kept a copy.\nNow it says 2... let me read my copy."}),
      Command({CmdSaveLoad, kLoadGame, kDiarySaveSlot}, 0),
      Command({CmdEndOfList}, 0)};
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

}  // namespace sample_game
