/*
 * Turns the frame's input state into the single number a key-input command stores. The readings
 * for keys, mouse, sticks and hat take their data from g_GameInput, while the touch reading asks
 * the input library. Nothing here writes to that state, so the order in which the readings are
 * called does not matter. In each reading the sub-mode chooses the field or test, and an unknown
 * sub-mode gives 0, or -1 for touch. For the basic keys the buttons go before the directions, and
 * a gate flag passed from step to step lets a held button silence the repeats read after it.
 */
#include "game/interpreter/input/key_input_readings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/data/variables/variable_store.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/startup_globals.h"
#include "library/input/RzInput.h"

namespace {

// GameInput's button arrays start with decision, cancel, sub.
constexpr std::size_t kDecisionButton = 0;
constexpr std::size_t kCancelButton = 1;
constexpr std::size_t kSubButton = 2;

constexpr std::int32_t kDecisionAnswer = 10;
constexpr std::int32_t kCancelAnswer = 11;
constexpr std::int32_t kSubAnswer = 12;
// The button's index is added to this, so the middle button, index 2, answers 22.
constexpr std::int32_t kFirstMouseAnswer = 20;

// The settings that let the decision and cancel keys answer on their repeat
// frames.
constexpr std::int32_t kDecisionRepeatVariable = 59;
constexpr std::int32_t kCancelRepeatVariable = 60;

// By Direction.
constexpr std::int32_t kDirectionCode[kDirectionCount] = {8, 2, 4, 6};

constexpr std::int32_t kNoTouch = -1;
// Equal to kNoTouch only by value: this one is read from povRaw, the other is an answer handed to
// the caller.
constexpr std::int32_t kHatCentred = -1;
constexpr double kHalfTurn = 3.1415926535;
constexpr std::int32_t kTenthsPerHalfTurn = 1800;
constexpr std::int32_t kTenthsPerTurn = 3600;
constexpr std::int32_t kUpAngle = 2700;
// A trigger reading of kTriggerRange becomes this value.
constexpr std::int32_t kTriggerScale = 1000;
constexpr std::int32_t kTriggerRange = 255;

// The one direction a sub-mode of 3-6 asks for.
Direction OnlyDirection(std::int32_t subMode) { return static_cast<Direction>(subMode - kOnlyUp); }
// Must hold before OnlyDirection is called, since its result indexes arrays. Sub-mode 5 gives 5 -
// 3 = 2, and kDirectionCode[2] is 4, left, so Direction, the sub-modes and the code table have to
// keep the same order.
bool IsOnlyDirection(std::int32_t subMode) { return subMode >= kOnlyUp && subMode <= kOnlyRight; }

// A single-direction sub-mode looks only at its own held flag, so kOnlyLeft answers 4 even while
// up is held too. The other sub-modes return a code already worked out in the input state.
std::int32_t HeldDirection(const GameInput& input, std::int32_t subMode) {
  if (IsOnlyDirection(subMode)) {
    const Direction d = OnlyDirection(subMode);
    return input.dirHeld[d] != 0 ? kDirectionCode[d] : 0;
  }
  switch (subMode) {
    case kFourWays:
      return input.dir4;
    case kEightWays:
      return input.dir8;
    case kUpOrDown:
      return input.dirVertical;
    case kLeftOrRight:
      return input.dirHorizontal;
    default:
      return 0;
  }
}

// A new press, or the key repeat of a held direction while the gate is open.
std::int32_t TriggeredDirection(const GameInput& input, std::int32_t subMode, bool gateOpen) {
  if (IsOnlyDirection(subMode)) {
    const Direction d = OnlyDirection(subMode);
    // dir4Repeat is only tested for being non-zero, whichever direction it names; the held flag
    // ties the repeat to the direction asked for.
    const bool repeated = input.dirHeld[d] != 0 && input.dir4Repeat != 0 && gateOpen;
    // A new press answers even with the gate closed; only the repeat depends on it.
    return repeated || input.dirPressed[d] != 0 ? kDirectionCode[d] : 0;
  }
  // The fields below are read as one value each, so here a closed gate silences the direction
  // altogether.
  if (!gateOpen) return 0;
  switch (subMode) {
    case kFourWays:
      return input.dir4Repeat;
    case kEightWays:
      return input.dir8Repeat;
    case kUpOrDown:
      return input.dirVerticalRepeat;
    case kLeftOrRight:
      return input.dirHorizontalRepeat;
    default:
      return 0;
  }
}

struct RepeatingButton {
  std::size_t button;
  // A copy of this frame's repeat value, non-zero on a frame where the key repeats.
  std::uint8_t repeatFrame;
  std::int32_t repeatVariable;
  std::int32_t answer;
};

// The decision or cancel key's answer; closes the gate while the key is held
// with its repeat setting on, so that the directions do not repeat under it.
std::int32_t ReadRepeatingButton(const GameInput& input, const RepeatingButton& key, bool waiting,
                                 bool& gateOpen) {
  // Only the value 1 turns the setting on; any other number counts as off.
  const bool repeats = g_VariableStore.GetSystemVariable(key.repeatVariable) == 1;
  std::int32_t result = 0;
  // Without waiting, the held flag alone decides the answer, and the repeat setting has no part in
  // it.
  if (!waiting) {
    if (input.gameButtonHeld[key.button] != 0) result = key.answer;
  } else if (input.gameButtonPressed[key.button] != 0 || (repeats && key.repeatFrame != 0 && gateOpen)) {
    result = key.answer;
  }
  // Done after the answer is found, so the key's own repeat is tested against the gate as it was
  // on entry. The gate also closes on held frames that give no answer, and those are the frames on
  // which later keys and directions would otherwise repeat.
  if (input.gameButtonHeld[key.button] != 0 && repeats) gateOpen = false;
  return result;
}

// Angles run clockwise from up in hundredths of a degree, so up spans the wrap at 36000 and needs
// two tests joined by "or". The limits of neighbouring ranges are shared: 4500 counts as both up
// and right.
bool HatPointsUp(std::int32_t angle) { return angle <= 4500 || angle >= 31500; }
bool HatPointsDown(std::int32_t angle) { return angle >= 13500 && angle <= 22500; }
bool HatPointsLeft(std::int32_t angle) { return angle >= 22500 && angle <= 31500; }
bool HatPointsRight(std::int32_t angle) { return angle >= 4500 && angle <= 13500; }

// The code of the listed angle the hat reads exactly; 0 for any other.
template <std::size_t N>
std::int32_t ExactHatCode(std::int32_t angle, const std::int32_t (&angles)[N],
                          const std::int32_t (&codes)[N]) {
  // There is no rounding to the nearest direction: 9000 finds its code, 9001 gives 0.
  for (std::size_t i = 0; i < N; ++i) {
    if (angles[i] == angle) return codes[i];
  }
  return 0;
}

// The squares are summed as doubles because large axis values could overflow 32 bits. The root is
// cut, not rounded: (3, 4) gives 5 and (1, 1) gives 1.
std::int32_t StickDistance(std::int32_t x, std::int32_t y) {
  const double squares = static_cast<double>(x) * x + static_cast<double>(y) * y;
  return static_cast<std::int32_t>(std::sqrt(squares));
}

// Multiplies before dividing, or every value below 255 would become 0. For example, 128 gives
// 128000 / 255 = 501.
std::int32_t TriggerPerMille(std::int32_t trigger) { return trigger * kTriggerScale / kTriggerRange; }

}  // namespace

std::int32_t ReadBasicKeys(const BasicKeyQuery& query) {
  const GameInput& input = g_GameInput;
  bool gateOpen = true;
  std::int32_t result = 0;
  if (query.decision) {
    result = ReadRepeatingButton(
        input, {kDecisionButton, input.button1Repeat, kDecisionRepeatVariable, kDecisionAnswer},
        query.waiting, gateOpen);
  }
  // An answer from the decision key skips this read. Without one, a decision key held with its
  // repeat setting on has already closed the gate, so cancel answers here only to a new press when
  // waiting.
  if (query.cancel && result == 0) {
    result =
        ReadRepeatingButton(input, {kCancelButton, input.button2Repeat, kCancelRepeatVariable, kCancelAnswer},
                            query.waiting, gateOpen);
  }
  if (query.sub && result == 0) {
    // The sub key has no repeat setting: waiting, it answers only on the frame it goes down, and
    // it leaves the gate alone.
    const auto& sub = query.waiting ? input.gameButtonPressed : input.gameButtonHeld;
    if (sub[kSubButton] != 0) result = kSubAnswer;
  }
  if (result != 0) return result;
  return query.waiting ? TriggeredDirection(input, query.subMode, gateOpen)
                       : HeldDirection(input, query.subMode);
}

std::int32_t ReadMouse(std::int32_t subMode, bool left, bool right, bool middle, bool waiting) {
  const GameInput& input = g_GameInput;
  switch (subMode) {
    case 0: {
      const auto& buttons = waiting ? input.mousePressed : input.mouseHeld;
      // The order must match the mouse button arrays, as one index serves both and also forms the
      // answer. With several buttons down, the first one asked for wins.
      const bool asked[kMouseButtonCount] = {left, right, middle};
      for (std::size_t b = 0; b < kMouseButtonCount; ++b) {
        if (asked[b] && buttons[b] != 0) return kFirstMouseAnswer + static_cast<std::int32_t>(b);
      }
      return 0;
    }
    case 1:
      // Position and wheel ignore the waiting flag and the button choices.
      return input.mouseX;
    case 2:
      return input.mouseY;
    case 3:
      return input.mouseWheel;
    default:
      return 0;
  }
}

std::int32_t StickAngle(std::int32_t x, std::int32_t y) {
  // Without this test a centred stick would read as 900, down, because atan2 of 0 and negative
  // zero is a half turn.
  if (x == 0 && y == 0) return 0;
  // With x first and y negated, the angle is measured clockwise from up, between minus and plus
  // one half turn.
  const double halfTurns = std::atan2(static_cast<double>(x), -static_cast<double>(y)) / kHalfTurn;
  const auto tenths = static_cast<std::int32_t>(halfTurns * kTenthsPerHalfTurn);
  // The offset turns "from up" into "from right" and keeps the sum at 900 or more, so the
  // remainder is not negative. Stick right: 900 + 2700 = 3600, which wraps to 0. Stick left: -900
  // + 2700 = 1800.
  return (tenths + kUpAngle) % kTenthsPerTurn;
}

std::int32_t ReadPadAnalog(std::int32_t subMode) {
  const GameInput& input = g_GameInput;
  switch (subMode) {
    case 1:
      return input.stickY;
    case 2:
      return input.stickX;
    case 3:
      return StickAngle(input.stickX, input.stickY);
    case 4:
      return StickDistance(input.stickX, input.stickY);
    case 5:
      return input.stickRy;
    case 6:
      return input.stickRx;
    case 7:
      return StickAngle(input.stickRx, input.stickRy);
    case 8:
      return StickDistance(input.stickRx, input.stickRy);
    case 9:
      return TriggerPerMille(input.leftTrigger);
    case 10:
      return TriggerPerMille(input.rightTrigger);
    case 11:
      return input.stickZ;
    default:
      return 0;
  }
}

std::int32_t ReadPadHat(std::int32_t subMode) {
  const GameInput& input = g_GameInput;
  const std::int32_t angle = input.povRaw;
  if (angle == kHatCentred) return 0;
  switch (subMode) {
    case kFourWays:
      // Four ways compares the resolved angle, while the other sub-modes use the raw one; the
      // centred test above is on the raw angle for all of them.
      return ExactHatCode(input.povResolved, {0, 9000, 18000, 27000}, {8, 6, 2, 4});
    case kEightWays:
      return ExactHatCode(angle, {0, 4500, 9000, 13500, 18000, 22500, 27000, 31500},
                          {8, 9, 6, 3, 2, 1, 4, 7});
    case kOnlyUp:
      return HatPointsUp(angle) ? 8 : 0;
    case kOnlyDown:
      return HatPointsDown(angle) ? 2 : 0;
    case kOnlyLeft:
      return HatPointsLeft(angle) ? 4 : 0;
    case kOnlyRight:
      return HatPointsRight(angle) ? 6 : 0;
    case kUpOrDown:
      // The two ranges do not overlap, so the order of the tests is free; a hat at 9000 lies in
      // neither and gives 0.
      return HatPointsDown(angle) ? 2 : HatPointsUp(angle) ? 8 : 0;
    case kLeftOrRight:
      return HatPointsLeft(angle) ? 4 : HatPointsRight(angle) ? 6 : 0;
    default:
      return 0;
  }
}

std::int32_t ReadTouch(std::int32_t subMode, std::int32_t index) {
  if (index >= RuZiv::Input_GetTouchCount()) return kNoTouch;
  int x = 0;
  int y = 0;
  int id = 0;
  int device = 0;
  float value = 0;
  if (RuZiv::Input_GetTouchPoint(index, &x, &y, &id, &device, &value) < 0) return kNoTouch;
  // At least 1, so that the divisions below cannot divide by zero.
  const std::int32_t zoom = std::max(1, g_ScreenZoom);
  switch (subMode) {
    case 1:
      // With a zoom of 2 and a width of 640, x = 700 becomes 350 and is held to 320. The upper
      // limit itself can be returned, one past the last pixel column.
      return std::clamp(x / zoom, 0, g_ScreenWidth / zoom);
    case 2:
      return std::clamp(y / zoom, 0, g_ScreenHeight / zoom);
    case 3:
      // A touch id of INT_MIN has no absolute value; it stays as it is.
      return id == INT32_MIN ? id : std::abs(id);
    default:
      return kNoTouch;
  }
}
