// SDL's key, mouse-button and wheel events as window messages, keeping the
// keyboard and mouse state that GetKeyboardState and the DirectInput
// devices read.

#include <SDL.h>

#include "platform/win32/system/clock.h"
#include "platform/win32/input/input_state.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/windows/window_registry.h"

namespace win32::window_detail {
namespace {

// Windows counts one wheel notch as 120, so one SDL notch forward becomes 120 and two back become
// -240.
constexpr int kWheelDelta = 120;

// The time stamp is the tick count at posting, not the SDL event's own time, and the point stays
// 0, 0.
void Post(const WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
  PostToThread(record.threadId, MSG{record.handle, message, wParam, lParam, GetTickCount(), {0, 0}});
}

// SDL's button numbers (1 left, 2 middle, 3 right, 4 X1, 5 X2) as Windows
// orders them (0 left, 1 right, 2 middle, 3 X1, 4 X2); -1 for others.
int WindowsButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

void OnButton(const WindowRecord& record, const SDL_MouseButtonEvent& event) {
  const int button = WindowsButton(event.button);
  if (button < 0) return;
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  // The state changes before the message goes out, so a handler that calls GetKeyboardState does
  // not find the button as it was before.
  input_state::OnMouseButton(button, down);
  constexpr UINT kDownMessages[5] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN,
                                     WM_XBUTTONDOWN};
  // Each up message is numbered one above its down message: WM_XBUTTONDOWN 0x020B gives
  // WM_XBUTTONUP 0x020C.
  const UINT message = down ? kDownMessages[button] : kDownMessages[button] + 1;
  // X1 and X2 share their messages, so the high word of wParam tells them apart, 1 for X1 and 2
  // for X2.
  const WPARAM which = button == 3 ? 0x10000 : button == 4 ? 0x20000 : 0;
  Post(record, message, which, MAKELPARAM(event.x, event.y));
}

void OnWheel(const WindowRecord& record, const SDL_MouseWheelEvent& event) {
  int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  if (notches == 0) return;
  const int delta = notches * kWheelDelta;
  input_state::OnMouseWheel(delta);
  const RECT client = ClientRectOf(record);
  // The high word of wParam holds the signed delta. WM_MOUSEWHEEL carries screen coordinates,
  // unlike the button messages, hence the client rectangle's corner is added.
  Post(record, WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(0, delta)),
       MAKELPARAM(client.left + event.mouseX, client.top + event.mouseY));
}

}  // namespace

void TranslateInputEvent(const WindowRecord& record, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const int virtualKey = input_state::OnKey(event.key.keysym.scancode, down);
      // Keys missing from the tables give 0 and post no key message, but a press still goes on to
      // the two character functions below.
      if (virtualKey != 0) Post(record, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 0);
      if (down) PostControlCharacter(record, event.key.keysym);
      if (down) PostTypedCharacter(record, event.key.keysym);
      break;
    }
    // Motion only adds to the stored counters; no window message is posted for it here.
    case SDL_MOUSEMOTION:
      input_state::OnMouseMotion(event.motion.xrel, event.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnButton(record, event.button);
      break;
    case SDL_MOUSEWHEEL:
      OnWheel(record, event.wheel);
      break;
    default:
      break;
  }
}

}  // namespace win32::window_detail
