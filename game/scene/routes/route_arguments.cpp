#include "game/scene/routes/route_arguments.h"

#include <cstddef>
#include <cstdint>

#include "game/data/variables/variable_id.h"
#include "game/messages/message_lookup.h"
#include "game/scene/map_character.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

using R = VariableIdRange;

constexpr std::int32_t kThisEventSelfVarLast = 1199999;
constexpr std::int32_t kThisCommonSelfVarLast = 1699999;
constexpr std::int32_t kThisCharacterFieldLast = 9199999;

bool InForm(std::int32_t id, R first, std::int32_t last) {
  return id >= static_cast<std::int32_t>(first) && id <= last;
}

// base + owner x 10 + the ID's last digit, worked in 64 bits so that any
// owner id wraps like the store's own 32-bit IDs instead of overflowing.
std::int32_t OwnSlot(R base, std::int32_t owner, std::int32_t id) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(base) + static_cast<std::int64_t>(owner) * 10 +
                                   id % 10);
}

void ReportRouteError(const char* message) {
  ReportError(LookupMessage(message), GetEventPositionText(), "");
}

std::int32_t WithOwnSelfVariable(std::int32_t arg, const MapCharacter& character) {
  if (!InForm(arg, R::ThisEventSelfVar, kThisEventSelfVarLast)) return arg;
  if (character.id <= kHeroCharacterId) {
    ReportRouteError("[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。");
    return 0;
  }
  return OwnSlot(R::MapSelfVar, character.id, arg);
}

std::int32_t WithOwnField(std::int32_t arg, const MapCharacter& character) {
  if (!InForm(arg, R::ThisCharacterField, kThisCharacterFieldLast)) return arg;
  return OwnSlot(R::EventField, character.id, arg);
}

// Which arguments a command reads through the variable store or stores
// into it: bit i for argument i; the value argument of a variable change
// (codes 28 and 55) in the second mask, which takes no field rewriting.
struct VariableArguments {
  std::uint32_t read = 0;
  std::uint32_t selfOnly = 0;
};

VariableArguments VariableArgumentsOf(std::uint8_t code) {
  switch (code) {
    case 21:
    case 54:
      return {0b11, 0};
    case 28:
    case 55:
      return {0b01, 0b10};
    case 44:
    case 45:
    case 46:
    case 47:
    case 53:
    case 58:
      return {0b01, 0};
    default:
      return {};
  }
}

}  // namespace

MoveCommand RewrittenMoveCommand(const MoveCommand& command, const MapCharacter& character,
                                 RouteRunner runner) {
  MoveCommand rewritten = command;
  for (std::int32_t& arg : rewritten.args) {
    arg = WithOwnSelfVariable(arg, character);
    if (runner == RouteRunner::kForced) arg = WithOwnField(arg, character);
    if (InForm(arg, R::ThisCommonSelfVar, kThisCommonSelfVarLast)) {
      ReportRouteError("[動作指定]ではコモンセルフ変数を利用できません。");
      arg = 0;
    }
  }
  const VariableArguments variables = VariableArgumentsOf(rewritten.code);
  for (std::size_t i = 0; i < rewritten.args.size() && i < 2; ++i) {
    std::int32_t& arg = rewritten.args[i];
    if ((variables.read >> i & 1U) != 0) arg = WithOwnField(WithOwnSelfVariable(arg, character), character);
    if ((variables.selfOnly >> i & 1U) != 0) arg = WithOwnSelfVariable(arg, character);
  }
  return rewritten;
}
