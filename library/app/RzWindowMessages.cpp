// Keyboard characters, mouse buttons and wheel turns of the main window,
// handed on to the input part.

#include <cstdint>

#include "library/app/RzWindowApp.h"
#include "library/core/system/RzClock.h"
#include "library/core/window/RzWindow_Internal.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputLife.h"

namespace RuZiv {

namespace {

// From this OS version on a held key repeats fast enough that the same
// character twice within the repeat window is taken as one press.
constexpr int kRepeatGuardOsCode = 0x10C;
constexpr std::int32_t kRepeatWindowMs = 40;

struct KeyCode {
  win32::WPARAM virtualKey;
  char16_t code;
};

// Editing keys become control codes in the character ring.
constexpr KeyCode kKeyCodes[] = {
    {0x2E, 0x10},  // delete
    {0x25, 0x1D},  // left
    {0x27, 0x1C},  // right
    {0x26, 0x1E},  // up
    {0x28, 0x1F},  // down
    {0x24, 0x1A},  // home
    {0x23, 0x19},  // end
    {0x21, 0x17},  // page up
    {0x22, 0x15},  // page down
};

// The control characters that reach the ring as they are.
constexpr char16_t kKeptControls[] = {0x08, 0x09, 0x0D, 0x10, 0x1B, 0x03, 0x16, 0x18, 0x01};

bool GuardsRepeats() { return g_WindowState.osVersionCode >= kRepeatGuardOsCode; }

bool IsRepeat(int unit, std::int32_t now) {
  const WindowState& s = g_WindowState;
  return unit == s.lastCharacter && Clock_MillisecondsBetween(s.lastCharacterTime, now) < kRepeatWindowMs;
}

void Remember(int unit, std::int32_t now) {
  g_WindowState.lastCharacter = unit;
  g_WindowState.lastCharacterTime = now;
}

bool IsKeptCharacter(char16_t unit) {
  if (unit >= 0x20) return true;
  for (char16_t kept : kKeptControls)
    if (unit == kept) return true;
  return false;
}

}  // namespace

void Window_OnKeyDown(win32::WPARAM virtualKey) {
  if (CharBuffer_IsFull() != 0) return;
  if (GuardsRepeats() && g_ImeFlags.composing != 0) return;
  for (const KeyCode& key : kKeyCodes) {
    if (key.virtualKey != virtualKey) continue;
    const std::int32_t now = Clock_GetMilliseconds();
    if (GuardsRepeats() && IsRepeat(key.code, now)) return;
    Remember(key.code, now);
    CharBuffer_Put(key.code);
    return;
  }
}

void Window_OnChar(win32::WPARAM character) {
  const char16_t unit = static_cast<char16_t>(character);
  const std::int32_t now = Clock_GetMilliseconds();
  if (GuardsRepeats()) {
    if (g_ImeFlags.open != 0 && unit >= 0x20) return;
    if (g_ImeFlags.composing != 0) return;
    if (IsRepeat(unit, now)) return;
  }
  Remember(unit, now);
  if (unit == 0x0A) {
    CharBuffer_Put(0x0D);
  } else if (IsKeptCharacter(unit)) {
    CharBuffer_Put(unit);
  }
}

void Window_OnMouseMessage(win32::UINT message, win32::LPARAM position) {
  const WindowState& s = g_WindowState;
  int x = static_cast<std::int16_t>(win32::LOWORD(static_cast<win32::WPARAM>(position)));
  int y = static_cast<std::int16_t>(win32::HIWORD(static_cast<win32::WPARAM>(position)));
  if (s.windowMode != 0) {
    x += s.clientRect.left;
    y += s.clientRect.top;
  }
  int imageX = 0;
  int imageY = 0;
  Window_ScreenToImagePos(x, y, &imageX, &imageY);

  int button = 0;
  int release = 0;
  switch (message) {
    case win32::WM_LBUTTONDOWN:
      button = 1;
      break;
    case win32::WM_LBUTTONUP:
      button = 1;
      release = 1;
      break;
    case win32::WM_RBUTTONDOWN:
      button = 2;
      break;
    case win32::WM_RBUTTONUP:
      button = 2;
      release = 1;
      break;
    case win32::WM_MBUTTONDOWN:
      button = 4;
      break;
    case win32::WM_MBUTTONUP:
      button = 4;
      release = 1;
      break;
    default:
      return;
  }
  if (release == 0) Input_LogMouseClick(button, imageX, imageY);
  Input_LogMouseButtonEvent(button, imageX, imageY, release, 0);
}

void Window_OnWheel(win32::UINT message, win32::WPARAM parameter) {
  int& total = message == win32::WM_MOUSEWHEEL ? g_WindowState.wheelVertical : g_WindowState.wheelHorizontal;
  const int turn = static_cast<std::int16_t>(win32::HIWORD(parameter));
  // A turn the other way starts the count afresh.
  if ((total > 0 && turn < 0) || (total < 0 && turn > 0)) {
    total = turn;
  } else {
    total += turn;
  }
}

}  // namespace RuZiv
