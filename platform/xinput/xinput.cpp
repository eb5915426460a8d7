/*
 * Answers XInput state and vibration calls from SDL game controllers. Both entry points check
 * their arguments, take the SDL mutex and only then look up the controller, so the lookup and the
 * calls on the controller share one critical section. Reading builds a fresh record and compares
 * it with the last one kept for that index to decide whether the packet number moves on; the same
 * mutex guards that history.
 */
#include "platform/xinput/xinput.h"

#include <cstring>
#include <mutex>

#include "platform/win32/input/sdl_pads.h"
#include "platform/win32/windows/sdl_video.h"

namespace xinput {
namespace {

constexpr struct {
  SDL_GameControllerButton button;
  WORD bit;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

// SDL's sticks point down for positive y; XInput's point up.
std::int16_t Upward(Sint16 value) { return static_cast<std::int16_t>(value == -32768 ? 32767 : -value); }

// SDL's triggers run 0-32767, XInput's 0-255.
BYTE Trigger(Sint16 value) { return static_cast<BYTE>(value <= 0 ? 0 : value * 255 / 32767); }

// A rumble lasts until the next call; SDL wants a length.
constexpr Uint32 kRumbleForever = 0xFFFFFFFFu;

// Called with the SDL mutex held. A negative pad id means that no pad has this index; the null
// returned then is what both callers report as ERROR_DEVICE_NOT_CONNECTED.
SDL_GameController* ControllerOf(DWORD userIndex) {
  const SDL_JoystickID pad = win32::sdl_pads::XInputPad(userIndex);
  return pad >= 0 ? win32::sdl_pads::Controller(pad) : nullptr;
}

}  // namespace

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
  if (userIndex >= XUSER_MAX_COUNT || state == nullptr) return ERROR_BAD_ARGUMENTS;
  win32::sdl_pads::Update();
  std::lock_guard lock(win32::sdl::Mutex());
  SDL_GameController* controller = ControllerOf(userIndex);
  if (controller == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  // Zeroed first, because the loop only sets bits and never clears one.
  XINPUT_GAMEPAD pad{};
  for (const auto& entry : kButtons) {
    if (SDL_GameControllerGetButton(controller, entry.button) != 0) pad.wButtons |= entry.bit;
  }
  // A trigger at 16384 gives 16384 * 255 / 32767 = 127, and one at 32767 gives 255.
  pad.bLeftTrigger = Trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  pad.bRightTrigger = Trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  pad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  // Upward turns -32768 into 32767, since 32768 does not fit in sixteen bits.
  pad.sThumbLY = Upward(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
  pad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
  pad.sThumbRY = Upward(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
  // The packet number changes whenever the reading does.
  static DWORD packets[XUSER_MAX_COUNT] = {};
  static XINPUT_GAMEPAD last[XUSER_MAX_COUNT] = {};
  // The record's fields leave no padding between them, so comparing bytes compares just the
  // reading. An index whose readings have all been zero matches the zeroed history and stays at
  // packet number 0.
  if (std::memcmp(&pad, &last[userIndex], sizeof pad) != 0) {
    last[userIndex] = pad;
    ++packets[userIndex];
  }
  state->dwPacketNumber = packets[userIndex];
  state->Gamepad = pad;
  return win32::ERROR_SUCCESS;
}

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration) {
  if (userIndex >= XUSER_MAX_COUNT || vibration == nullptr) return ERROR_BAD_ARGUMENTS;
  std::lock_guard lock(win32::sdl::Mutex());
  SDL_GameController* controller = ControllerOf(userIndex);
  if (controller == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  // A controller without rumble takes the request and stays still, as on Windows.
  SDL_GameControllerRumble(controller, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed,
                           kRumbleForever);
  return win32::ERROR_SUCCESS;
}

}  // namespace xinput
