// The keyboard: the key table of pad 1 through DirectInput's keyboard fed by
// SDL's key events, and the Windows keyboard state's virtual keys moved to
// DirectInput key codes.

#include <gtest/gtest.h>

#include <array>

#include "library/core/winapi/RzWinApi.h"
#include "tests/library/input/input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;

using KeyTableTest = InputTest;

// Each key is pressed and released alone, with a frame after each change, so the exact comparison
// shows both a wrong bit and one that stays set.
TEST_F(KeyTableTest, TheKeyboardAloneReadsPadOnesKeyTable) {
  StartInput();
  const struct {
    SDL_Scancode key;
    int bits;
  } cases[] = {
      {SDL_SCANCODE_DOWN, 0x1}, {SDL_SCANCODE_KP_2, 0x1},      {SDL_SCANCODE_LEFT, 0x2},
      {SDL_SCANCODE_KP_4, 0x2}, {SDL_SCANCODE_RIGHT, 0x4},     {SDL_SCANCODE_KP_6, 0x4},
      {SDL_SCANCODE_UP, 0x8},   {SDL_SCANCODE_KP_8, 0x8},      {SDL_SCANCODE_Z, 0x10},
      {SDL_SCANCODE_X, 0x20},   {SDL_SCANCODE_C, 0x40},        {SDL_SCANCODE_A, 0x80},
      {SDL_SCANCODE_S, 0x100},  {SDL_SCANCODE_D, 0x200},       {SDL_SCANCODE_Q, 0x400},
      {SDL_SCANCODE_W, 0x800},  {SDL_SCANCODE_ESCAPE, 0x1000}, {SDL_SCANCODE_SPACE, 0x2000},
      {SDL_SCANCODE_E, 0},      {SDL_SCANCODE_RETURN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    PushKey(c.key, true);
    NextFrame();
    EXPECT_EQ(Input_GetPadState(kKeyboardInput), c.bits);
    EXPECT_EQ(Input_GetPadState(kKeyboardInput + 1), c.bits);  // pad 1's table too, with no pad
    PushKey(c.key, false);
    NextFrame();
    EXPECT_EQ(Input_GetPadState(kKeyboardInput), 0);
  }
  // Several at once.
  PushKey(SDL_SCANCODE_LEFT, true);
  // Keypad 8 counts as up, so the three keys add up to 0x2 | 0x8 | 0x2000 = 0x200A.
  PushKey(SDL_SCANCODE_KP_8, true);
  PushKey(SDL_SCANCODE_SPACE, true);
  NextFrame();
  EXPECT_EQ(Input_GetPadState(kKeyboardInput), 0x2 | 0x8 | 0x2000);
  // Pad 5's table is empty.
  EXPECT_EQ(Input_GetPadState(kKeyboardInput + 5), 0);
}

// Keys are indexed by DirectInput code, not by SDL scancode: F5 is 0x3F, and its neighbour 0x40
// (F6) has to stay up.
TEST_F(KeyTableTest, KeysAreReadByDirectInputCode) {
  StartInput();
  PushKey(SDL_SCANCODE_F5, true);
  NextFrame();
  EXPECT_EQ(Input_IsKeyDown(0x3F), 1);
  EXPECT_EQ(Input_IsKeyDown(0x40), 0);
  // -1 and 256 lie just outside the 256 codes and read as a key that is up.
  EXPECT_EQ(Input_IsKeyDown(-1), 0);
  EXPECT_EQ(Input_IsKeyDown(256), 0);
  std::array<std::uint8_t, 256> states{};
  EXPECT_EQ(Input_GetAllKeyStates(states.data()), 0);
  // A held key is reported as exactly 1 here, not as the 0x80 that DirectInput puts in its own key
  // buffer.
  for (int code = 0; code < 256; ++code) EXPECT_EQ(states[code], code == 0x3F ? 1 : 0) << code;
}

// StartInput is left out on purpose. The first query starts the input itself and returns the
// start's 0, although Z is already pressed; only after the next frame does the same query give Z's
// 0x10.
TEST_F(KeyTableTest, AQueryBeforeTheStartStartsInsteadOfReading) {
  Input_EnableDirectInput(1);
  PushKey(SDL_SCANCODE_Z, true);
  EXPECT_EQ(Input_GetPadState(kKeyboardInput), 0);  // the start's result
  EXPECT_EQ(g_InputDeviceState.started, 1);
  NextFrame();
  EXPECT_EQ(Input_GetPadState(kKeyboardInput), 0x10);
}

// While closePosted is set, a query must not start the input: it returns 0 and started stays 0.
TEST_F(KeyTableTest, NoStartWhileTheWindowCloses) {
  g_WindowState.closePosted = 1;
  EXPECT_EQ(Input_GetPadState(kKeyboardInput), 0);
  EXPECT_EQ(g_InputDeviceState.started, 0);
  // The window state is global, so the flag would otherwise outlast this test's body.
  g_WindowState.closePosted = 0;
}

// ---- The Windows keyboard state ----

int g_downKey = -1;

// Stands in for GetKeyboardState. All 256 bytes are written on each call, so no key from an
// earlier frame remains, and a negative g_downKey means that no key is held.
win32::BOOL OneKeyDown(win32::BYTE* state) {
  for (int i = 0; i < 256; ++i) state[i] = 0;
  // Windows marks a held key with the high bit of its byte. The index must stay below 256.
  if (g_downKey >= 0) state[g_downKey] = 0x80;
  return win32::TRUE;
}

// The table's slot is replaced in place: unbinding the whole table would
// pull it from under the loader threads the window started.
class WindowsKeyboardTest : public InputTest {
 protected:
  WindowsKeyboardTest() : bound_(g_WinApi.GetKeyboardState) { g_WinApi.GetKeyboardState = &OneKeyDown; }
  // This destructor runs before InputTest's, so the fixture's own teardown already has the
  // original function back.
  ~WindowsKeyboardTest() override {
    g_downKey = -1;
    g_WinApi.GetKeyboardState = bound_;
  }

 private:
  WinApiFn::GetKeyboardState bound_;
};

TEST_F(WindowsKeyboardTest, VirtualKeysBecomeDirectInputCodes) {
  // Without DirectInput the keyboard is the Windows keyboard state.
  Input_EnableDirectInput(0);
  ASSERT_EQ(Input_Start(), 0);
  struct Pair {
    int virtualKey;
    int code;
  };
  // A list rather than a map, because one virtual key may set several codes: 0x0D appears with
  // both 0x1C and 0x9C.
  std::vector<Pair> pairs;
  // Gives consecutive virtual keys to the codes in order: run(0x25, {0xCB, 0xC8, ...}) pairs 0x25
  // with 0xCB and 0x26 with 0xC8.
  const auto run = [&](int firstKey, std::initializer_list<int> codes) {
    int key = firstKey;
    for (int code : codes) pairs.push_back({key++, code});
  };
  // The letters A to Z. Virtual keys follow the alphabet while DirectInput codes follow the rows
  // of the keyboard, so the codes jump about.
  run(0x41, {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
             0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C});
  // Digit 0 comes first as a virtual key but has the code after 9's, 0x0B after 0x0A.
  run(0x30, {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A});
  run(0x25, {0xCB, 0xC8, 0xCD, 0xD0});
  pairs.insert(
      pairs.end(),
      {{0xBB, 0x27}, {0xBA, 0x92}, {0xDB, 0x1A}, {0xDD, 0x1B}, {0xC0, 0x91}, {0xE2, 0x2B}, {0xBC, 0x33},
       {0xDE, 0x90}, {0xDF, 0x29}, {0xBD, 0x0C}, {0xDC, 0x7D}, {0xBE, 0x34}, {0xBF, 0x35}, {0x2E, 0xD3},
       {0x1B, 0x01}, {0x20, 0x39}, {0x08, 0x0E}, {0x09, 0x0F}, {0x0D, 0x1C}, {0x0D, 0x9C}, {0x90, 0x45}});
  run(0x60, {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49});
  // Shift, Ctrl and Alt are listed by side only (0xA0 to 0xA5). The sideless virtual keys 0x10 to
  // 0x12 have no pair, so the loop below expects them to set nothing.
  pairs.insert(
      pairs.end(),
      {{0x6A, 0x37}, {0x6B, 0x4E}, {0x6D, 0x4A}, {0x6E, 0x53}, {0x6F, 0xB5}, {0xA0, 0x2A}, {0xA1, 0x36},
       {0xA2, 0x1D}, {0xA3, 0x9D}, {0x21, 0xC9}, {0x22, 0xD1}, {0x23, 0xCF}, {0x24, 0xC7}, {0x2D, 0xD2},
       {0xA4, 0x38}, {0xA5, 0xB8}, {0x91, 0x46}, {0x5D, 0xDD}, {0x14, 0x3A}, {0x2C, 0xB7}, {0x13, 0xC5},
       {0x5B, 0xDB}, {0x5C, 0xDC}, {0xF4, 0x94}, {0x1C, 0x79}, {0x1D, 0x7B}, {0xF2, 0x70}});
  // F1 to F10 have consecutive codes; F11 and F12 continue at 0x57.
  run(0x70, {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58});
  // 26 + 10 + 4 + 21 + 10 + 27 + 12 pairs, so an entry lost while editing the lists stops the test
  // here.
  ASSERT_EQ(pairs.size(), 110u);

  // Virtual keys without a pair are tried too; for them the expected table is all zero.
  for (int key = 0; key < 256; ++key) {
    g_downKey = key;
    NextFrame();
    std::array<std::uint8_t, 256> states{};
    ASSERT_EQ(Input_GetAllKeyStates(states.data()), 0);
    std::array<std::uint8_t, 256> expected{};
    // The search goes on after a match, since 0x0D has to set two codes.
    for (const Pair& pair : pairs) {
      if (pair.virtualKey == key) expected[pair.code] = 1;
    }
    EXPECT_EQ(states, expected) << "virtual key " << key;
  }
}

// The button virtual keys are not contiguous: 0x03 is the Cancel key and must give no button,
// while 0x05 and 0x06 are the X buttons with bits 0x8 and 0x10.
TEST_F(WindowsKeyboardTest, MouseButtonsComeFromTheKeyboardState) {
  Input_EnableDirectInput(0);
  ASSERT_EQ(Input_Start(), 0);
  const struct {
    int key;
    int bits;
  } cases[] = {{0x01, 0x1}, {0x02, 0x2}, {0x04, 0x4}, {0x05, 0x8}, {0x06, 0x10}, {0x03, 0}};
  for (const auto& c : cases) {
    g_downKey = c.key;
    NextFrame();
    EXPECT_EQ(Input_GetMouseButtons(), c.bits) << c.key;
  }
  // Before Vista there were no X buttons.
  g_WindowState.osVersionCode = kOsWinXP;
  // The same key gave 0x8 in the loop above; only the system version has changed.
  g_downKey = 0x05;
  NextFrame();
  EXPECT_EQ(Input_GetMouseButtons(), 0);
}

}  // namespace
}  // namespace input_test
