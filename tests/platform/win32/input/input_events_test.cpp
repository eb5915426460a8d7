// SDL's key, mouse and finger events as window messages, the keyboard state
// they leave, and the touch handles.

#include <gtest/gtest.h>

#include "platform/win32/input/keyboard.h"
#include "tests/platform/win32/input/input_window_fixture.h"

namespace platform_test {
namespace {

using KeyboardEventsTest = InputWindowTest;

// The high bit of a key's byte says that it is down; the other bits are masked off, so a toggle
// bit cannot disturb the answer.
bool VirtualKeyDown(int key) {
  win32::BYTE keys[256] = {};
  EXPECT_EQ(win32::GetKeyboardState(keys), win32::TRUE);
  return (keys[key] & 0x80) != 0;
}

// Indexed by DirectInput's key codes, not by virtual keys: Z is 0x2C here and 0x5A in
// VirtualKeyDown.
bool DirectInputKeyDown(int code) {
  win32::BYTE keys[256] = {};
  win32::input_state::CopyDirectInputKeys(keys);
  return (keys[code] & 0x80) != 0;
}

TEST_F(KeyboardEventsTest, KeysBecomeKeyMessagesAndKeyboardState) {
  struct Case {
    SDL_Scancode scancode;
    int virtualKey;  // as the message reports it
    int sideKey;     // the key's own virtual key in the state
    int directInputKey;
  };
  // The columns differ where keys share a virtual key. Right Shift is reported as 0x10 but marks
  // 0xA1 in the state as well, and keypad Enter shares 0x0D with the main Enter key, yet has a
  // DirectInput code of its own, 0x9C.
  const Case cases[] = {
      {SDL_SCANCODE_Z, 0x5A, 0x5A, 0x2C},        {SDL_SCANCODE_ESCAPE, 0x1B, 0x1B, 0x01},
      {SDL_SCANCODE_UP, 0x26, 0x26, 0xC8},       {SDL_SCANCODE_KP_2, 0x62, 0x62, 0x50},
      {SDL_SCANCODE_KP_ENTER, 0x0D, 0x0D, 0x9C}, {SDL_SCANCODE_RSHIFT, 0x10, 0xA1, 0x36},
      {SDL_SCANCODE_LCTRL, 0x11, 0xA2, 0x1D},    {SDL_SCANCODE_F12, 0x7B, 0x7B, 0x58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directInputKey);
    PushKey(c.scancode, true);
    const auto downs = Pump(win32::WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, static_cast<win32::WPARAM>(c.virtualKey));
    EXPECT_TRUE(VirtualKeyDown(c.sideKey));
    // For Shift and Ctrl the common key must be down along with the side key.
    EXPECT_TRUE(VirtualKeyDown(c.virtualKey));
    EXPECT_TRUE(DirectInputKeyDown(c.directInputKey));
    PushKey(c.scancode, false);
    const auto ups = Pump(win32::WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_FALSE(VirtualKeyDown(c.sideKey));
    EXPECT_FALSE(DirectInputKeyDown(c.directInputKey));
  }
}

TEST_F(KeyboardEventsTest, ShiftStaysDownWhileEitherSideIs) {
  PushKey(SDL_SCANCODE_LSHIFT, true);
  PushKey(SDL_SCANCODE_RSHIFT, true);
  PushKey(SDL_SCANCODE_LSHIFT, false);
  Pump(win32::WM_KEYUP);
  // The left key is up again but the right one is still held, so the common key must not simply
  // follow the latest release.
  EXPECT_TRUE(VirtualKeyDown(win32::VK_SHIFT));
  PushKey(SDL_SCANCODE_RSHIFT, false);
  Pump(win32::WM_KEYUP);
  EXPECT_FALSE(VirtualKeyDown(win32::VK_SHIFT));
}

TEST_F(KeyboardEventsTest, MouseButtonsAndWheelBecomeMessagesAndState) {
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.x = 10;
  press.button.y = 20;
  SDL_PushEvent(&press);
  const auto downs = Pump(win32::WM_RBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  // The position is packed into one value, x in the low word and y in the high word.
  EXPECT_EQ(downs[0].lParam, win32::MAKELPARAM(10, 20));
  EXPECT_TRUE(VirtualKeyDown(win32::VK_RBUTTON));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  SDL_PushEvent(&wheel);
  const auto turns = Pump(win32::WM_MOUSEWHEEL);
  ASSERT_EQ(turns.size(), 1u);
  // One notch is 120, so two turns towards the user give -240. The high word holds that as the
  // unsigned 0xFF10; the cast brings the sign back.
  EXPECT_EQ(static_cast<std::int16_t>(win32::HIWORD(turns[0].wParam)), -240);
  const win32::input_state::MouseReading reading = win32::input_state::TakeMouseReading();
  EXPECT_EQ(reading.wheel, -240);
  // Index 1 is the right button, still down because no release was pushed.
  EXPECT_EQ(reading.buttons[1], 0x80);
  // A reading takes the movement.
  EXPECT_EQ(win32::input_state::TakeMouseReading().wheel, 0);
}

using TouchEventsTest = InputWindowTest;

// The contact points of the touch message that arrives next.
std::vector<win32::TOUCHINPUT> NextTouch() {
  const auto touches = InputWindowTest::Pump(win32::WM_TOUCH);
  if (touches.size() != 1) {
    ADD_FAILURE() << touches.size() << " touch messages";
    return {};
  }
  // The low word of wParam is the number of contacts, and lParam carries the handle to read them
  // with.
  std::vector<win32::TOUCHINPUT> inputs(win32::LOWORD(touches[0].wParam));
  const auto handle = reinterpret_cast<win32::HTOUCHINPUT>(touches[0].lParam);
  // The window procedure let DefWindowProcA close the handle.
  EXPECT_EQ(win32::GetTouchInputInfo(handle, static_cast<win32::UINT>(inputs.size()), inputs.data(),
                                     sizeof(win32::TOUCHINPUT)),
            win32::FALSE);
  // The read above is expected to be refused, so callers can rely on the number of entries but not
  // on their contents.
  return inputs;
}

// The window never calls RegisterTouchWindow here, so a finger must not produce a WM_TOUCH.
TEST_F(TouchEventsTest, NothingArrivesBeforeTheWindowIsRegistered) {
  PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  EXPECT_TRUE(Pump(win32::WM_TOUCH).empty());
}

TEST_F(TouchEventsTest, EveryMessageCarriesAllContactsWithTheChangedOneFlagged) {
  ASSERT_EQ(win32::RegisterTouchWindow(window(), 0), win32::TRUE);
  // Keep the handles open: read them in the procedure's place.
  std::vector<std::vector<win32::TOUCHINPUT>> batches;
  // Messages are taken off the queue without being dispatched, so DefWindowProcA never sees them
  // and the handles stay open. That leaves closing them to this code.
  const auto read = [&] {
    win32::MSG msg;
    while (win32::PeekMessageA(&msg, nullptr, win32::WM_TOUCH, win32::WM_TOUCH, win32::PM_REMOVE)) {
      std::vector<win32::TOUCHINPUT> inputs(win32::LOWORD(msg.wParam));
      const auto handle = reinterpret_cast<win32::HTOUCHINPUT>(msg.lParam);
      EXPECT_EQ(win32::GetTouchInputInfo(handle, static_cast<win32::UINT>(inputs.size()), inputs.data(),
                                         sizeof(win32::TOUCHINPUT)),
                win32::TRUE);
      EXPECT_EQ(win32::CloseTouchInputHandle(handle), win32::TRUE);
      // A handle can be closed once; the second attempt has to fail.
      EXPECT_EQ(win32::CloseTouchInputHandle(handle), win32::FALSE);
      batches.push_back(inputs);
    }
  };
  PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.25f);
  PushFinger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
  PushFinger(SDL_FINGERUP, 9, 0.5f, 0.25f);
  // All four events are pushed before the first is read, yet each message must show the contacts
  // as they were at its own event: the first lists finger 7 alone, although 9 has come down since.
  read();
  ASSERT_EQ(batches.size(), 4u);
  // Client area at (100, 50), 640 x 480; positions in hundredths of a pixel.
  const auto expect = [](const win32::TOUCHINPUT& input, win32::DWORD id, win32::LONG x, win32::LONG y,
                         win32::DWORD flags) {
    EXPECT_EQ(input.dwID, id);
    EXPECT_EQ(input.x, x);
    EXPECT_EQ(input.y, y);
    EXPECT_EQ(input.dwFlags, flags);
  };
  ASSERT_EQ(batches[0].size(), 1u);
  // x is (100 + 0.25 * 640) * 100 = 26000 and y is (50 + 0.5 * 480) * 100 = 29000.
  expect(batches[0][0], 7, 26000, 29000, win32::TOUCHEVENTF_DOWN);
  ASSERT_EQ(batches[1].size(), 2u);
  // Finger 7 has not moved; a contact that is merely still down is reported as a move at its old
  // place.
  expect(batches[1][0], 7, 26000, 29000, win32::TOUCHEVENTF_MOVE);
  expect(batches[1][1], 9, 42000, 17000, win32::TOUCHEVENTF_DOWN);
  ASSERT_EQ(batches[2].size(), 2u);
  expect(batches[2][0], 7, 58000, 29000, win32::TOUCHEVENTF_MOVE);
  ASSERT_EQ(batches[3].size(), 2u);
  // A lifted contact is still listed in the message that reports its lifting, at its last
  // position.
  expect(batches[3][1], 9, 42000, 17000, win32::TOUCHEVENTF_UP);
  // The lifted contact is gone from the next message.
  PushFinger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  // Emptied so that the count below covers only the message for finger 7.
  batches.clear();
  read();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].size(), 1u);
  expect(batches[0][0], 7, 58000, 29000, win32::TOUCHEVENTF_UP);
}

TEST_F(TouchEventsTest, DefaultHandlingClosesTheHandle) {
  ASSERT_EQ(win32::RegisterTouchWindow(window(), 0), win32::TRUE);
  PushFinger(SDL_FINGERDOWN, 1, 0.0f, 0.0f);
  // NextTouch itself checks that the handle is closed; what remains here is the single contact.
  const std::vector<win32::TOUCHINPUT> inputs = NextTouch();
  EXPECT_EQ(inputs.size(), 1u);
}

TEST_F(TouchEventsTest, BadHandlesAndSizesAreRefused) {
  win32::TOUCHINPUT input{};
  // The count and size are in order, so the error must be about the handle, a number no message
  // supplied.
  EXPECT_EQ(win32::GetTouchInputInfo(reinterpret_cast<win32::HTOUCHINPUT>(12345), 1, &input, sizeof input),
            win32::FALSE);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_HANDLE);
  // Both the null handle and the size 40 are wrong here. The expected error is the one for a bad
  // parameter, not for a bad handle, so the handle must not be judged first.
  EXPECT_EQ(win32::GetTouchInputInfo(nullptr, 1, &input, 40), win32::FALSE);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(win32::RegisterTouchWindow(nullptr, 0), win32::FALSE);
}

}  // namespace
}  // namespace platform_test
