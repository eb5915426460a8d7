#pragma once
// The game's own view of the input devices: once per logic frame the poll
// (PollGameInput) merges keyboard, pad 1 and mouse with the input
// permissions and the one-frame automatic input of event commands into the
// virtual directions and buttons that the map scene, the windows, the event
// commands and the shell read. Readers read the fields directly; only the
// poll, the resets and the input commands write them.
//
// Directions are numbered as on a numeric keypad: 2 down, 4 left, 6 right,
// 8 up, 1/3/7/9 the diagonals, 0 none. Flags are bytes 0/1.

#include <array>
#include <cstdint>

#include "library/input/RzInputState.h"

// GameInput's mouse buttons.
enum MouseButton : std::size_t { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2 };
inline constexpr std::size_t kMouseButtonCount = 3;
// By MouseButton, where GameInput::autoMouse keeps the button (its order is
// left, middle, right).
inline constexpr std::size_t kAutoMouseIndex[kMouseButtonCount] = {0, 2, 1};

// The four directions in the order the direction arrays keep them.
enum Direction : std::size_t { kDirUp = 0, kDirDown = 1, kDirLeft = 2, kDirRight = 3 };
inline constexpr std::size_t kDirectionCount = 4;

// The device buttons: decision, cancel, sub and the fourth (the left trigger).
inline constexpr std::size_t kButtonCount = 4;

// The function keys with flags, in the order of GameInput::functionKeys.
enum FunctionKey : std::size_t {
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF9,
  kF8,
  kF10,
  kF11,
  kF12,
  kFunctionKeyCount
};

// Indexes of GameInput::inputAllowed besides the 256 keyboard keys.
enum InputPermission : std::size_t {
  kAllowDecision = 256,
  kAllowCancel = 257,
  kAllowSub = 258,
  kAllowUp = 259,
  kAllowDown = 260,
  kAllowLeft = 261,
  kAllowRight = 262,
  // 263-269: the same seven for the hero on the map.
  kAllowMouse = 270,
  kAllowPad = 271,
  kPermissionCount = 272,
};
// From a key's permission in the game to its permission for the hero.
inline constexpr std::size_t kHeroPermissionOffset = 7;

// The value the automatic mouse position and wheel hold when none is given.
inline constexpr std::int32_t kNoAutomaticValue = -1000;

struct GameInput {
  // The fields' defaults, then ResetGameInput: everything is allowed.
  GameInput();

  // Left, right, middle held at the end of the last mouse update.
  std::array<std::uint8_t, kMouseButtonCount> mousePrevHeld{};
  // By Direction: held this frame, all sources merged.
  std::array<std::uint8_t, kDirectionCount> dirHeld{};
  std::uint8_t ctrlHeld = 0;
  std::uint8_t shiftHeld = 0;
  std::uint8_t ctrlPressed = 0;
  std::uint8_t shiftPressed = 0;
  std::uint8_t altHeld = 0;
  // By Direction: went down this frame.
  std::array<std::uint8_t, kDirectionCount> dirPressed{};
  // Of two opposite directions held, the one pressed later wins.
  std::uint8_t upWins = 0;
  std::uint8_t downWins = 0;
  std::uint8_t leftWins = 0;
  std::uint8_t rightWins = 0;
  // By Direction: the one direction of the four-way reading.
  std::array<std::uint8_t, kDirectionCount> dirSingle{};
  // By MouseButton: held now, and went down in this frame.
  std::array<std::uint8_t, kMouseButtonCount> mouseHeld{};
  std::array<std::uint8_t, kMouseButtonCount> mousePressed{};
  // The mouse in game-screen pixels.
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  // Eight-way direction from the winners; four-way from dirSingle.
  std::int32_t dir8 = 0;
  std::int32_t dir4 = 0;
  // 2/4/6/8 for a direction that went down this frame.
  std::int32_t dirPressedCode = 0;
  // dirPressedCode, or dir4 on key-repeat frames.
  std::int32_t dir4Repeat = 0;
  // dir8 when it differs from the last poll's, else 0; or dir8 on repeats.
  std::int32_t dir8Changed = 0;
  std::int32_t dir8Repeat = 0;
  // The wheel's notches in this frame.
  std::int32_t mouseWheel = 0;
  // The position's change since the last poll.
  std::int32_t mouseMoveX = 0;
  std::int32_t mouseMoveY = 0;
  // 8/2/0 from the vertical winner; the same only on the frame the winning
  // key went down; or on repeat frames. Then 4/6/0 likewise.
  std::int32_t dirVertical = 0;
  std::int32_t dirVerticalPressed = 0;
  std::int32_t dirVerticalRepeat = 0;
  std::int32_t dirHorizontal = 0;
  std::int32_t dirHorizontalPressed = 0;
  std::int32_t dirHorizontalRepeat = 0;
  // The devices' decision, cancel, sub and fourth button.
  std::array<std::uint8_t, kButtonCount> buttonHeld{};
  std::array<std::uint8_t, kButtonCount> buttonPressed{};
  // The buttons the game acts on: the device buttons, or the recorded ones
  // while a replay plays.
  std::array<std::uint8_t, kButtonCount> gameButtonHeld{};
  std::array<std::uint8_t, kButtonCount> gameButtonPressed{};
  // By FunctionKey: held, went down this frame; F10 also reports its release.
  std::array<std::uint8_t, kFunctionKeyCount> functionKeyHeld{};
  std::array<std::uint8_t, kFunctionKeyCount> functionKeyPressed{};
  std::uint8_t f10Released = 0;
  // Print Screen, Scroll Lock or Pause.
  std::uint8_t captureKeyHeld = 0;
  std::uint8_t captureKeyPressed = 0;
  // The position of the last poll (setting the mouse position writes it
  // too, so that the jump is no movement).
  std::int32_t mouseX2 = 0;
  std::int32_t mouseY2 = 0;
  // The position before clamping and halving (negative: outside the screen).
  std::int32_t recordedMouseX = 0;
  std::int32_t recordedMouseY = 0;
  // By DirectInput key code, after permissions and automatic input; all 0
  // while the window is inactive.
  std::array<std::uint8_t, 256> keys{};
  // As read, also while inactive.
  std::array<std::uint8_t, 256> rawKeys{};
  // 1 on the key-repeat frames of the decision and cancel buttons.
  std::uint8_t button1Repeat = 0;
  std::uint8_t button2Repeat = 0;
  // Frames the decision and cancel buttons have been held; 0 when released.
  std::int32_t button1HeldFrames = 0;
  std::int32_t button2HeldFrames = 0;
  std::int32_t spare = 0;
  std::uint8_t enterHeld = 0;
  std::uint8_t enterPressed = 0;
  // Pad 1's result bits plus 0x4000 left trigger and 0x8000 right trigger.
  std::int32_t padBits = 0;
  // The automatic input of the current frame (the automatic-input command):
  // decision, cancel, sub; by Direction; by key code; left, middle, right.
  std::array<std::uint8_t, 3> autoButton{};
  std::array<std::uint8_t, kDirectionCount> autoDir{};
  std::array<std::uint8_t, 256> autoKeys{};
  std::array<std::uint8_t, 3> autoMouse{};
  std::uint8_t autoWheelGiven = 0;
  std::int32_t autoMouseX = kNoAutomaticValue;
  std::int32_t autoMouseY = kNoAutomaticValue;
  std::int32_t autoWheel = kNoAutomaticValue;
  std::uint8_t autoGiven = 0;
  // 1 allowed, by InputPermission and key code.
  std::array<std::uint8_t, kPermissionCount> inputAllowed{};
  std::uint8_t escapeHeld = 0;
  // The Escape key went down in this frame.
  std::uint8_t escapePressed = 0;
  // 1 once the pad's hat has read centred.
  std::uint8_t povCentredSeen = 1;
  // Either Windows key, from rawKeys (so also while inactive).
  std::uint8_t windowsKeyHeld = 0;
  std::uint8_t windowsKeyPressed = 0;
  RuZiv::PadRawState padRaw{};
  RuZiv::PadXInputState padXInput{};
  // The automatic key input of this frame presses Enter.
  std::uint8_t autoEnter = 0;
  // The hat; the last of 0, 9000, 18000, 27000 seen; the hat reduced to
  // the four directions (-1 centred).
  std::int32_t povRaw = -1;
  std::int32_t povLastCardinal = -1;
  std::int32_t povResolved = -1;
  // Pad 1's axes (-1000 to 1000) and XInput triggers (0-255, -1 without an
  // XInput reading).
  std::int32_t stickX = 0;
  std::int32_t stickY = 0;
  std::array<std::int32_t, 2> spareAxes{};
  std::int32_t stickRx = 0;
  std::int32_t stickRy = 0;
  std::array<std::int32_t, 2> spareAxes2{};
  std::int32_t leftTrigger = 0;
  std::int32_t rightTrigger = 0;
  std::int32_t stickZ = 0;
};

extern GameInput g_GameInput;

// The reset of every title entry (and of the construction of g_GameInput):
// the counters, winners, keys and readings 0, the hat -1, every input
// allowed, then ClearFrameInput.
void ResetGameInput(GameInput& input = g_GameInput);
// Forgets the automatic input of the frame.
void ClearFrameInput(GameInput& input = g_GameInput);

// 1 while a text input opened by an event command is open; set by the string
// command, cleared when the input ends. Another text input waits meanwhile.
extern std::int32_t g_TextInputActive;
