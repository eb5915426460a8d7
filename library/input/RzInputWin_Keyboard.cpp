// Refreshing the keyboard: from the DirectInput keyboard, or from the
// Windows keyboard state with each virtual key moved to its DirectInput
// code.

#include <cstring>

#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"
#include "library/core/system/RzSystemInfo.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

namespace {

constexpr int kRightShiftCode = 0x36;

struct KeyPair {
  std::uint8_t virtualKey;
  std::uint8_t code;
};

// Windows virtual key to DirectInput key code (Enter feeds both Enter and
// the numeric pad's Enter).
// clang-format off
constexpr KeyPair kKeyPairs[] = {
    // A-Z
    {0x41, 0x1E}, {0x42, 0x30}, {0x43, 0x2E}, {0x44, 0x20}, {0x45, 0x12}, {0x46, 0x21}, {0x47, 0x22},
    {0x48, 0x23}, {0x49, 0x17}, {0x4A, 0x24}, {0x4B, 0x25}, {0x4C, 0x26}, {0x4D, 0x32}, {0x4E, 0x31},
    {0x4F, 0x18}, {0x50, 0x19}, {0x51, 0x10}, {0x52, 0x13}, {0x53, 0x1F}, {0x54, 0x14}, {0x55, 0x16},
    {0x56, 0x2F}, {0x57, 0x11}, {0x58, 0x2D}, {0x59, 0x15}, {0x5A, 0x2C},
    // 0-9
    {0x30, 0x0B}, {0x31, 0x02}, {0x32, 0x03}, {0x33, 0x04}, {0x34, 0x05}, {0x35, 0x06}, {0x36, 0x07},
    {0x37, 0x08}, {0x38, 0x09}, {0x39, 0x0A},
    // arrows
    {0x25, 0xCB}, {0x26, 0xC8}, {0x27, 0xCD}, {0x28, 0xD0},
    // punctuation
    {0xBB, 0x27}, {0xBA, 0x92}, {0xDB, 0x1A}, {0xDD, 0x1B}, {0xC0, 0x91}, {0xE2, 0x2B}, {0xBC, 0x33},
    {0xDE, 0x90}, {0xDF, 0x29}, {0xBD, 0x0C}, {0xDC, 0x7D}, {0xBE, 0x34}, {0xBF, 0x35},
    // Delete, Escape, Space, Backspace, Tab, Enter
    {0x2E, 0xD3}, {0x1B, 0x01}, {0x20, 0x39}, {0x08, 0x0E}, {0x09, 0x0F}, {0x0D, 0x1C},
    // Num Lock, numeric pad 0-9 and its operators, Enter again
    {0x90, 0x45}, {0x60, 0x52}, {0x61, 0x4F}, {0x62, 0x50}, {0x63, 0x51}, {0x64, 0x4B}, {0x65, 0x4C},
    {0x66, 0x4D}, {0x67, 0x47}, {0x68, 0x48}, {0x69, 0x49}, {0x6A, 0x37}, {0x6B, 0x4E}, {0x6D, 0x4A},
    {0x6E, 0x53}, {0x6F, 0xB5}, {0x0D, 0x9C},
    // Shift and Ctrl, left and right
    {0xA0, 0x2A}, {0xA1, 0x36}, {0xA2, 0x1D}, {0xA3, 0x9D},
    // Page Up, Page Down, End, Home, Insert
    {0x21, 0xC9}, {0x22, 0xD1}, {0x23, 0xCF}, {0x24, 0xC7}, {0x2D, 0xD2},
    // Alt, left and right
    {0xA4, 0x38}, {0xA5, 0xB8},
    // Scroll Lock, Apps, Caps Lock, Print Screen, Pause, Windows keys, and
    // the Japanese keyboard's own keys
    {0x91, 0x46}, {0x5D, 0xDD}, {0x14, 0x3A}, {0x2C, 0xB7}, {0x13, 0xC5}, {0x5B, 0xDB}, {0x5C, 0xDC},
    {0xF4, 0x94}, {0x1C, 0x79}, {0x1D, 0x7B}, {0xF2, 0x70},
    // F1-F12
    {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40}, {0x76, 0x41},
    {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58},
};
// clang-format on
static_assert(std::size(kKeyPairs) == 110);

// The mouse buttons' virtual keys: left, right, middle, X1, X2.
constexpr int kMouseKeys[5] = {0x01, 0x02, 0x04, 0x05, 0x06};

bool IsSet(win32::HANDLE event) {
  return event != nullptr && g_WinApi.WaitForSingleObject(event, 0) == win32::WAIT_OBJECT_0;
}

bool ReadWindowsKeyboard(std::uint8_t (&keys)[256]) {
  return g_WinApi.GetKeyboardState != nullptr && g_WinApi.GetKeyboardState(keys) != 0;
}

int UpdateFromDirectInput(int pumpFirst) {
  InputDeviceState& s = g_InputDeviceState;
  const int now = Clock_GetMilliseconds();
  if (s.keyboardReadTime == now && !IsSet(s.keyboardEvent)) return 0;
  if (pumpFirst != 0 && Library_PumpMessages() != 0) return 0;
  if (s.keyboardDevice == nullptr) return 0;
  std::uint8_t keys[256];
  if (win32::FAILED(s.keyboardDevice->GetDeviceState(sizeof keys, keys))) {
    s.keyboardDevice->Acquire();
    if (win32::FAILED(s.keyboardDevice->GetDeviceState(sizeof keys, keys))) return 0;
  }
  std::memcpy(s.keyboard, keys, sizeof keys);
  s.keyboardReadTime = now;
  if (IsSet(s.keyboardEvent)) g_WinApi.ResetEvent(s.keyboardEvent);
  // DirectInput's right Shift is not always reliable; the Windows state is.
  std::uint8_t windowsKeys[256] = {};
  if (ReadWindowsKeyboard(windowsKeys)) s.keyboard[kRightShiftCode] = windowsKeys[win32::VK_RSHIFT];
  return 1;
}

int UpdateFromWindowsState(int pumpFirst) {
  InputDeviceState& s = g_InputDeviceState;
  if (g_WinApi.GetCurrentThreadId() != g_WindowState.mainThreadId) return 0;
  const int now = Clock_GetMilliseconds();
  if (s.keyboardReadTime == now) return 0;
  if (pumpFirst != 0 && Library_PumpMessages() != 0) return 0;
  std::uint8_t keys[256] = {};
  ReadWindowsKeyboard(keys);
  s.keyboardReadTime = now;
  std::memset(s.keyboard, 0, sizeof s.keyboard);
  for (const KeyPair& pair : kKeyPairs) s.keyboard[pair.code] = keys[pair.virtualKey];
  const int buttons = g_WindowState.osVersionCode >= kOsWinVista ? 5 : 3;
  for (int i = 0; i < 5; ++i)
    s.messageMouseButtons[i] = i < buttons && (keys[kMouseKeys[i]] & 0x80) != 0 ? 1 : 0;
  s.messageMouseValid = 1;
  return 1;
}

}  // namespace

int InputWin_UpdateKeyboard(int pumpFirst) {
  WinApi_EnsureBound();
  const InputDeviceState& s = g_InputDeviceState;
  if (s.directInputOff == 0 && s.keyboardDevice != nullptr && Input_DirectInputServesKeyboardAndMouse() != 0)
    return UpdateFromDirectInput(pumpFirst);
  return UpdateFromWindowsState(pumpFirst);
}

}  // namespace RuZiv
