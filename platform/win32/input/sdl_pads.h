#pragma once
// Game pads as SDL sees them: the devices behind the DirectInput, XInput,
// WMI and joystick stand-ins. Internal to platform/.
//
// Every SDL joystick is a pad. Those SDL knows as game controllers stand for
// XInput controllers: the first four of them, in SDL's device order, answer
// to the XInput user indices 0-3. SDL's joystick events are switched off;
// Update reads the devices' new state and sets the notification events of
// the pads whose state changed. Callers hold sdl::Mutex() while they use a
// joystick or controller pointer from here.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace win32::sdl_pads {

struct PadInfo {
  SDL_JoystickID id;
  std::string name;
  Uint16 vendor;
  Uint16 product;
  // SDL knows it as a game controller: an XInput controller.
  bool controller;
};

// Starts SDL's joystick and game-controller subsystems on first use; false
// when they cannot start.
bool Ensure();
// The attached pads in SDL's device order.
std::vector<PadInfo> Attached();
// The open joystick of an attached pad (opened on first use); null once the
// pad is gone.
SDL_Joystick* Joystick(SDL_JoystickID id);
// The same pad as a game controller; null when it is none or gone.
SDL_GameController* Controller(SDL_JoystickID id);
// The pad answering to XInput user index 0-3; -1 when none.
SDL_JoystickID XInputPad(DWORD userIndex);
// The event set whenever the pad's state changes (null: none).
void SetNotification(SDL_JoystickID id, HANDLE event);
// A hat's direction in hundredths of a degree clockwise from up (0-31500
// in steps of 4500); -1 when centred.
LONG HatAngle(Uint8 hat);
// Reads the devices' new state and signals the pads that changed.
void Update();

}  // namespace win32::sdl_pads
