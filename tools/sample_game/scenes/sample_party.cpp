#include "tools/sample_game/scenes/sample_party.h"

#include "game/data/map/map_data.h"
#include "game/data/commands/command_codes.h"
#include "tests/support/gamedata/event_commands.h"
#include "tools/sample_game/art/png_encoding.h"
#include "tools/sample_game/art/sample_art.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

using test_gamedata::Command;

// System strings 11 and 12 hold the graphic files of party members 1 and 2.
constexpr std::int32_t kFirstMemberGraphicString = 9900011;
constexpr std::int32_t kSecondMemberGraphicString = 9900012;
// The string operation's option word: the text of string 0 assigned.
constexpr std::int32_t kAssignText = 0;
// A green-clad companion with fair hair, and one in red with black hair.
constexpr Outfit kFirstCompanionOutfit{{230, 200, 110}, {60, 130, 70}, {90, 70, 50}};
constexpr Outfit kSecondCompanionOutfit{{40, 36, 40}, {170, 56, 60}, {60, 60, 80}};

}  // namespace

CommonEventRecord CompanionsJoin(std::int32_t id) {
  CommonEventRecord event = ConstructCommonEventRecord();
  event.id = id;
  event.name = "Companions join";
  event.trigger = (kConditionEqual << 4) | kTriggerAutoStart;
  event.startConditionVariable = kCompanionsJoinedVariable;
  event.startConditionValue = 0;
  event.commands = {
      Command({CmdStringOperation, kFirstMemberGraphicString, kAssignText, 0}, 0, {kFirstCompanionSheetFile}),
      Command({CmdStringOperation, kSecondMemberGraphicString, kAssignText, 0}, 0,
              {kSecondCompanionSheetFile}),
      Command({CmdVariableOperation, kCompanionsJoinedVariable, 1, 0, kAssignConstants}, 0),
      Command({CmdEndOfList}, 0),
  };
  return event;
}

std::vector<GameFile> CompanionFiles(const std::string& dataFolder) {
  return {{dataFolder + kFirstCompanionSheetFile, EncodePng(DrawWalkerSheet(kFirstCompanionOutfit))},
          {dataFolder + kSecondCompanionSheetFile, EncodePng(DrawWalkerSheet(kSecondCompanionOutfit))}};
}

}  // namespace sample_game
