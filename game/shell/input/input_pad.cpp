// Pad 1 as the game reads it.

#include <cstring>

#include "game/shell/input/game_input_parts.h"
#include "library/input/RzInput.h"

namespace {

constexpr int kPad1 = 1;
constexpr std::int32_t kTriggerThreshold = 10;
constexpr std::int32_t kLeftTriggerBit = 0x4000;
constexpr std::int32_t kRightTriggerBit = 0x8000;
constexpr std::int32_t kCentred = -1;

// The hat needs its own value because 0 is a real hat position, straight up; a plainly zeroed
// reading would steer upwards.
RuZiv::PadRawState NoPadReading() {
  RuZiv::PadRawState raw;
  std::memset(&raw, 0, sizeof raw);
  raw.POV[0] = kCentred;
  return raw;
}

// A diagonal of the hat becomes the cardinal direction that the last
// cardinal reading makes the change: turning from one cardinal towards the
// next gives the next, anything else the diagonal's default side.
std::int32_t ResolveDiagonal(std::int32_t diagonal, std::int32_t lastCardinal, std::int32_t current) {
  // Hat angles are hundredths of a degree, clockwise from up. Going from up (0) into 4500 gives
  // 9000, right; coming from right (9000) gives 0, up. An angle that is no exact diagonal keeps
  // the current direction.
  switch (diagonal) {
    case 4500:
      return lastCardinal == 0 ? 9000 : 0;
    case 13500:
      return lastCardinal == 9000 ? 18000 : lastCardinal == 18000 ? 9000 : 18000;
    case 22500:
      return lastCardinal == 18000 ? 27000 : lastCardinal == 27000 ? 18000 : 18000;
    case 31500:
      return lastCardinal == 27000 ? 0 : lastCardinal == 0 ? 27000 : 0;
    default:
      return current;
  }
}

void ResolveHat(GameInput& input) {
  const std::int32_t pov = input.padRaw.POV[0];
  input.povRaw = pov;
  // povRaw shows the centring, while povResolved and povLastCardinal keep their last direction, so
  // a later diagonal is still judged by it.
  if (pov == kCentred) return;
  if (pov % 9000 == 0) {
    input.povLastCardinal = input.povResolved = pov;
  } else {
    input.povResolved = ResolveDiagonal(pov, input.povLastCardinal, input.povResolved);
  }
}

}  // namespace

// Fills the button bits and raw reading first and the stick, trigger and hat fields after them;
// ResolveHat works on the padRaw that the first half leaves behind.
void PollPad(GameInput& input, bool active) {
  input.padBits = 0;
  bool haveXInput = false;
  if (active && input.inputAllowed[kAllowPad] != 0) {
    input.padBits = RuZiv::Input_GetPadState(kPad1);
    RuZiv::Input_GetPadRawState(kPad1, &input.padRaw);
    haveXInput = RuZiv::Input_GetPadXInputState(kPad1, &input.padXInput) == 0;
    if (haveXInput) {
      // The analogue triggers become two more button bits. In GetPressedPadButtonCode 0x4000 and
      // 0x8000 answer as codes 311 and 312.
      if (input.padXInput.LeftTrigger >= kTriggerThreshold) input.padBits |= kLeftTriggerBit;
      if (input.padXInput.RightTrigger >= kTriggerThreshold) input.padBits |= kRightTriggerBit;
    }
    RuZiv::Input_GetPadRawState(kPad1, &input.padRaw);
    // The flag is only ever set here, so one centred reading is enough until something else clears
    // it.
    if (input.padRaw.POV[0] == kCentred) input.povCentredSeen = 1;
  } else {
    input.padRaw = NoPadReading();
  }

  if (active) {
    // The axes are read even when the pad is not allowed.
    RuZiv::PadRawState axes{};
    // Read into a local so that padRaw keeps its centred, empty reading while the pad is not
    // allowed; the sticks then move but the hat gives no direction.
    RuZiv::Input_GetPadRawState(kPad1, &axes);
    input.stickX = axes.X;
    input.stickY = axes.Y;
    input.stickRx = axes.Rx;
    input.stickRy = axes.Ry;
    input.stickZ = axes.Z;
    // -1 marks a trigger without an XInput reading, which includes a pad that is not allowed. A
    // released trigger reads 0 instead.
    input.leftTrigger = haveXInput ? input.padXInput.LeftTrigger : -1;
    input.rightTrigger = haveXInput ? input.padXInput.RightTrigger : -1;
    ResolveHat(input);
  } else {
    input.stickX = input.stickY = input.stickRx = input.stickRy = input.stickZ = 0;
    input.leftTrigger = input.rightTrigger = -1;
    // Unlike a centred hat, an inactive window also forgets the last cardinal, so the first
    // diagonal afterwards takes its default side.
    input.povRaw = input.povLastCardinal = input.povResolved = kCentred;
    input.padRaw.POV[0] = kCentred;
  }
}
