// The shake and scroll commands of the map view. The map scene moves the
// view each frame; these only start, stop or lock it.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map/screen_shake.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

enum ShakeArgument : std::size_t { kShakeWordArg = 1, kShakeFramesArg = 2 };
enum ShakeMode : std::int32_t { kShakeVertical = 0, kShakeHorizontal = 1, kShakeStop = 2 };

enum ScrollArgument : std::size_t { kScrollWordArg = 1, kScrollXArg = 2, kScrollYArg = 3 };
enum ScrollOperation : std::int32_t { kScrollBy = 0, kScrollToHero = 1, kLockScroll = 2, kUnlockScroll = 3 };
constexpr std::int32_t kScrollWaitBit = 1 << 8;
constexpr std::int32_t kScrollInPixelsBit = 1 << 9;

// Distances from variables may be anything; a scroll further than the
// number range is one as far as it goes.
std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A distance of the scroll command in quarter pixels: a tile is four times
// the tile size, a pixel four.
std::int32_t QuarterPixels(std::int32_t distance, bool inPixels) {
  const std::int64_t tile = g_TileSize;
  const std::int64_t divisor = inPixels ? std::max<std::int64_t>(tile, 1) : 1;
  return Saturated(static_cast<std::int64_t>(distance) * 2 * tile / divisor * 2);
}

}  // namespace

CommandResult ExecScreenShake(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t word = ArgAt(command, kShakeWordArg);
  const std::int32_t amplitude = word & 0xF;
  const std::int32_t speed = (word >> 4) & 0xF;
  const std::int32_t mode = (word >> 8) & 0xF;
  if (mode == kShakeVertical || mode == kShakeHorizontal) {
    StartScreenShake(amplitude, speed, mode, interpreter.GetVarRelative(ArgAt(command, kShakeFramesArg)));
  } else if (mode == kShakeStop) {
    StopScreenShake();
  }
  return CommandResult::Next;
}

CommandResult ExecScreenScroll(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t word = ArgAt(command, kScrollWordArg);
  const std::int32_t operation = word & 0xF;
  const std::int32_t speed = (word >> 4) & 0xF;
  const std::uint8_t wait = (word & kScrollWaitBit) != 0 ? 1 : 0;
  switch (operation) {
    case kScrollBy: {
      const bool inPixels = (word & kScrollInPixelsBit) != 0;
      const std::int32_t dx =
          QuarterPixels(interpreter.GetVarRelative(ArgAt(command, kScrollXArg)), inPixels);
      const std::int32_t dy =
          QuarterPixels(interpreter.GetVarRelative(ArgAt(command, kScrollYArg)), inPixels);
      StartMapScroll(dx, dy, speed);
      interpreter.scrollWait = wait;
      break;
    }
    case kScrollToHero:
      // To where the view stands with the hero at its centre.
      StartMapScroll(Saturated(ViewScrollCentredOn(false, g_Hero.x) - g_CurrentMap.scrollX),
                     Saturated(ViewScrollCentredOn(true, g_Hero.y) - g_CurrentMap.scrollY), speed);
      interpreter.scrollWait = wait;
      break;
    case kLockScroll:
    case kUnlockScroll:
      // The first window value is the scroll lock: the view stops following
      // the hero while it is set.
      g_SystemState.windowValues[0] = operation == kLockScroll ? 1 : 0;
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
