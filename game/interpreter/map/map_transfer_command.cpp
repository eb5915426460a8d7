// The transfer command: the hero to another place or map (carried out by
// the map scene at its next update), or a character to another place on
// the current map; either with a screen transition.
//
// Positions and map numbers read from variables or from the stored
// positions of the system database are checked before anything changes: a
// map that does not exist would end the game when the scene loads it, and a
// position outside the map would put the character where nothing can reach
// it. Such a transfer is reported and not made.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/database/database.h"
#include "game/data/variables/variable_id.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/scene/effects/screen_transition.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"

namespace {

enum TransferArgument : std::size_t {
  kTargetArg = 1,
  kXArg = 2,
  kYArg = 3,
  kMapArg = 4,
  kOptionsArg = 5,
};
// The options word and the transition kind in it exist from this count on.
constexpr std::size_t kArgsWithOptions = 6;
constexpr std::int32_t kHalfTilesBit = 1;
constexpr int kTransitionShift = 4;

// The target as written.
constexpr std::int32_t kWrittenHero = -1;
constexpr std::int32_t kWrittenThisEvent = -2;
constexpr std::int32_t kStoredPosition = -10001;
// A target read from a value at or below this does nothing.
constexpr std::int32_t kNoTarget = -1000;
// Written map -1: the current map.
constexpr std::int32_t kCurrentMap = -1;

// The system database's map list and its stored positions (map, x, y).
constexpr std::int32_t kMapListType = 0;
constexpr std::int32_t kStoredPositionType = 7;

struct Destination {
  std::int32_t map = 0;
  // In half tiles.
  std::int64_t x = 0;
  std::int64_t y = 0;
  // Whether the values came from variables or the database and must be
  // checked before the transfer is made.
  bool checkMap = false;
  bool checkPosition = false;
};

bool IsVariableOperand(std::int32_t operand) {
  return RangeOfVariableId(operand) != VariableIdRange::Constant;
}

void ReportRefused(const std::string& message) {
  ReportError(message, GetEventPositionText(), LookupMessage("この場所移動は行いません"));
}

// A position in half tiles inside a map of that size in tiles.
bool InsideMap(std::int64_t x, std::int64_t y, std::int32_t width, std::int32_t height) {
  return x >= 0 && y >= 0 && x < 2 * static_cast<std::int64_t>(width) &&
         y < 2 * static_cast<std::int64_t>(height);
}

// Reported when not. The size of another map is not known before the scene
// loads it, so there only a negative position is refused; one beyond that
// map's edge is brought inside by the scene.
bool PositionAcceptable(const Destination& to) {
  if (!to.checkPosition) return true;
  const bool ok = to.map == g_CurrentMap.mapId ? InsideMap(to.x, to.y, GetMapWidth(), GetMapHeight())
                                               : to.x >= 0 && to.y >= 0;
  if (!ok) {
    ReportRefused(FormatText(LookupMessage("場所移動：移動先[X%d Y%d]がマップ%dの外にあります"),
                             static_cast<std::int32_t>(to.x), static_cast<std::int32_t>(to.y), to.map));
  }
  return ok;
}

bool MapAcceptable(const Destination& to) {
  if (!to.checkMap || to.map == g_CurrentMap.mapId) return true;
  if (to.map >= 0 && to.map < g_SystemDatabase.DbGetDataCount(kMapListType)) return true;
  ReportRefused(FormatText(LookupMessage("場所移動：移動先のマップ%dはありません"), to.map));
  return false;
}

// The place of a hero transfer with the written target -1 (or a value of -2).
Destination WrittenDestination(EventInterpreter& interpreter, const EventCommand& command, bool fromValue) {
  Destination to;
  const std::int32_t mapArg = ArgAt(command, kMapArg);
  if (mapArg == kCurrentMap || fromValue) {
    to.map = g_CurrentMap.mapId;
  } else {
    to.map = interpreter.GetVarRelative(mapArg);
    to.checkMap = IsVariableOperand(mapArg);
  }
  // Tiles are doubled, half tiles stay.
  std::int64_t scale = 2;
  if (command.args.size() >= kArgsWithOptions) scale -= ArgAt(command, kOptionsArg) & kHalfTilesBit;
  to.x = scale * interpreter.GetVarRelative(ArgAt(command, kXArg));
  to.y = scale * interpreter.GetVarRelative(ArgAt(command, kYArg));
  to.checkPosition = IsVariableOperand(ArgAt(command, kXArg)) || IsVariableOperand(ArgAt(command, kYArg));
  return to;
}

// A stored position of the system database; false when its entry cannot be
// read (the read has reported that).
bool StoredDestination(EventInterpreter& interpreter, const EventCommand& command, Destination& to) {
  const std::int32_t entry = interpreter.GetVarRelative(ArgAt(command, kXArg));
  // Each cell may hold a variable ID in turn.
  std::int32_t cells[3] = {};
  for (std::int32_t item = 0; item < 3; ++item) {
    const std::int32_t errorsBefore = g_DbReadError;
    cells[item] = g_SystemDatabase.DbGetInt(kStoredPositionType, entry, item);
    if (g_DbReadError != errorsBefore) return false;
  }
  to.map = interpreter.GetVarRelative(cells[0]);
  to.x = 2 * static_cast<std::int64_t>(interpreter.GetVarRelative(cells[1]));
  to.y = 2 * static_cast<std::int64_t>(interpreter.GetVarRelative(cells[2]));
  to.checkMap = true;
  to.checkPosition = true;
  return true;
}

// The hero transfer: a request the map scene carries out at its next
// update. Wait while another is pending or a transition runs.
CommandResult TransferHero(EventInterpreter& interpreter, const EventCommand& command, bool stored,
                           bool fromValue) {
  RunState& run = g_RunState;
  if (run.transferPending != 0 || run.transitionRunning != 0) return CommandResult::Wait;
  Destination to;
  if (stored) {
    if (!StoredDestination(interpreter, command, to)) return CommandResult::Next;
  } else {
    to = WrittenDestination(interpreter, command, fromValue);
  }
  if (!MapAcceptable(to) || !PositionAcceptable(to)) return CommandResult::Next;
  run.transferPending = 1;
  run.transferMapId = to.map;
  run.transferX = static_cast<std::int32_t>(to.x);
  run.transferY = static_cast<std::int32_t>(to.y);
  run.transferDirection = g_Hero.direction;
  interpreter.waitFrames = 1;
  return CommandResult::Next;
}

// A character moved within the current map; false when there is no such
// character or its place was refused.
bool TransferCharacter(EventInterpreter& interpreter, const EventCommand& command, std::int32_t target) {
  MapCharacter* character = interpreter.ResolveCharacterTarget(target);
  if (character == nullptr) return false;
  const std::int32_t halfTiles =
      command.args.size() >= kArgsWithOptions ? ArgAt(command, kOptionsArg) & kHalfTilesBit : 0;
  const std::int32_t x = interpreter.GetVarRelative(ArgAt(command, kXArg));
  const std::int32_t y = interpreter.GetVarRelative(ArgAt(command, kYArg));
  Destination to;
  to.map = g_CurrentMap.mapId;
  to.x = static_cast<std::int64_t>(x) * (2 - halfTiles);
  to.y = static_cast<std::int64_t>(y) * (2 - halfTiles);
  to.checkPosition = IsVariableOperand(ArgAt(command, kXArg)) || IsVariableOperand(ArgAt(command, kYArg));
  if (!PositionAcceptable(to)) return false;
  character->SetCharacterPosition(x, y, halfTiles);
  return true;
}

}  // namespace

CommandResult ExecTransfer(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t written = ArgAt(command, kTargetArg);
  std::int32_t target = written;
  bool fromValue = false;
  if (written == kWrittenHero) {
    target = kHeroCharacterId;
  } else if (written == kWrittenThisEvent) {
    target = -1;
  } else if (written != kStoredPosition) {
    target = interpreter.GetVarRelative(written);
    if (target <= kNoTarget) return CommandResult::Next;
    fromValue = true;
  }

  if (target == kHeroCharacterId || target == kStoredPosition) {
    const CommandResult result = TransferHero(interpreter, command, target == kStoredPosition, fromValue);
    // A refused transfer leaves no pending one behind and starts no transition.
    if (result == CommandResult::Wait || g_RunState.transferPending == 0) return result;
  } else if (!TransferCharacter(interpreter, command, target)) {
    return CommandResult::Next;
  }

  if (command.args.size() >= kArgsWithOptions)
    StartTransferTransition(g_RunState, (ArgAt(command, kOptionsArg) >> kTransitionShift) & 0xF);
  return CommandResult::Next;
}
