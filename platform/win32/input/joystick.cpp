/*
 * Answers the winmm joystick calls from the pads that sdl_pads lists and opens. Both entry points
 * check the record size, turn the joystick id into an SDL instance id with PadOf, then hold
 * sdl::Mutex() while they fetch the open joystick and read it. That keeps another thread from
 * closing the joystick in between. sdl_pads::Joystick locks the same mutex again, so it has to be
 * recursive.
 */
#include "platform/win32/input/joystick.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win32/input/sdl_pads.h"
#include "platform/win32/windows/sdl_video.h"

namespace win32 {
namespace {

constexpr UINT kMaxJoysticks = 16;

// The pad behind a joystick id; -1 when none.
SDL_JoystickID PadOf(std::uintptr_t joystickId) {
  // An id is only a position in the current list. When the first of three pads is removed, id 1
  // means the pad that was id 2.
  if (joystickId >= kMaxJoysticks) return -1;
  const std::vector<sdl_pads::PadInfo> pads = sdl_pads::Attached();
  return joystickId < pads.size() ? pads[joystickId].id : -1;
}

DWORD AxisPosition(SDL_Joystick* joystick, int axis) {
  // An axis the pad lacks reads as centred. Otherwise SDL's -32768, 0 and 32767 become 0, 32768
  // and 65535.
  if (axis >= SDL_JoystickNumAxes(joystick)) return 32768;
  return static_cast<DWORD>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

DWORD PointOfView(SDL_Joystick* joystick) {
  if (SDL_JoystickNumHats(joystick) == 0) return JOY_POVCENTERED;
  const LONG angle = sdl_pads::HatAngle(SDL_JoystickGetHat(joystick, 0));
  return angle < 0 ? JOY_POVCENTERED : static_cast<DWORD>(angle);
}

}  // namespace

UINT joyGetDevCapsW(std::uintptr_t joystickId, JOYCAPSW* caps, UINT size) {
  if (caps == nullptr || size != sizeof(JOYCAPSW)) return JOYERR_PARMS;
  const SDL_JoystickID pad = PadOf(joystickId);
  std::lock_guard lock(sdl::Mutex());
  SDL_Joystick* joystick = pad >= 0 ? sdl_pads::Joystick(pad) : nullptr;
  if (joystick == nullptr) return JOYERR_PARMS;
  // Zeroing supplies the axis minimums and the end of the name, which fills at most 31 of its 32
  // characters.
  std::memset(caps, 0, sizeof *caps);
  caps->wMid = SDL_JoystickGetVendor(joystick);
  caps->wPid = SDL_JoystickGetProduct(joystick);
  const char* name = SDL_JoystickName(joystick);
  for (int i = 0; name != nullptr && name[i] != 0 && i < 31; ++i)
    caps->szPname[i] = static_cast<unsigned char>(name[i]) < 0x80 ? name[i] : u'?';
  const int axes = std::min(SDL_JoystickNumAxes(joystick), 6);
  caps->wXmax = caps->wYmax = caps->wZmax = caps->wRmax = caps->wUmax = caps->wVmax = 65535;
  caps->wNumButtons = std::min(SDL_JoystickNumButtons(joystick), 32);
  caps->wMaxButtons = 32;
  caps->wMaxAxes = 6;
  caps->wNumAxes = static_cast<UINT>(axes);
  // X and Y have no capability flag. A pad with four axes gets JOYCAPS_HASZ | JOYCAPS_HASR, which
  // is 0x3.
  constexpr UINT kAxisFlags[6] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
  for (int i = 0; i < axes; ++i) caps->wCaps |= kAxisFlags[i];
  if (SDL_JoystickNumHats(joystick) > 0) caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
  return JOYERR_NOERROR;
}

UINT joyGetPosEx(UINT joystickId, JOYINFOEX* info) {
  if (info == nullptr || info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
  const SDL_JoystickID pad = PadOf(joystickId);
  if (pad < 0) return JOYERR_PARMS;
  sdl_pads::Update();
  std::lock_guard lock(sdl::Mutex());
  SDL_Joystick* joystick = sdl_pads::Joystick(pad);
  // The pad was listed a moment ago but can no longer be opened or has been detached.
  if (joystick == nullptr) return JOYERR_UNPLUGGED;
  info->dwXpos = AxisPosition(joystick, 0);
  info->dwYpos = AxisPosition(joystick, 1);
  info->dwZpos = AxisPosition(joystick, 2);
  info->dwRpos = AxisPosition(joystick, 3);
  info->dwUpos = AxisPosition(joystick, 4);
  info->dwVpos = AxisPosition(joystick, 5);
  info->dwButtons = 0;
  info->dwButtonNumber = 0;
  // dwButtons has 32 bits, so further buttons are left out. Buttons 0 and 3 held give dwButtons
  // 0x9 and dwButtonNumber 2.
  const int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
  for (int i = 0; i < buttons; ++i) {
    if (SDL_JoystickGetButton(joystick, i) == 0) continue;
    info->dwButtons |= 1u << i;
    ++info->dwButtonNumber;
  }
  info->dwPOV = PointOfView(joystick);
  return JOYERR_NOERROR;
}

}  // namespace win32
