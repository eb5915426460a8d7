/*
 * Holds one process-wide record of keys, buttons and pointer movement, written by the On...
 * functions and read by the Copy... functions and TakeMouseReading. Each of them holds the
 * record's mutex for its whole run, so a reader gets a snapshot from between two events. Key and
 * button states stay until the next change, while movement adds up until a reading takes it. A
 * change also signals the event registered for its device, if there is one.
 */
#include "platform/win32/input/input_state.h"

#include <cstring>
#include <mutex>

#include "platform/win32/input/keyboard.h"
#include "platform/win32/input/keyboard_layout.h"
#include "platform/win32/threads/sync.h"

namespace win32::input_state {
namespace {

constexpr BYTE kDown = 0x80;

struct State {
  std::mutex mutex;
  BYTE virtualKeys[256] = {};
  BYTE directInputKeys[256] = {};
  BYTE mouseButtons[8] = {};
  LONG motionX = 0;
  LONG motionY = 0;
  LONG wheel = 0;
  HANDLE keyboardEvent = nullptr;
  HANDLE mouseEvent = nullptr;
};

// The record is never destroyed, so threads still running while the process exits can go on using
// it.
State& TheState() {
  static auto* state = new State;  // lives to the end of the process
  return *state;
}

void Set(BYTE& byte, bool down) { byte = down ? kDown : 0; }

bool IsDown(const BYTE* keys, int key) { return (keys[key] & kDown) != 0; }

// Windows reports Shift, Ctrl and Alt also under one key for both sides.
int GenericKey(int virtualKey) {
  switch (virtualKey) {
    case 0xA0:
    case 0xA1:
      return VK_SHIFT;
    case 0xA2:
    case 0xA3:
      return VK_CONTROL;
    case 0xA4:
    case 0xA5:
      return VK_MENU;
    default:
      return 0;
  }
}

// Called with the mutex held. The notification setters take the same mutex, so once a setter has
// returned, the former handle is no longer signalled.
void Signal(HANDLE event) {
  if (event != nullptr) SetEvent(event);
}

// Indexed by the button numbers 0 to 4, so its order must match the one OnMouseButton takes.
constexpr int kButtonKeys[5] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};

}  // namespace

int OnKey(SDL_Scancode scancode, bool down) {
  const keyboard_layout::KeyCodes codes = keyboard_layout::CodesOf(scancode);
  if (codes.virtualKey == 0) return 0;
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  Set(s.virtualKeys[codes.virtualKey], down);
  Set(s.directInputKeys[codes.directInputKey], down);
  int reported = codes.virtualKey;
  if (const int generic = GenericKey(codes.virtualKey); generic != 0) {
    const int left = generic == VK_SHIFT ? 0xA0 : generic == VK_CONTROL ? 0xA2 : 0xA4;
    // The generic key is down while either side is down, the right one being numbered one above
    // the left. With both Shifts held, releasing 0xA0 leaves 0xA1 down, so VK_SHIFT stays 0x80.
    Set(s.virtualKeys[generic], IsDown(s.virtualKeys, left) || IsDown(s.virtualKeys, left + 1));
    reported = generic;
  }
  Signal(s.keyboardEvent);
  return reported;
}

void OnMouseButton(int button, bool down) {
  if (button < 0 || button >= 5) return;
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // A button is kept twice, as a virtual key for GetKeyboardState and by number for
  // TakeMouseReading.
  Set(s.virtualKeys[kButtonKeys[button]], down);
  Set(s.mouseButtons[button], down);
  Signal(s.mouseEvent);
}

void OnMouseWheel(int delta) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.wheel += delta;
  Signal(s.mouseEvent);
}

void OnMouseMotion(int dx, int dy) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.motionX += dx;
  s.motionY += dy;
  Signal(s.mouseEvent);
}

void CopyVirtualKeys(BYTE out[256]) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  std::memcpy(out, s.virtualKeys, 256);
}

void CopyDirectInputKeys(BYTE out[256]) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  std::memcpy(out, s.directInputKeys, 256);
}

MouseReading TakeMouseReading() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  MouseReading reading{s.motionX, s.motionY, s.wheel, {}};
  std::memcpy(reading.buttons, s.mouseButtons, sizeof reading.buttons);
  // Reading uses up the movement: motions of 3 and 4 give x = 7, and the next reading starts from
  // 0. Buttons are not cleared, since they are states.
  s.motionX = s.motionY = s.wheel = 0;
  return reading;
}

void SetKeyboardNotification(HANDLE event) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.keyboardEvent = event;
}

void SetMouseNotification(HANDLE event) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.mouseEvent = event;
}

// Registered events stay registered and are not signalled.
void Reset() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  std::memset(s.virtualKeys, 0, sizeof s.virtualKeys);
  std::memset(s.directInputKeys, 0, sizeof s.directInputKeys);
  std::memset(s.mouseButtons, 0, sizeof s.mouseButtons);
  s.motionX = s.motionY = s.wheel = 0;
}

}  // namespace win32::input_state

namespace win32 {

BOOL GetKeyboardState(BYTE* state) {
  if (state == nullptr) return FALSE;
  input_state::CopyVirtualKeys(state);
  return TRUE;
}

}  // namespace win32
