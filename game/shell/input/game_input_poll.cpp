/*
 * Builds one frame's input in g_GameInput from pad, keyboard, mouse and automatic input, or from a
 * replay. PollGameInput reads the pad and keyboard first, because directions and buttons are
 * worked out from them; either the live or the playback branch then fills the held states, and the
 * shared steps after it derive presses and hold times. A press is a key held now but not in the
 * previous poll, whose states g_GameInputPollMemory carries over. A second poll within one frame
 * would therefore lose that frame's presses.
 */
#include "game/shell/input/game_input_poll.h"

#include <algorithm>
#include <initializer_list>

#include "game/shell/input/game_input_parts.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/steam_overlay.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInput.h"

GameInputPollMemory g_GameInputPollMemory;

namespace {

constexpr int kPad1 = 1;
constexpr double kPadDeadZone = 0.2;
constexpr std::int32_t kStickThreshold = 50;
constexpr std::int32_t kFourthButtonBit = 0x4000;

// DirectInput key codes.
enum Key : std::size_t {
  kKeyEscape = 0x01,
  kKeyBackspace = 0x0E,
  kKeyEnter = 0x1C,
  kKeyLeftCtrl = 0x1D,
  kKeyLeftShift = 0x2A,
  kKeyRightShift = 0x36,
  kKeyLeftAlt = 0x38,
  kKeySpace = 0x39,
  kKeyScrollLock = 0x46,
  kKeyPad8 = 0x48,
  kKeyPad4 = 0x4B,
  kKeyPad6 = 0x4D,
  kKeyPad2 = 0x50,
  kKeyPad0 = 0x52,
  kKeyKanji = 0x94,
  kKeyPadEnter = 0x9C,
  kKeyRightCtrl = 0x9D,
  kKeyPrintScreen = 0xB7,
  kKeyRightAlt = 0xB8,
  kKeyPause = 0xC5,
  kKeyUp = 0xC8,
  kKeyLeft = 0xCB,
  kKeyRight = 0xCD,
  kKeyDown = 0xD0,
  kKeyInsert = 0xD2,
  kKeyLeftWindows = 0xDB,
  kKeyRightWindows = 0xDC,
};
// By FunctionKey.
constexpr std::size_t kFunctionKeyCodes[kFunctionKeyCount] = {0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41,
                                                              0x43, 0x42, 0x44, 0x57, 0x58};
constexpr std::size_t kF10Index = kF10;

bool AnyKey(const std::array<std::uint8_t, 256>& keys, std::initializer_list<std::size_t> codes) {
  return std::ranges::any_of(codes, [&](std::size_t code) { return keys[code] != 0; });
}

// The keyboard key assigned to `button` (keys are kept as 100 + code).
bool AssignedKey(const std::array<std::uint8_t, 256>& keys, std::size_t button) {
  // An assignment of 128 gives code 28 (0x1C, Enter). Values below 100 or above 355 match no key,
  // which also keeps the index inside the 256 entries.
  const std::int32_t code = g_SystemState.keyAssignments[button] - 100;
  return code >= 0 && code < 256 && keys[static_cast<std::size_t>(code)] != 0;
}
bool AssignedPadButton(const GameInput& input, std::size_t button) {
  // Entries 0-2 of the table are keyboard keys, and entries 3-5 are the pad's bit masks for the
  // same three buttons. A mask of 0 matches nothing.
  return (input.padBits & g_SystemState.keyAssignments[3 + button]) != 0;
}

std::uint8_t Flag(bool value) { return value ? 1 : 0; }
std::uint8_t NewlyHeld(std::uint8_t now, std::uint8_t before) { return Flag(now != 0 && before == 0); }

// The hat's range of each direction, in hundredths of a degree; the hat's
// value is compared unsigned, so a centred hat (-1) is in none.
bool HatPoints(std::int32_t pov, std::size_t direction) {
  const auto angle = static_cast<std::uint32_t>(pov);
  // Neighbouring ranges share their end values, so a diagonal holds two directions: 4500 is both
  // up and right, 22500 both down and left. Up needs two ranges because it lies across the zero
  // point.
  switch (direction) {
    case kDirUp:
      return angle <= 4500 || (angle >= 31500 && angle <= 36000);
    case kDirDown:
      return angle >= 13500 && angle <= 22500;
    case kDirLeft:
      return angle >= 22500 && angle <= 31500;
    default:
      return angle >= 4500 && angle <= 13500;
  }
}

void ReadKeyboard(GameInput& input, bool active) {
  // The raw keys are read even for an inactive window, since the Windows-key check uses them
  // without regard to activity.
  RuZiv::Input_GetAllKeyStates(input.rawKeys.data());
  if (active) {
    input.keys = input.rawKeys;
  } else {
    input.keys.fill(0);
  }
  for (std::size_t k = 0; k < 256; ++k) {
    // Automatic keys are joined in last, so they get past both the permission and the inactive
    // window, and every entry ends as exactly 0 or 1.
    input.keys[k] = Flag((input.keys[k] != 0 && input.inputAllowed[k] != 0) || input.autoKeys[k] != 0);
  }
  // Taken from the automatic keys alone, so a real Enter press does not set it.
  input.autoEnter = input.autoKeys[kKeyEnter];
}

void ReadDirections(GameInput& input, bool active) {
  const bool hatOn = g_SystemState.reservedFlags2[0] != 0;
  const bool analogOn = g_SystemState.reservedFlags2[1] != 0;
  struct Source {
    std::size_t permission;
    bool stick;
    std::size_t key1;
    std::size_t key2;
  };
  // The threshold itself counts: a stickX of 50 is right and 49 is not. Up is the negative side of
  // stickY. The rows must follow the order of the direction constants, because the loop uses the
  // row number as the direction.
  const Source sources[kDirectionCount] = {
      {kAllowUp, input.stickY <= -kStickThreshold, kKeyUp, kKeyPad8},
      {kAllowDown, input.stickY >= kStickThreshold, kKeyDown, kKeyPad2},
      {kAllowLeft, input.stickX <= -kStickThreshold, kKeyLeft, kKeyPad4},
      {kAllowRight, input.stickX >= kStickThreshold, kKeyRight, kKeyPad6},
  };
  for (std::size_t d = 0; d < kDirectionCount; ++d) {
    const Source& s = sources[d];
    const bool device = active && input.inputAllowed[s.permission] != 0 &&
                        ((analogOn && s.stick) || AnyKey(input.keys, {s.key1, s.key2}));
    // The hat needs no permission; an inactive window has centred it.
    const bool hat = input.povCentredSeen != 0 && hatOn && HatPoints(input.padRaw.POV[0], d);
    // An automatic direction works without permission and in an inactive window. An automatic
    // arrow key does not: it arrives through input.keys and so is held to the device's conditions.
    input.dirHeld[d] = Flag(input.autoDir[d] != 0 || device || hat);
  }
}

void ReadModifierKeys(GameInput& input, bool active, GameInputPollMemory& memory) {
  const auto& keys = input.keys;
  input.ctrlHeld = Flag(active && AnyKey(keys, {kKeyRightCtrl, kKeyLeftCtrl}));
  input.shiftHeld = Flag(active && AnyKey(keys, {kKeyLeftShift, kKeyRightShift}));
  input.captureKeyHeld = Flag(active && AnyKey(keys, {kKeyPrintScreen, kKeyScrollLock, kKeyPause}));
  input.altHeld = Flag(active && AnyKey(keys, {kKeyLeftAlt, kKeyRightAlt}));
  input.enterHeld = Flag(active && keys[kKeyEnter] != 0);
  // Read from the raw keys, so neither permissions nor an inactive window hide the Windows key.
  input.windowsKeyHeld = Flag(AnyKey(input.rawKeys, {kKeyLeftWindows, kKeyRightWindows}));
  input.ctrlPressed = NewlyHeld(input.ctrlHeld, memory.ctrl);
  input.shiftPressed = NewlyHeld(input.shiftHeld, memory.shift);
  input.captureKeyPressed = NewlyHeld(input.captureKeyHeld, memory.captureKey);
  input.enterPressed = NewlyHeld(input.enterHeld, memory.enter);
  input.windowsKeyPressed = NewlyHeld(input.windowsKeyHeld, memory.windowsKey);
  // Stored only after the comparisons above; done earlier, no press would ever be found.
  memory.ctrl = input.ctrlHeld;
  memory.shift = input.shiftHeld;
  memory.alt = input.altHeld;
  memory.captureKey = input.captureKeyHeld;
  memory.enter = input.enterHeld;
  memory.windowsKey = input.windowsKeyHeld;
}

// The devices' buttons with permissions and the automatic input; the fourth
// button is the left trigger.
std::array<std::uint8_t, kButtonCount> GameButtons(const GameInput& input, bool active) {
  // The keys need no activity check here, as ReadKeyboard leaves only the automatic ones in an
  // inactive window. Those still need the button's permission, while autoButton does not.
  const auto& keys = input.keys;
  const auto& allowed = input.inputAllowed;
  const bool decision = allowed[kAllowDecision] != 0 &&
                        (AssignedPadButton(input, 0) || AssignedKey(keys, 0) ||
                         AnyKey(keys, {kKeyEnter, kKeySpace, kKeyPadEnter}));
  const bool cancel = allowed[kAllowCancel] != 0 &&
                      (AssignedPadButton(input, 1) || AssignedKey(keys, 1) ||
                       AnyKey(keys, {kKeyPad0, kKeyInsert, kKeyEscape, kKeyBackspace}));
  const bool sub = allowed[kAllowSub] != 0 && (AssignedPadButton(input, 2) ||
                                                AnyKey(keys, {kKeyLeftShift, kKeyRightShift}) ||
                                                AssignedKey(keys, 2));
  return {Flag(input.autoButton[0] != 0 || decision), Flag(input.autoButton[1] != 0 || cancel),
          Flag(input.autoButton[2] != 0 || sub), Flag(active && (input.padBits & kFourthButtonBit) != 0)};
}

// During playback the devices' own buttons, without permissions or the
// automatic input; there is no fourth button.
std::array<std::uint8_t, kButtonCount> PlaybackButtons(const GameInput& input, bool active) {
  // Stands in for the keyboard while the window is inactive. The raw keys have not been through
  // ReadKeyboard's filter, so activity has to be checked here.
  std::array<std::uint8_t, 256> none{};
  const auto& keys = active ? input.rawKeys : none;
  return {Flag(AssignedPadButton(input, 0) || AssignedKey(keys, 0) || AnyKey(keys, {kKeyEnter, kKeySpace})),
          Flag(AssignedPadButton(input, 1) || AssignedKey(keys, 1) ||
               AnyKey(keys, {kKeyPad0, kKeyInsert, kKeyKanji, kKeyEscape, kKeyBackspace})),
          Flag(AssignedPadButton(input, 2) || AnyKey(keys, {kKeyLeftShift, kKeyRightShift}) ||
               AssignedKey(keys, 2)),
          0};
}

void SetButtons(GameInput& input, const std::array<std::uint8_t, kButtonCount>& held,
                GameInputPollMemory& memory) {
  // Live play and playback both pass through here, so the remembered buttons stay current when one
  // changes to the other.
  input.buttonHeld = held;
  for (std::size_t b = 0; b < kButtonCount; ++b) input.buttonPressed[b] = NewlyHeld(held[b], memory.buttonHeld[b]);
  memory.buttonHeld = held;
}

void ReadLiveFrame(GameInput& input, bool active, GameInputPollMemory& memory) {
  ReadDirections(input, active);
  PollMouse(input, active, memory);
  ReadModifierKeys(input, active, memory);
  SetButtons(input, GameButtons(input, active), memory);
  input.escapeHeld = input.keys[kKeyEscape];
  input.escapePressed = NewlyHeld(input.escapeHeld, memory.escape);
  memory.escape = input.escapeHeld;
  // In live play the game's buttons are the device buttons. Playback keeps the two apart, with
  // gameButtonHeld coming from the recording.
  input.gameButtonHeld = input.buttonHeld;
  const auto& d = input.dirHeld;
  const auto& b = input.gameButtonHeld;
  // What is recorded already includes permissions and automatic input, so playback applies neither
  // again. The directions are recorded before ResolveDirections, which then runs on played-back
  // ones as well.
  RecordReplayInput(d[kDirUp] != 0, d[kDirDown] != 0, d[kDirLeft] != 0, d[kDirRight] != 0, b[0] != 0, b[1] != 0,
                    b[2] != 0, b[3] != 0);
}

void ReadPlaybackFrame(GameInput& input, bool active, GameInputPollMemory& memory) {
  // The player's own buttons stay readable in buttonHeld during playback, without mixing into the
  // recorded ones.
  SetButtons(input, PlaybackButtons(input, active), memory);
  const ReplayInput played = PlayReplayInput();
  input.dirHeld = {Flag(played.up), Flag(played.down), Flag(played.left), Flag(played.right)};
  for (std::size_t b = 0; b < kButtonCount; ++b) input.gameButtonHeld[b] = Flag(played.buttons[b]);
}

void CountHeldGameButtons(GameInput& input, GameInputPollMemory& memory) {
  for (std::size_t b = 0; b < kButtonCount; ++b) {
    // Compared with a memory of its own, because in playback these buttons differ from buttonHeld.
    input.gameButtonPressed[b] = NewlyHeld(input.gameButtonHeld[b], memory.gameButtonHeld[b]);
  }
  memory.gameButtonHeld = input.gameButtonHeld;
  // Counts polls, the first included: a button held for three polls gives 1, 2, 3 and then 0 on
  // release.
  input.button1HeldFrames = input.gameButtonHeld[0] != 0 ? input.button1HeldFrames + 1 : 0;
  input.button2HeldFrames = input.gameButtonHeld[1] != 0 ? input.button2HeldFrames + 1 : 0;
  ++memory.holdCounter;
}

void ReadFunctionKeys(GameInput& input, bool active, GameInputPollMemory& memory) {
  for (std::size_t f = 0; f < kFunctionKeyCount; ++f) {
    input.functionKeyHeld[f] = Flag(active && input.keys[kFunctionKeyCodes[f]] != 0);
    input.functionKeyPressed[f] = NewlyHeld(input.functionKeyHeld[f], memory.functionKeys[f]);
  }
  // Must come before the memory is overwritten. The window becoming inactive while F10 is down
  // also counts as a release, since the held flag drops to 0.
  input.f10Released = Flag(input.functionKeyHeld[kF10Index] == 0 && memory.functionKeys[kF10Index] != 0);
  memory.functionKeys = input.functionKeyHeld;
}

}  // namespace

void PollGameInput() {
  // Once a playback has ended, the poll leaves the input and its memory as they were.
  if (g_ReplayPlaying != 0 && g_ReplayEnded != 0) return;
  GameInput& input = g_GameInput;
  GameInputPollMemory& memory = g_GameInputPollMemory;
  // ReadPlaybackFrame does not set Ctrl, Shift or Escape, so without this they would keep their
  // last live values throughout a playback.
  input.dirHeld.fill(0);
  input.ctrlHeld = input.shiftHeld = input.escapeHeld = 0;
  // An open Steam overlay counts as an inactive window, so keys meant for it do not reach the game
  // as device input.
  const bool active = RuZiv::Window_IsActive() != 0 && !IsSteamOverlayActive();
  RuZiv::Input_SetPadDeadZone(kPad1, kPadDeadZone);

  PollPad(input, active);
  ReadKeyboard(input, active);
  input.dir8 = input.dir4 = 0;
  if (g_ReplayPlaying == 0) {
    ReadLiveFrame(input, active, memory);
  } else {
    ReadPlaybackFrame(input, active, memory);
  }
  CountHeldGameButtons(input, memory);
  ResolveDirections(input, memory);
  ReadFunctionKeys(input, active, memory);
  // The right side is built before the assignment, so slot 0 gets this poll's activity and slot 1
  // the previous poll's.
  memory.wasActive = {active, memory.wasActive[0]};
  ClearFrameInput(input);
}

// Decides whether ReadDirections may use the hat. A device resting at 0 instead of -1 would
// otherwise hold up all the time.
void CheckPadPovCentred() {
  GameInput& input = g_GameInput;
  input.povCentredSeen = 1;
  RuZiv::Library_PumpMessages();
  // Starts at zero, so a read that fills in nothing leaves POV[0] at 0, which is not centred, and
  // the hat stays off.
  RuZiv::PadRawState raw{};
  RuZiv::Input_GetPadRawState(kPad1, &raw);
  if (raw.POV[0] != -1) input.povCentredSeen = 0;
}
