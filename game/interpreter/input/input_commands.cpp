// The automatic key input and the input control commands: keys that count as
// pressed for one frame, and which keys, devices and hero actions the game
// takes input from.

#include <algorithm>
#include <cstddef>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/game_input.h"

namespace {

enum InputArgument : std::size_t { kWordArg = 1, kFirstValueArg = 2, kSecondValueArg = 3 };

// Argument 1's bits 28-31 choose the form.
std::uint32_t FormOf(std::int32_t word) { return static_cast<std::uint32_t>(word) >> 28; }
bool Bit(std::int32_t word, int bit) { return ((static_cast<std::uint32_t>(word) >> bit) & 1U) != 0; }

enum AutomaticForm : std::uint32_t { kAutoBasicKeys = 0, kAutoKeyboardKey = 1, kAutoMouse = 2 };
enum ControlForm : std::uint32_t { kControlBasicKeys = 0, kControlDevices = 1 };
enum ControlledDevice : std::int32_t { kDeviceKey = 0, kDeviceMouse = 1, kDevicePad = 2, kDeviceAll = 3 };

// The basic keys' bits in argument 1 (bit 3 has no key).
struct BasicKeyBit {
  int bit;
  std::size_t permission;
};
constexpr BasicKeyBit kBasicKeyBits[] = {
    {0, kAllowDecision}, {1, kAllowCancel}, {2, kAllowSub}, {4, kAllowDown},
    {5, kAllowLeft},     {6, kAllowRight},  {7, kAllowUp},
};
// Where the automatic input keeps the directions, by permission order.
constexpr Direction kDirectionOfPermission[] = {kDirUp, kDirDown, kDirLeft, kDirRight};

// Form 2's bits: the three mouse buttons, then the position and the wheel.
constexpr int kMousePositionBit = 3;
constexpr int kWheelBit = 4;
// The control forms: bit 8 turns off (form 1); bits 8 and 9 (form 0).
constexpr int kControlOffBit = 8;
constexpr int kGameOffBit = 9;
constexpr std::int32_t kAllKeysArgument = -1;
constexpr std::int32_t kKeyCodeBase = 100;
constexpr std::int32_t kKeyCount = 256;

// A keyboard code (100 + the key) read as a value, as a key 0-255.
std::size_t KeyOfValue(EventInterpreter& interpreter, std::int32_t argument) {
  const std::int64_t key = static_cast<std::int64_t>(interpreter.GetVarRelative(argument)) - kKeyCodeBase;
  return static_cast<std::size_t>(std::clamp<std::int64_t>(key, 0, kKeyCount - 1));
}

void PressBasicKeys(GameInput& input, std::int32_t word) {
  for (const BasicKeyBit& key : kBasicKeyBits) {
    if (!Bit(word, key.bit)) continue;
    if (key.permission < kAllowUp) {
      input.autoButton[key.permission - kAllowDecision] = 1;
    } else {
      input.autoDir[kDirectionOfPermission[key.permission - kAllowUp]] = 1;
    }
  }
}

void PressMouse(EventInterpreter& interpreter, GameInput& input, const EventCommand& command,
                std::int32_t word) {
  for (std::size_t b = 0; b < kMouseButtonCount; ++b) {
    if (Bit(word, static_cast<int>(b))) input.autoMouse[kAutoMouseIndex[b]] = 1;
  }
  if (Bit(word, kMousePositionBit)) {
    input.autoMouseX = interpreter.GetVarRelative(ArgAt(command, kFirstValueArg));
    input.autoMouseY = interpreter.GetVarRelative(ArgAt(command, kSecondValueArg));
  }
  if (Bit(word, kWheelBit)) {
    input.autoWheelGiven = 1;
    input.autoWheel = interpreter.GetVarRelative(ArgAt(command, kFirstValueArg));
  }
}

void ControlDevices(EventInterpreter& interpreter, GameInput& input, const EventCommand& command,
                    std::int32_t word) {
  const std::uint8_t allowed = Bit(word, kControlOffBit) ? 0 : 1;
  const std::int32_t device = word & 0xF;
  if (device == kDeviceKey) {
    const std::int32_t argument = ArgAt(command, kFirstValueArg);
    if (argument == kAllKeysArgument) {
      std::fill_n(input.inputAllowed.begin(), kKeyCount, allowed);
    } else {
      input.inputAllowed[KeyOfValue(interpreter, argument)] = allowed;
    }
  }
  if (device == kDeviceAll) std::fill_n(input.inputAllowed.begin(), kKeyCount, allowed);
  if (device == kDeviceMouse || device == kDeviceAll) input.inputAllowed[kAllowMouse] = allowed;
  if (device == kDevicePad || device == kDeviceAll) input.inputAllowed[kAllowPad] = allowed;
}

// Bits 8-9 clear allow a key fully; bit 8 alone keeps it for the event
// commands but not for the hero's own walking and checking; bit 9 turns it
// off.
void ControlBasicKeys(GameInput& input, std::int32_t word) {
  const std::uint8_t inGame = Bit(word, kGameOffBit) ? 0 : 1;
  const std::uint8_t forHero = !Bit(word, kControlOffBit) && !Bit(word, kGameOffBit) ? 1 : 0;
  for (const BasicKeyBit& key : kBasicKeyBits) {
    if (!Bit(word, key.bit)) continue;
    input.inputAllowed[key.permission] = inGame;
    input.inputAllowed[key.permission + kHeroPermissionOffset] = forHero;
  }
}

}  // namespace

CommandResult ExecAutoKeyInput(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t word = ArgAt(command, kWordArg);
  GameInput& input = g_GameInput;
  input.autoGiven = 1;
  switch (FormOf(word)) {
    case kAutoBasicKeys:
      PressBasicKeys(input, word);
      break;
    case kAutoKeyboardKey:
      input.autoKeys[KeyOfValue(interpreter, ArgAt(command, kFirstValueArg))] = 1;
      break;
    case kAutoMouse:
      PressMouse(interpreter, input, command, word);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}

CommandResult ExecInputControl(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t word = ArgAt(command, kWordArg);
  switch (FormOf(word)) {
    case kControlBasicKeys:
      ControlBasicKeys(g_GameInput, word);
      break;
    case kControlDevices:
      ControlDevices(interpreter, g_GameInput, command, word);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
