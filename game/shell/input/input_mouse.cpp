// The mouse as the game reads it.

#include <algorithm>

#include "game/shell/input/game_input_parts.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInput.h"

namespace {

// Device button bits by MouseButton.
constexpr int kDeviceBit[kMouseButtonCount] = {0x1, 0x2, 0x4};

void PollButtons(GameInput& input, bool deviceRead, bool inside) {
  const int device = deviceRead ? RuZiv::Input_GetMouseButtons() : 0;
  for (std::size_t b = 0; b < kMouseButtonCount; ++b) {
    // A press must start inside the screen; once held it may leave it.
    const bool fromDevice = (device & kDeviceBit[b]) != 0 && (inside || input.mousePrevHeld[b] != 0);
    input.mouseHeld[b] = input.autoMouse[kAutoMouseIndex[b]] != 0 || fromDevice ? 1 : 0;
    input.mousePressed[b] = input.mouseHeld[b] != 0 && input.mousePrevHeld[b] == 0 ? 1 : 0;
  }
  input.mousePrevHeld = input.mouseHeld;
}

void PollWheel(GameInput& input, bool deviceRead, const GameInputPollMemory& memory) {
  if (input.autoWheelGiven != 0) {
    input.mouseWheel = input.autoWheel;
  } else if (deviceRead) {
    const int notches = RuZiv::Input_GetWheelNotches(1);
    // Turning the wheel to come back to the window is no input.
    input.mouseWheel = memory.wasActive[0] && memory.wasActive[1] ? notches : 0;
  }
}

// With the cursor setting off the cursor hides over the game, and shows
// again outside it and while the window is inactive.
void UpdateCursor(std::int32_t mouseY) {
  if (g_SystemState.cursorVisible != 0) return;
  const bool shown = RuZiv::Window_IsCursorShown() != 0;
  if (RuZiv::Window_IsActive() == 0 || (mouseY < -1 && !shown)) {
    RuZiv::Window_SetCursorVisible(1);
  } else if (mouseY >= 0 && shown) {
    RuZiv::Window_SetCursorVisible(0);
  }
}

}  // namespace

void PollMouse(GameInput& input, bool active, GameInputPollMemory& memory) {
  input.mouseHeld.fill(0);
  input.mousePressed.fill(0);
  const bool deviceRead = active && input.inputAllowed[kAllowMouse] != 0;
  // Without a reading the last position stands; it is taken before the
  // clamping and halving, which must not be applied to it twice.
  std::int32_t x = input.recordedMouseX;
  std::int32_t y = input.recordedMouseY;
  if (deviceRead) RuZiv::Input_GetMousePosition(&x, &y);
  if (input.autoMouseX != kNoAutomaticValue) x = input.autoMouseX;
  if (input.autoMouseY != kNoAutomaticValue) y = input.autoMouseY;
  const bool inside = x >= 0 && x <= g_ScreenWidth && y >= 0 && y <= g_ScreenHeight;

  PollButtons(input, deviceRead, inside);
  PollWheel(input, deviceRead, memory);
  input.recordedMouseX = x;
  input.recordedMouseY = y;
  UpdateCursor(y);

  x = std::clamp(x, 0, g_ScreenWidth);
  y = std::clamp(y, 0, g_ScreenHeight);
  if (g_ScreenZoom == 2) {
    x /= 2;
    y /= 2;
  }
  input.mouseX = x;
  input.mouseY = y;
  input.mouseMoveX = x - input.mouseX2;
  input.mouseMoveY = y - input.mouseY2;
  input.mouseX2 = x;
  input.mouseY2 = y;
}
