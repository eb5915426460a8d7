/*
 * Turns one move-route command into its effect on a character. CarryOutMoveCommand sorts the code
 * with KindOfMoveCommand and hands it to the step, turn or settings switch; the route runner asks
 * the same function afterwards to decide whether the route goes on. Arguments arrive already
 * rewritten for the character, and from there they are either taken literally or looked up in the
 * variable store. Only the movement branch receives the stepper, because the other two never leave
 * the spot.
 */
#include "game/scene/routes/route_commands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/character_facing.h"
#include "game/scene/current_map.h"
#include "game/scene/map_character.h"
#include "game/scene/routes/route_stepper.h"
#include "game/scene/routes/route_steps.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/sound/sound_manager.h"

namespace {

// The system database's type of character graphic file names (item 0).
constexpr std::int32_t kCharacterGraphicDbType = 8;
constexpr std::int32_t kNoTargetId = -1;

// Guards the index, so a command with fewer arguments than its code expects can be carried out
// without reading past the end.
std::int32_t Arg(const MoveCommand& command, std::size_t index) {
  return index < command.args.size() ? command.args[index] : 0;
}

// Passes the argument through the variable store, unlike Literal16, which takes the number as it
// stands.
std::int32_t Value(const MoveCommand& command, std::size_t index) {
  return g_VariableStore.GetVar(Arg(command, index));
}

// The target is used as an ID and is not looked up itself, while the value is. With 5 in the
// target and a value of 3, setting stores 3 and adding stores 8.
void ChangeVariable(const MoveCommand& command, bool add) {
  const std::int32_t target = Arg(command, 0);
  // Held in 64 bits so that the addition cannot overflow: 2147483647 plus 1 is summed exactly and
  // only the cast turns it into -2147483648.
  const std::int64_t value = Value(command, 1);
  const std::int64_t base = add ? g_VariableStore.GetVar(target) : 0;
  // The sum wraps as the store's 32-bit slots do.
  g_VariableStore.SetVar(target, static_cast<std::int32_t>(base + value));
  // Raised on every change, even when the stored number stays the same.
  g_EventPagesDirty = 1;
}

// A step toward another character. While the map has no events nothing
// happens at all. A target that does not exist has no position to step
// toward: the command does nothing, and says so once for the route (a
// report holds the game until it is confirmed, and the command may be
// tried every frame).
void StepTowardCharacter(MapCharacter& character, std::int32_t target) {
  // Both cases return before the lookup and are never reported; with an empty event list even the
  // hero or a party member as target gives no step.
  if (g_CurrentMap.mapEvents.empty() || target == kNoTargetId) return;
  const MapCharacter* other = RouteTargetCharacter(target);
  if (other == nullptr) {
    // The flag lives on the character, not on the command, so a second missing target in the same
    // route stays silent too. EndOfRoute in the route runner clears it when a forced route ends.
    if (character.routeTargetMissingReported != 0) return;
    character.routeTargetMissingReported = 1;
    ReportError(FormatText(LookupMessage("[動作指定]キャラクター%dの近づく先のキャラクター%dがいません。"),
                           character.id, target),
                GetEventPositionText(), "");
    return;
  }
  StepTowardPosition(RouteStepper(character), other->x, other->y);
}

// The stepper matters only for codes 0-7, 16, 17 and 19. The rest work on the character directly
// or through a plain stepper, so they skip the touch test even for a map event.
void Move(const RouteStepper& stepper, const MoveCommand& command) {
  MapCharacter& character = stepper.character();
  // Built from the MapCharacter reference, which selects the plain constructor whatever kind
  // `stepper` is.
  const RouteStepper plain(character);
  const std::uint8_t code = command.code;
  if (code <= 7) {
    // Directions are laid out like a number pad: 2 is down, 4 left, 6 right and 8 up, with the
    // diagonals in the corners. Code 4 gives direction 1, down-left.
    static constexpr std::int32_t kDirections[8]{2, 4, 6, 8, 1, 3, 7, 9};
    stepper.Step(kDirections[code], true);
    return;
  }
  switch (code) {
    case 16:
      StepRandomDirection(stepper);
      break;
    case 17:
      StepTowardHero(stepper);
      break;
    case 18:
      StepAwayFromHero(character);
      break;
    case 19:
      StepForward(stepper);
      break;
    case 20:
      StepBackward(character);
      break;
    case 21:
      character.JumpBy(Value(command, 0), Value(command, 1));
      break;
    case 53:
      StepTowardCharacter(character, Value(command, 0));
      break;
    // Tile 3 becomes half tile 6. The doubling is done in 64 bits and then narrowed, so a huge
    // tile number wraps instead of overflowing.
    case 54: {
      // Given in tiles.
      const auto toHalfTiles = [](std::int32_t tiles) { return static_cast<std::int32_t>(2LL * tiles); };
      StepTowardPosition(plain, toHalfTiles(Value(command, 0)), toHalfTiles(Value(command, 1)));
      break;
    }
    default:
      break;
  }
}

// The table is indexed by the code minus 8: code 12 reads entry 4 and faces direction 1,
// down-left.
void Turn(MapCharacter& character, std::uint8_t code) {
  if (code >= 8 && code <= 15) {
    static constexpr std::int16_t kFacings[8]{2, 4, 6, 8, 1, 3, 7, 9};
    character.Face(kFacings[code - 8]);
    return;
  }
  switch (code) {
    case 22:
      TurnRight(character);
      break;
    case 23:
      TurnLeft(character);
      break;
    case 24:
      TurnLeftOrRight(character);
      break;
    case 25:
      FaceRandomDirection(character);
      break;
    case 26:
      FaceTowardHero(character);
      break;
    case 27:
      FaceAwayFromHero(character);
      break;
    default:
      break;
  }
}

// The literal argument's low 16 bits (a level may be anything the data
// holds; reads of it are held to the tables).
std::int16_t Literal16(const MoveCommand& command) { return static_cast<std::int16_t>(Arg(command, 0)); }

// Paired codes share a branch: the lower code of each pair switches the setting on and the higher
// one off. A code without a case changes nothing, and the runner still moves past it.
void Change(MapCharacter& character, const MoveCommand& command) {
  switch (command.code) {
    case 28:
      ChangeVariable(command, false);
      break;
    case 29:
      character.moveSpeed = Literal16(command);
      break;
    case 30:
      character.moveFrequency = Literal16(command);
      break;
    case 31:
      character.animationSpeed = Literal16(command);
      break;
    case 32:
    case 33:
      character.steppingAnimation = command.code == 32 ? 1 : 0;
      break;
    case 34:
    case 35:
      character.walkingAnimation = command.code == 34 ? 1 : 0;
      break;
    case 36:
    case 37:
      character.directionFixed = command.code == 36 ? 1 : 0;
      break;
    case 38:
    case 39:
      character.passThrough = command.code == 38 ? 1 : 0;
      break;
    case 40:
    case 41:
      character.aboveAll = command.code == 40 ? 1 : 0;
      break;
    case 44:
      // The variable's value picks the row of the database type, and item 0 of that row is the
      // file name.
      character.ChooseCharacterGraphicMode(
          g_SystemDatabase.DbGetString(kCharacterGraphicDbType, Value(command, 0), 0));
      break;
    case 45:
      // Clamped before it is narrowed: 70000 becomes 255, whereas narrowing first would leave
      // 4464.
      character.opacity = static_cast<std::int16_t>(std::clamp(Value(command, 0), 0, 255));
      break;
    case 46:
      g_SoundManager.PlaySound(kSoundSe, Value(command, 0), 1, 0, -1);
      break;
    case kMoveCommandWait:
      // The runner holds the route only while the timer is above 0, so a value of 0 or less lets
      // the next command follow in the same frame.
      character.waitTimer = Value(command, 0);
      break;
    case 48:
    case 49:
      character.stepSize = command.code == 48 ? 1 : 2;
      break;
    case 50:
    case 51:
    case 52:
      // Codes 50 to 52 give patterns 0 to 2. Codes 56 and 57 below carry on with 3 and 4, hence
      // their different offset.
      character.restPattern = static_cast<std::int16_t>(command.code - 50);
      break;
    case 55:
      ChangeVariable(command, true);
      break;
    case 56:
    case 57:
      character.restPattern = static_cast<std::int16_t>(command.code - 53);
      break;
    case 58:
      character.height = Value(command, 0);
      break;
    default:
      break;
  }
}

}  // namespace

// These ranges must agree with the cases in Move and Turn: a movement code missing here would land
// in Change, which ignores it. Unknown codes count as instant, so a route passes over them without
// losing a frame.
MoveCommandKind KindOfMoveCommand(std::uint8_t code) {
  if (code <= 7 || (code >= 16 && code <= 21) || code == 53 || code == 54) return MoveCommandKind::kMovement;
  if ((code >= 8 && code <= 15) || (code >= 22 && code <= 27)) return MoveCommandKind::kFacing;
  return MoveCommandKind::kInstant;
}

void CarryOutMoveCommand(const RouteStepper& stepper, const MoveCommand& command) {
  switch (KindOfMoveCommand(command.code)) {
    case MoveCommandKind::kMovement:
      Move(stepper, command);
      break;
    case MoveCommandKind::kFacing:
      Turn(stepper.character(), command.code);
      break;
    case MoveCommandKind::kInstant:
      Change(stepper.character(), command);
      break;
  }
}
