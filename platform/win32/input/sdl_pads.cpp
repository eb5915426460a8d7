/*
 * Opens SDL joysticks on first use and keeps them open, keyed by SDL's instance id, for the
 * joystick readers. Joystick, Controller and SetNotification go through Record, which starts SDL's
 * joystick support if needed, reuses or opens the pad, and drops it once detached. The pad map and
 * the start-up state are shared under sdl::Mutex(), which must be recursive because these
 * functions lock it again through Ensure. SDL's joystick events are off, so values change only
 * when someone calls for an update.
 */
#include "platform/win32/input/sdl_pads.h"

#include <map>
#include <mutex>

#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/threads/sync.h"

namespace win32::sdl_pads {
namespace {

// A record enters the map only after its joystick has opened. The controller stays null for a pad
// SDL has no controller mapping for, or when opening it as one fails.
struct OpenPad {
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;
  // Only signalled here, never closed; null means nobody is waiting. It is lost with the record
  // when the pad is detached.
  HANDLE notification = nullptr;
  // What the pad reported at the last Update, to see changes.
  std::vector<int> lastState;
};

enum class State { kUntried, kRunning, kFailed };
State g_state = State::kUntried;
std::map<SDL_JoystickID, OpenPad>& Pads() {
  static auto* pads = new std::map<SDL_JoystickID, OpenPad>;  // lives to the end of the process
  return *pads;
}

// SDL opens devices by index, but indexes shift as pads come and go, so the lasting instance id is
// looked up afresh.
int DeviceIndexOf(SDL_JoystickID id) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  }
  return -1;
}

void Close(std::map<SDL_JoystickID, OpenPad>::iterator it) {
  // The controller holds its own reference to the joystick, so both handles need closing. Erasing
  // comes last because it invalidates the iterator.
  if (it->second.controller != nullptr) SDL_GameControllerClose(it->second.controller);
  if (it->second.joystick != nullptr) SDL_JoystickClose(it->second.joystick);
  Pads().erase(it);
}

// The open record of an attached pad; null when it is gone.
OpenPad* Record(SDL_JoystickID id) {
  if (!Ensure()) return nullptr;
  auto& pads = Pads();
  auto it = pads.find(id);
  if (it != pads.end()) {
    if (SDL_JoystickGetAttached(it->second.joystick)) return &it->second;
    // SDL gives a pad a new instance id when it is plugged in again, so the old record would never
    // be used again.
    Close(it);
    return nullptr;
  }
  const int index = DeviceIndexOf(id);
  if (index < 0) return nullptr;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) return nullptr;
  OpenPad& pad = pads[id];
  pad.joystick = joystick;
  if (SDL_IsGameController(index)) pad.controller = SDL_GameControllerOpen(index);
  return &pad;
}

// Axes, buttons and hats in a fixed order, so two readings of one pad can be compared whole. Six
// axes, eleven buttons and one hat give 18 numbers.
std::vector<int> StateOf(SDL_Joystick* joystick) {
  std::vector<int> state;
  for (int i = 0; i < SDL_JoystickNumAxes(joystick); ++i) state.push_back(SDL_JoystickGetAxis(joystick, i));
  for (int i = 0; i < SDL_JoystickNumButtons(joystick); ++i)
    state.push_back(SDL_JoystickGetButton(joystick, i));
  for (int i = 0; i < SDL_JoystickNumHats(joystick); ++i) state.push_back(SDL_JoystickGetHat(joystick, i));
  return state;
}

}  // namespace

bool Ensure() {
  std::lock_guard lock(sdl::Mutex());
  if (g_state == State::kUntried) {
    // The hints are set before the subsystem starts so that they apply from its start.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Whether an inactive window reads its pads is the co-operative
    // level's business (DirectInput), not SDL's.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) {
      // Readers refresh the state themselves; no events pile up unread.
      SDL_JoystickEventState(SDL_IGNORE);
      SDL_GameControllerEventState(SDL_IGNORE);
      g_state = State::kRunning;
    } else {
      // A failure is final: later calls return false without trying again.
      g_state = State::kFailed;
    }
  }
  return g_state == State::kRunning;
}

std::vector<PadInfo> Attached() {
  std::lock_guard lock(sdl::Mutex());
  std::vector<PadInfo> pads;
  if (!Ensure()) return pads;
  // Brings SDL's device list up to date before it is counted.
  SDL_JoystickUpdate();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    const char* name = SDL_JoystickNameForIndex(i);
    pads.push_back({SDL_JoystickGetDeviceInstanceID(i), name != nullptr ? name : "",
                    SDL_JoystickGetDeviceVendor(i), SDL_JoystickGetDeviceProduct(i),
                    SDL_IsGameController(i) == SDL_TRUE});
  }
  return pads;
}

SDL_Joystick* Joystick(SDL_JoystickID id) {
  std::lock_guard lock(sdl::Mutex());
  OpenPad* pad = Record(id);
  return pad != nullptr ? pad->joystick : nullptr;
}

SDL_GameController* Controller(SDL_JoystickID id) {
  std::lock_guard lock(sdl::Mutex());
  OpenPad* pad = Record(id);
  return pad != nullptr ? pad->controller : nullptr;
}

SDL_JoystickID XInputPad(DWORD userIndex) {
  DWORD controllers = 0;
  for (const PadInfo& pad : Attached()) {
    if (!pad.controller) continue;
    // Counts controllers only: with a controller, a plain joystick and another controller, index 1
    // is the third pad. Counting stops at four, so an index of 4 or more gives -1.
    if (controllers == userIndex) return pad.id;
    if (++controllers == 4) break;
  }
  return -1;
}

LONG HatAngle(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    // A centred hat, and any combination not listed, has no angle.
    default:
      return -1;
  }
}

void SetNotification(SDL_JoystickID id, HANDLE event) {
  std::lock_guard lock(sdl::Mutex());
  OpenPad* pad = Record(id);
  if (pad == nullptr) return;
  pad->notification = event;
  // Taking the present state as the baseline keeps the next Update from signalling for something
  // already held.
  pad->lastState = StateOf(pad->joystick);
}

void Update() {
  std::lock_guard lock(sdl::Mutex());
  // Does not start SDL itself; until Ensure has succeeded there is nothing to refresh.
  if (g_state != State::kRunning) return;
  SDL_JoystickUpdate();
  for (auto& [id, pad] : Pads()) {
    if (pad.notification == nullptr) continue;
    std::vector<int> state = StateOf(pad.joystick);
    // However many values changed since the last call, the event is set once.
    if (state == pad.lastState) continue;
    pad.lastState = std::move(state);
    SetEvent(pad.notification);
  }
}

}  // namespace win32::sdl_pads
