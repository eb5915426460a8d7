// The readings derived from the four held directions.

#include <algorithm>

#include "game/shell/input/game_input_parts.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// Codes follow the numeric keypad: 8 up, 2 down, 4 left, 6 right. Like kOpposite, kHandOver and
// WinsFlag, the table is indexed in the order up, down, left, right, so all four must change
// together.
constexpr std::int32_t kCode[kDirectionCount] = {8, 2, 4, 6};
constexpr std::size_t kOpposite[kDirectionCount] = {kDirDown, kDirUp, kDirRight, kDirLeft};
// Who takes the four-way reading over when the direction in it is released.
constexpr std::size_t kHandOver[kDirectionCount][3] = {
    {kDirDown, kDirLeft, kDirRight},
    {kDirUp, kDirLeft, kDirRight},
    {kDirRight, kDirUp, kDirDown},
    {kDirLeft, kDirUp, kDirDown},
};

struct Transitions {
  bool pressed[kDirectionCount];
  bool released[kDirectionCount];
};

// Compares this poll's held states with the last poll's, so memory.dirHeld must still hold the old
// values when this runs. A direction held in both polls is neither pressed nor released.
Transitions TransitionsOf(const GameInput& input, const GameInputPollMemory& memory) {
  Transitions t{};
  for (std::size_t d = 0; d < kDirectionCount; ++d) {
    t.pressed[d] = input.dirHeld[d] != 0 && memory.dirHeld[d] == 0;
    t.released[d] = input.dirHeld[d] == 0 && memory.dirHeld[d] != 0;
  }
  return t;
}

std::uint8_t* WinsFlag(GameInput& input, std::size_t d) {
  std::uint8_t* flags[kDirectionCount] = {&input.upWins, &input.downWins, &input.leftWins, &input.rightWins};
  return flags[d];
}

// Of two opposite directions held, the one pressed later wins; releasing the
// winner hands the win back to the other when that is still held.
void UpdateWinners(GameInput& input, const Transitions& t) {
  // When two opposites are pressed in the same poll, the later index wins: up is set first, then
  // down sets itself and clears up. In the same way right beats left.
  for (std::size_t d = 0; d < kDirectionCount; ++d) {
    const std::size_t opposite = kOpposite[d];
    if (t.pressed[d]) {
      *WinsFlag(input, d) = 1;
      *WinsFlag(input, opposite) = 0;
    }
    if (t.released[d]) {
      *WinsFlag(input, d) = 0;
      // Releasing the loser sets the winner's flag to 1 again, which changes nothing. When both
      // are released together neither is held, so both flags end at 0.
      if (input.dirHeld[opposite] != 0) *WinsFlag(input, opposite) = 1;
    }
  }
}

// Adds the sideways winner to the vertical code: up with left is 8 - 1 = 7, down with right is 2 +
// 1 = 3. Without a vertical winner the result is 4, 6 or 0.
std::int32_t EightWay(const GameInput& input) {
  const std::int32_t side = input.leftWins != 0 ? -1 : input.rightWins != 0 ? 1 : 0;
  if (input.upWins != 0) return 8 + side;
  if (input.downWins != 0) return 2 + side;
  return side == -1 ? 4 : side == 1 ? 6 : 0;
}

// The one direction of the four-way reading: the latest pressed, or after
// its release the first still held in the released one's hand-over order.
void UpdateSingle(GameInput& input, const Transitions& t) {
  // Example: up is held and right is pressed, so right becomes the single direction. When right is
  // released nothing is left in dirSingle, and its hand-over order left, up, down finds up still
  // held. Releasing a direction that is not the single one leaves the reading as it is.
  for (std::size_t d = 0; d < kDirectionCount; ++d) {
    if (t.pressed[d]) {
      input.dirSingle.fill(0);
      input.dirSingle[d] = 1;
    } else if (t.released[d]) {
      input.dirSingle[d] = 0;
      if (std::ranges::all_of(input.dirSingle, [](std::uint8_t f) { return f == 0; })) {
        for (std::size_t next : kHandOver[d]) {
          if (input.dirHeld[next] != 0) {
            input.dirSingle[next] = 1;
            break;
          }
        }
      }
    }
  }
  input.dir4 = 0;
  for (std::size_t d = 0; d < kDirectionCount; ++d) {
    if (input.dirSingle[d] != 0) {
      input.dir4 = kCode[d];
      break;
    }
  }
}

// 8 or 2 (4 or 6) when `code` names the direction pressed this poll.
std::int32_t PressedAxisCode(std::int32_t code, std::size_t first, const Transitions& t) {
  // Relies on the two directions of an axis being neighbours in the index order, so `first` must
  // be kDirUp or kDirLeft.
  if (code == kCode[first] && t.pressed[first]) return code;
  if (code == kCode[first + 1] && t.pressed[first + 1]) return code;
  return 0;
}

}  // namespace

// Both settings are divided by the frame step and raised to at least 1. With delay 400, interval
// 100 and step 16, first is 25 and interval 6, so counts 25, 31, 37 and so on repeat. A count of 0
// never does.
bool IsKeyRepeatFrame(std::int32_t heldFrames) {
  const std::int32_t step = std::max(1, g_FrameStep);
  const std::int32_t first = std::max(1, g_SystemState.keyRepeatDelay / step);
  const std::int32_t interval = std::max(1, g_SystemState.keyRepeatInterval / step);
  return heldFrames == first || (heldFrames > first && (heldFrames - first) % interval == 0);
}

// Expects input.dirHeld to be filled for this poll and the win flags and dirSingle to survive from
// the last one. The winners come first because the eight-way and axis readings are built from
// them.
void ResolveDirections(GameInput& input, GameInputPollMemory& memory) {
  const Transitions t = TransitionsOf(input, memory);
  UpdateWinners(input, t);
  input.dir8 = EightWay(input);
  // A counter of 0 cannot be a repeat frame, so the poll that changes the direction reports only
  // the change itself. Counting up is not done here.
  if (input.dir8 == 0 || input.dir8 != memory.dir8) memory.holdCounter = 0;
  UpdateSingle(input, t);

  input.dirVertical = input.upWins != 0 ? 8 : input.downWins != 0 ? 2 : 0;
  input.dirHorizontal = input.leftWins != 0 ? 4 : input.rightWins != 0 ? 6 : 0;
  input.dirPressedCode = 0;
  for (std::size_t d = 0; d < kDirectionCount; ++d) {
    input.dirPressed[d] = t.pressed[d] ? 1 : 0;
    if (t.pressed[d]) input.dirPressedCode = kCode[d];
  }
  // A change to no direction also gives 0, because dir8 itself is 0 then.
  input.dir8Changed = input.dir8 != memory.dir8 ? input.dir8 : 0;
  // The repeat readings start out as this poll's fresh presses; the hold counter's repeat frames
  // further down replace them with the direction being held.
  input.dir4Repeat = input.dirPressedCode;
  input.dir8Repeat = input.dir8Changed;
  input.dirVerticalPressed = PressedAxisCode(input.dirVertical, kDirUp, t);
  input.dirHorizontalPressed = PressedAxisCode(input.dirHorizontal, kDirLeft, t);
  input.dirVerticalRepeat = input.dirVerticalPressed;
  input.dirHorizontalRepeat = input.dirHorizontalPressed;

  input.button1Repeat = IsKeyRepeatFrame(input.button1HeldFrames) ? 1 : 0;
  input.button2Repeat = IsKeyRepeatFrame(input.button2HeldFrames) ? 1 : 0;
  if (IsKeyRepeatFrame(memory.holdCounter)) {
    input.dir4Repeat = input.dir4;
    input.dir8Repeat = input.dir8;
    input.dirVerticalRepeat = input.dirVertical;
    input.dirHorizontalRepeat = input.dirHorizontal;
  }
  // Stored last, since the transitions, the counter reset and dir8Changed all compare against the
  // previous poll's values.
  memory.dir8 = input.dir8;
  memory.dirHeld = input.dirHeld;
}
