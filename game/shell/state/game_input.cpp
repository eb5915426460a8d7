#include "game/shell/state/game_input.h"

GameInput g_GameInput;
std::int32_t g_TextInputActive = 0;

GameInput::GameInput() { ResetGameInput(*this); }

void ResetGameInput(GameInput& input) {
  input.mouseWheel = 0;
  input.mouseMoveX = input.mouseMoveY = 0;
  input.mouseX2 = input.mouseY2 = 0;
  input.upWins = input.downWins = input.leftWins = input.rightWins = 0;
  input.keys.fill(0);
  input.captureKeyHeld = input.captureKeyPressed = 0;
  input.button1Repeat = input.button2Repeat = 0;
  input.button1HeldFrames = input.button2HeldFrames = 0;
  input.padBits = 0;
  input.spare = 0;
  input.stickX = input.stickY = input.stickRx = input.stickRy = input.stickZ = 0;
  input.spareAxes.fill(0);
  input.spareAxes2.fill(0);
  input.leftTrigger = input.rightTrigger = 0;
  input.povRaw = input.povLastCardinal = input.povResolved = -1;
  input.inputAllowed.fill(1);
  input.escapeHeld = input.escapePressed = 0;
  input.povCentredSeen = 1;
  ClearFrameInput(input);
}

void ClearFrameInput(GameInput& input) {
  input.autoButton.fill(0);
  input.autoDir.fill(0);
  input.autoKeys.fill(0);
  input.autoMouse.fill(0);
  input.autoWheelGiven = 0;
  input.autoMouseX = input.autoMouseY = input.autoWheel = kNoAutomaticValue;
  input.autoGiven = 0;
}
