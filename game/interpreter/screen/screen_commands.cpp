// The screen commands: the screen tone and flash, the transition settings
// with the prepare and execute steps, and the frozen screen. They only hand
// their values to the screen effects of the map scene, which draws them.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/scene/effects/screen_tone.h"
#include "game/scene/effects/screen_transition.h"
#include "game/scene/scene_graphics_reload.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"

namespace {

enum ToneArgument : std::size_t {
  kToneWordArg = 1,
  kToneFramesArg = 2,
  kRedArg = 3,
  kGreenArg = 4,
  kBlueArg = 5,
};
// Bit 24 of the tone word makes the command a flash.
constexpr std::int32_t kFlashBit = 1 << 24;
// With fewer arguments the colour is packed in the tone word.
constexpr std::size_t kVariableToneArgs = 4;

enum TransitionArgument : std::size_t { kGraphicArg = 1, kTimeAndHoldArg = 2 };
constexpr std::int32_t kTransitionTimeMask = 0xFFFF;
constexpr int kHoldBit = 16;

// A percentage (100 unchanged) as a tone component: 0 gives -255, 200 gives
// 255. Percentages from variables may be anything, so the product is taken
// in 64 bits and kept within the 32-bit range.
std::int32_t ToneComponent(std::int32_t percent) {
  const std::int64_t component = (static_cast<std::int64_t>(percent) - 100) * 255 / 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(component, INT32_MIN, INT32_MAX));
}

}  // namespace

CommandResult ExecScreenTone(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t word = ArgAt(command, kToneWordArg);
  const std::int32_t frames = interpreter.GetVarRelative(ArgAt(command, kToneFramesArg));
  std::int32_t percent[3];
  if (command.args.size() < kVariableToneArgs) {
    for (int c = 0; c < 3; ++c) percent[c] = (word >> (8 * c)) & 0xFF;
  } else {
    // A short variable form reads its missing colours as 0.
    percent[0] = interpreter.GetVarRelative(ArgAt(command, kRedArg));
    percent[1] = interpreter.GetVarRelative(ArgAt(command, kGreenArg));
    percent[2] = interpreter.GetVarRelative(ArgAt(command, kBlueArg));
  }
  const std::int32_t red = ToneComponent(percent[0]);
  const std::int32_t green = ToneComponent(percent[1]);
  const std::int32_t blue = ToneComponent(percent[2]);
  if ((word & kFlashBit) != 0) {
    StartScreenFlash(g_SystemState, red, green, blue, frames);
  } else {
    StartScreenTone(g_SystemState, red, green, blue, frames);
  }
  return CommandResult::Next;
}

CommandResult ExecTransitionSettings(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  // The graphic number is taken as written, never read through a variable.
  const std::int32_t graphic = ArgAt(command, kGraphicArg);
  const std::int32_t timeAndHold = ArgAt(command, kTimeAndHoldArg);
  const std::int32_t time = timeAndHold & kTransitionTimeMask;
  const std::uint8_t hold = static_cast<std::uint8_t>((timeAndHold >> kHoldBit) & 1);
  g_SystemState.transitionGraphic = graphic;
  g_SystemState.transitionTime = time;
  g_SystemState.transitionHold = hold;
  TakeTransitionSettings(graphic, time, hold);
  return CommandResult::Next;
}

CommandResult ExecTransitionPrepare(EventInterpreter&) {
  return PrepareTransition(g_RunState) ? CommandResult::Next : CommandResult::Wait;
}

CommandResult ExecTransitionExecute(EventInterpreter&) {
  return ExecuteTransition(g_RunState) ? CommandResult::Next : CommandResult::Wait;
}

CommandResult ExecFreezeScreen(EventInterpreter&) {
  FreezeScreen(g_SystemState);
  return CommandResult::Next;
}

CommandResult ExecUnfreezeScreen(EventInterpreter&) {
  UnfreezeScreen(g_SystemState);
  return CommandResult::Next;
}
