/*
 * Holds the single input state block and the steps that the key and pad queries share. A query
 * first passes Input_BeginQuery, which may wait for the window or start the input system. Pad
 * readings then become result bits through Input_PadBitsFromRawState, and the key table gives
 * keyboard keys the same bit positions, so both sources can be combined with OR.
 */
#include "library/input/RzInputState.h"

#include <iterator>

#include "library/core/system/RzSystemInfo.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInputLife.h"

namespace RuZiv {

InputDeviceState g_InputDeviceState = {};

namespace {

// The keys of pad index 0 by result bit: the arrows and numeric-pad
// directions, then Z X C A S D Q W, Escape and Space for buttons 1-10.
constexpr int kDefaultKeys[][2] = {
    {0x50, 0xD0}, {0x4B, 0xCB}, {0x4D, 0xCD}, {0x48, 0xC8}, {0x2C, 0}, {0x2D, 0}, {0x2E, 0},
    {0x1E, 0},    {0x1F, 0},    {0x20, 0},    {0x10, 0},    {0x11, 0}, {0x01, 0}, {0x39, 0},
};

// The result bits of the first hat by angle.
constexpr struct {
  // Only exact angles match: 4500 gives 0xC, up (0x8) with right (0x4), while 4600 would set
  // nothing.
  int angle;
  int bits;
} kHatBits[] = {{0, 0x8},     {4500, 0xC},  {9000, 0x4},  {13500, 0x5},
                {18000, 0x1}, {22500, 0x3}, {27000, 0x2}, {31500, 0xA}};

constexpr int kReportedButtons = 24;

}  // namespace

PadRawState Input_ClearedRawState() {
  PadRawState raw{};
  for (std::int32_t& hat : raw.POV) hat = -1;
  return raw;
}

void Input_SetDefaultKeyTable() {
  InputDeviceState& s = g_InputDeviceState;
  for (auto& pad : s.padKeyTable) {
    for (auto& keys : pad) {
      keys[0] = keys[1] = -1;
      keys[2] = keys[3] = 0;
    }
  }
  for (int bit = 0; bit < static_cast<int>(std::size(kDefaultKeys)); ++bit) {
    s.padKeyTable[0][bit][0] = kDefaultKeys[bit][0];
    s.padKeyTable[0][bit][1] = kDefaultKeys[bit][1] != 0 ? kDefaultKeys[bit][1] : -1;
  }
  s.keyTableReady = 1;
}

int Input_PadBitsFromRawState(const PadRawState& raw) {
  int bits = 0;
  if (raw.X < 0) bits |= 0x2;
  if (raw.X > 0) bits |= 0x4;
  if (raw.Y < 0) bits |= 0x8;
  if (raw.Y > 0) bits |= 0x1;
  for (const auto& hat : kHatBits) {
    if (raw.POV[0] == hat.angle) bits |= hat.bits;
  }
  for (int k = 0; k < kReportedButtons; ++k) {
    // Buttons follow the four direction bits: button 0 sets bit 4, button 23 sets bit 27.
    if ((raw.Buttons[k] & 0x80) != 0) bits |= 0x10 << k;
  }
  return bits;
}

bool Input_BeginQuery(int* result) {
  const WindowState& w = g_WindowState;
  if (w.active == 0 && w.activating == 0) Window_WaitWhileInactive();
  // A query that finds the system stopped only tries to start it and returns that result; a
  // reading needs a further query.
  if (g_InputDeviceState.started != 0) return true;
  *result = Window_IsClosePosted() != 0 ? 0 : Input_Start();
  return false;
}

int Input_DirectInputServesKeyboardAndMouse() {
  const InputDeviceState& s = g_InputDeviceState;
  // Off wins over the request flag, which Input_EnableDirectInput(0) leaves set.
  if (s.directInputOff != 0) return 0;
  return s.directInputForKeyboardAndMouse != 0 || g_WindowState.osVersionCode < kOsWinVista ? 1 : 0;
}

}  // namespace RuZiv
