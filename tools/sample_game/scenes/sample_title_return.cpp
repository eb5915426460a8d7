#include "tools/sample_game/scenes/sample_title_return.h"

#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// Keyboard key codes are 100 + the key's scan code; Home's is 0xC7.
constexpr std::int32_t kHomeKey = 100 + 0xC7;
// Key input: the keyboard (bits 8-11), one key named in argument 3 (bit
// 12), read at once (no wait bit); the key's code while it is down, else 0.
constexpr std::int32_t kReadOneKeyNow = (1 << 8) | (1 << 12);
// The running common event's self variable 0.
constexpr std::int32_t kKeyDown = 1600000;
// Number condition: "not equal" with a constant on the right.
constexpr std::int32_t kNotEqualConstant = 5 | 0x10;

}  // namespace

CommonEventRecord ReturnToTitleOnHome(std::int32_t id) {
  CommonEventRecord event = ConstructCommonEventRecord();
  event.id = id;
  event.name = "Home to the title";
  event.trigger = kTriggerParallelAlways;
  event.commands = {
      Command({CmdKeyInput, kKeyDown, kReadOneKeyNow, kHomeKey}, 0),
      Command({CmdConditionNumber, 1, kKeyDown, 0, kNotEqualConstant}, 0),
      Command({CmdCaseLabel, 1}, 0),
      Command({CmdReturnToTitle}, 1),
      Command({CmdBranchEnd}, 0),
      Command({CmdEndOfList}, 0),
  };
  return event;
}

}  // namespace sample_game
