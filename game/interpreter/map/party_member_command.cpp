// The party command: the graphics of the six party places (the hero and its
// five followers) and the followers' ways of walking. A place without a
// graphic is empty; the map scene draws and moves the members.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/text/control_code_text.h"
#include "game/data/variables/variable_access_support.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/messages/message_lookup.h"
#include "game/scene/hero.h"
#include "game/scene/party/party_followers.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/system_state.h"

namespace {

// Carries out changes to the party by treating the graphic names of six places as its state.
// Operations that rearrange members copy the names into a six-entry array, reorder them there and
// write them back through SetPlaceGraphic, so the character objects themselves stay where they
// are. ExecPartyMember first renews the followers' shadow setting, then decodes the flags word,
// checks the place number where one is needed, and dispatches. Operations on the whole party also
// set the walking mode, opacity and the remembered list kept in g_SystemState.
enum PartyArgument : std::size_t { kFlagsArg = 1, kMemberArg = 2, kNameVariableArg = 3 };
// Flag bits of argument 1.
constexpr std::int32_t kOperationMask = 0x0F;
// The sub-operation sits in bits 4-7 and counts only with kWholeParty: flags 0x74 give operation 4
// and sub-operation 7, kRemember.
constexpr std::int32_t kSubOperationShift = 4;
constexpr std::int32_t kNameFromVariable = 0x100;

enum PartyOperation : std::int32_t {
  kRemoveAt = 0,
  kInsertAt = 1,
  kReplaceAt = 2,
  kRemoveByName = 3,
  kWholeParty = 4
};
enum WholePartyOperation : std::int32_t {
  kCloseGaps = 0,
  kEmptyAll = 1,
  kGather = 2,
  kMoveAsBlock = 3,
  kMoveByTrail = 4,
  kHideAll = 5,
  kShowAll = 6,
  kRemember = 7,
  kRestore = 8,
  kFollow = 9,
  kStopFollowing = 10,
};

// Place 1 is the hero, places 2-6 are followers 1-5.
constexpr std::int32_t kPartyPlaces = 6;

// The character at place n (1-6); null for a follower place that the
// party does not hold.
MapCharacter* PartyPlace(std::int32_t n) {
  if (n == 1) return &g_Hero;
  const auto follower = static_cast<std::size_t>(n - 2);
  // An n below 1 turns into a huge unsigned index here, so it also yields null rather than a wrong
  // follower.
  return follower < g_Hero.partyMembers.size() ? &g_Hero.partyMembers[follower] : nullptr;
}

// A place the party does not hold reads as an empty name, the same as a held place without a
// graphic.
std::array<std::string, kPartyPlaces> PartyGraphics() {
  std::array<std::string, kPartyPlaces> graphics;
  for (std::int32_t n = 1; n <= kPartyPlaces; ++n) {
    if (const MapCharacter* place = PartyPlace(n))
      graphics[static_cast<std::size_t>(n - 1)] = place->graphicFileName;
  }
  return graphics;
}

void SetPlaceGraphic(std::int32_t n, std::string name) {
  // A name meant for a place the party does not hold is dropped without a report.
  if (MapCharacter* place = PartyPlace(n)) place->ChooseCharacterGraphicMode(std::move(name));
}

void SetPartyGraphics(const std::array<std::string, kPartyPlaces>& graphics) {
  for (std::int32_t n = 1; n <= kPartyPlaces; ++n)
    SetPlaceGraphic(n, graphics[static_cast<std::size_t>(n - 1)]);
}

// Places named by the command must be 1-6; others are reported.
bool PlaceIsValid(std::int32_t n) {
  if (n < 1) {
    ReportError(LookupMessage("キャラ操作エラー：「0」人目以下の値が指定されました"),
                LookupMessage("この指定は「1」人目以上でなければなりません"), GetEventPositionText());
    return false;
  }
  // The upper bound matters to insertion, which uses n - 1 as an index into a six-entry array.
  if (n > kPartyPlaces) {
    ReportError(LookupMessage("キャラ操作エラー：「7」人目以上の値が指定されました"),
                LookupMessage("この指定は「6」人目以下でなければなりません"), GetEventPositionText());
    return false;
  }
  return true;
}

// The graphic name: the command's text, or a string variable's. An ID that
// names no string variable is read as an integer that holds the ID.
std::string GraphicName(EventInterpreter& interpreter, const EventCommand& command, std::int32_t flags) {
  if ((flags & kNameFromVariable) == 0) return FileNameFromText(StringAt(command, 0));
  const std::int32_t id = ArgAt(command, kNameVariableArg);
  std::string text = interpreter.GetStringVarRelative(id);
  // The ID goes through one integer lookup, and the result is then used as the string variable's
  // ID.
  if (text == kNoStringValue) text = interpreter.GetStringVarRelative(interpreter.GetVarRelative(id));
  return FileNameFromText(text);
}

// Names move forward in order: A, empty, B, empty, empty, C becomes A, B, C and three empty
// places. If the hero's place was empty, the hero takes the first follower's graphic.
void CloseGaps() {
  std::array<std::string, kPartyPlaces> graphics{};
  std::size_t filled = 0;
  for (const std::string& graphic : PartyGraphics()) {
    if (!graphic.empty()) graphics[filled++] = graphic;
  }
  // With no name found every place is already empty, so nothing needs writing.
  if (filled == 0) return;
  SetPartyGraphics(graphics);
}

void RunWholePartyOperation(std::int32_t operation) {
  switch (operation) {
    case kCloseGaps:
      CloseGaps();
      break;
    case kEmptyAll:
      SetPartyGraphics({});
      break;
    case kGather:
      GatherPartyOnHero();
      break;
    case kMoveAsBlock:
    case kMoveByTrail:
      g_Hero.followersCopyAtOnce = operation == kMoveAsBlock ? 1 : 0;
      // The step restarts at 0 even when the chosen mode was already in force.
      g_Hero.lastCopiedStep = 0;
      break;
    case kHideAll:
    case kShowAll:
      for (std::int32_t n = 1; n <= kPartyPlaces; ++n) {
        // Showing sets full opacity; a partial value from before the hiding is not brought back.
        if (MapCharacter* place = PartyPlace(n)) place->opacity = operation == kHideAll ? 0 : 255;
      }
      break;
    case kRemember: {
      const std::array<std::string, kPartyPlaces> graphics = PartyGraphics();
      // Empty places are stored too, so each name keeps its position. A second remember replaces
      // the first.
      g_SystemState.partyList.assign(graphics.begin(), graphics.end());
      break;
    }
    case kRestore: {
      std::array<std::string, kPartyPlaces> graphics{};
      const std::vector<std::string>& saved = g_SystemState.partyList;
      // Both sizes bound the copy. A saved list shorter than six leaves the remaining places
      // empty, so restoring from an empty list clears the whole party.
      for (std::size_t k = 0; k < graphics.size() && k < saved.size(); ++k) graphics[k] = saved[k];
      SetPartyGraphics(graphics);
      break;
    }
    case kFollow:
    case kStopFollowing:
      g_SystemState.partyFlag = operation == kFollow ? 1 : 0;
      break;
    default:
      break;
  }
}

}  // namespace

CommandResult ExecPartyMember(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  // The followers take the hero's shadow setting again, and their sprites
  // apply it anew.
  for (MapCharacter& follower : g_Hero.partyMembers) {
    // Element 0 must exist before the shadow number is written to it.
    if (follower.pageFlags.empty()) follower.pageFlags.resize(1);
    follower.pageFlags[0] = static_cast<std::uint8_t>(g_SystemState.heroShadowNumber);
    follower.rememberedShadowNumber = -1;
  }

  const std::int32_t flags = ArgAt(command, kFlagsArg);
  const std::int32_t operation = flags & kOperationMask;
  std::int32_t n = 0;
  // Only these operations name a place; for the others n stays 0 and is not used.
  if (operation == kRemoveAt || operation == kInsertAt || operation == kReplaceAt) {
    n = interpreter.GetVarRelative(ArgAt(command, kMemberArg));
    if (!PlaceIsValid(n)) return CommandResult::Next;
  }

  switch (operation) {
    case kRemoveAt:
      SetPlaceGraphic(n, "");
      break;
    case kInsertAt: {
      const std::string name = GraphicName(interpreter, command, flags);
      std::array<std::string, kPartyPlaces> graphics = PartyGraphics();
      // Runs from the back so that each name is read before it is overwritten. With n = 3, place 6
      // takes 5, 5 takes 4 and 4 takes 3, then the new name goes into 3; the old sixth name is
      // lost.
      for (std::int32_t k = kPartyPlaces; k > n; --k)
        graphics[static_cast<std::size_t>(k - 1)] = graphics[static_cast<std::size_t>(k - 2)];
      graphics[static_cast<std::size_t>(n - 1)] = name;
      SetPartyGraphics(graphics);
      break;
    }
    case kReplaceAt:
      SetPlaceGraphic(n, GraphicName(interpreter, command, flags));
      break;
    case kRemoveByName: {
      const std::string name = GraphicName(interpreter, command, flags);
      // The loop does not stop at the first match, so duplicates are all removed. The emptied
      // places stay as gaps until kCloseGaps is run.
      for (std::int32_t k = 1; k <= kPartyPlaces; ++k) {
        const MapCharacter* place = PartyPlace(k);
        if (place != nullptr && place->graphicFileName == name) SetPlaceGraphic(k, "");
      }
      break;
    }
    case kWholeParty:
      RunWholePartyOperation((flags >> kSubOperationShift) & kOperationMask);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
