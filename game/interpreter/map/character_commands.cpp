// The commands on map characters: erasing a map event, giving a character a
// move route and waiting for the routes, and whether the hero may move while
// events run. The map scene carries out the fades and the movement.

#include <cstddef>
#include <cstdint>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/messages/message_lookup.h"
#include "game/scene/characters/forced_route.h"
#include "game/scene/current_map.h"
#include "game/scene/map_character.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/system_state.h"

namespace {

enum EraseArgument : std::size_t { kEraseTargetArg = 1, kEraseFramesArg = 2 };
constexpr std::size_t kRouteTargetArg = 1;
// Route option bit: the interpreter waits until the route has ended.
constexpr std::uint8_t kRouteWaitsForEnd = 0x04;

// "This event" asked for by an interpreter that runs no map event. A common
// event cannot be erased: that is reported and the command is over, so the
// report comes once and the list goes on (waiting on the command would
// report it again every frame and hold the event for good).
CommandResult RefuseEraseWithoutMapEvent(const EventInterpreter& interpreter) {
  if (interpreter.commonEvent >= 0) {
    ReportError(LookupMessage("【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。"),
                GetEventPositionText(), "");
  }
  return CommandResult::Next;
}

}  // namespace

CommandResult ExecEraseEvent(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t written = ArgAt(command, kEraseTargetArg);
  const std::int32_t target = interpreter.GetVarRelative(written);
  const std::int32_t frames = ArgAt(command, kEraseFramesArg);

  if (written >= 0) {
    MapEvent* event = g_CurrentMap.FindMapEventById(target);
    if (event != nullptr) StartEraseFade(*event, frames);
    // The list goes on with the next command in the next frame.
    ++interpreter.line;
    return CommandResult::Wait;
  }

  if (interpreter.mapEvent < 0) return RefuseEraseWithoutMapEvent(interpreter);
  if (interpreter.startMap != g_CurrentMap.mapId) {
    // The event's map is gone: only its list ends.
    interpreter.EndScript();
    return CommandResult::Wait;
  }
  MapEvent* event = g_CurrentMap.FindMapEventById(interpreter.mapEvent);
  if (event != nullptr) StartEraseFade(*event, frames);
  interpreter.EndScript();
  if (interpreter.main != 0 && interpreter.depth == 0) interpreter.StartNextEvent();
  return CommandResult::Wait;
}

CommandResult ExecMoveRoute(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t written = ArgAt(command, kRouteTargetArg);
  MapCharacter* character = interpreter.ResolveCharacterTarget(written);
  // A command without its route (damaged data) has nothing to give.
  if (character == nullptr || !command.route.has_value()) return CommandResult::Next;
  if ((command.route->routeOptions & kRouteWaitsForEnd) != 0) interpreter.pendingCharacter = written;
  StartForcedMoveRoute(*character, *command.route);
  // With this timing setting route steps start even while the character is
  // still moving, so the route takes its next step in this frame as well.
  if (g_SystemState.moveRouteTiming != 0) RunForcedMoveRoute(*character);
  return CommandResult::Next;
}

CommandResult ExecWaitMoveRoutes(EventInterpreter& interpreter) {
  interpreter.routeWait = 1;
  return CommandResult::Next;
}

CommandResult ExecAllowMoveDuringEvent(EventInterpreter&) {
  g_SystemState.moveDuringEvents = 1;
  return CommandResult::Next;
}

CommandResult ExecForbidMoveDuringEvent(EventInterpreter&) {
  g_SystemState.moveDuringEvents = 0;
  return CommandResult::Next;
}
