#include "tools/sample_game/scenes/sample_key_prompt.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/scenes/sample_sign.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// The key-input command's word: the sub-mode in bits 0-3, wait (bit 7), the
// input kind in bits 8-11 (0 the basic keys, 1 the keyboard).
constexpr std::int32_t kWaitForInput = 0x80;
constexpr std::int32_t kWaitForKeyboardKey = (1 << 8) | kWaitForInput;
constexpr std::int32_t kWaitForArrowKey = 1 | kWaitForInput;
// The string command's option word: the command's own text (source 0) or
// the text the player types (source 3), starting from the variable's text
// (bit 13), stored with "=".
constexpr std::int32_t kOwnText = 0;
constexpr std::int32_t kTypedText = 3;
constexpr std::int32_t kStartWithTheVariable = 1 << 13;
constexpr std::int32_t kLongestWord = 16;

EventCommand Message(const char* text) { return Command({CmdMessage}, 0, {text}); }

}  // namespace

MapEventData KeyPromptSign(std::int32_t id) {
  MapEventData event(id);
  event.name = "Key prompt";
  event.x = kKeyPromptX;
  event.y = kKeyPromptY;
  EventPage page;
  page.graphic.fileName = kSignSheetFile;
  page.conditions.trigger = kTriggerConfirmKey;
  page.commands = {
      Message("Press a letter or number key."),
      Command({CmdKeyInput, kPromptKeyVariable, kWaitForKeyboardKey}, 0),
      Message("That was key code \\v[40].\nNow press an arrow key."),
      Command({CmdKeyInput, kPromptDirectionVariable, kWaitForArrowKey}, 0),
      Message("Arrow \\v[41]: 8 up, 2 down, 4 left, 6 right.\nNow type a word, or keep this one, and press "
              "Return."),
      Command({CmdStringOperation, kPromptWordVariable, kOwnText, 0}, 0, {"Lantern"}),
      Command({CmdStringOperation, kPromptWordVariable, kTypedText | kStartWithTheVariable, kLongestWord}, 0),
      Message("You wrote \"\\s[4]\"."),
      Command({CmdEndOfList}, 0)};
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  event.pages = {page};
  event.pageCount = 1;
  return event;
}

}  // namespace sample_game
