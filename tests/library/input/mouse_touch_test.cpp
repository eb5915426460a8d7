// The mouse wheel's notches and the touch points from the touch message.

#include <gtest/gtest.h>

#include "library/core/window/RzWindow_Internal.h"
#include "tests/library/input/input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;

using WheelTest = InputTest;

// A notch is 120 wheel units. The argument chooses between looking (0) and consuming (1), and
// consuming takes away only the whole notches.
TEST_F(WheelTest, NotchesAreTruncatedAndConsumingKeepsTheRemainder) {
  // Without DirectInput the window's wheel sum is read.
  Input_EnableDirectInput(0);
  ASSERT_EQ(Input_Start(), 0);
  g_WindowState.wheelVertical = 250;
  // 250 / 120 gives 2 notches, and asking twice shows that the sum is left alone.
  EXPECT_EQ(Input_GetWheelNotches(0), 2);
  EXPECT_EQ(Input_GetWheelNotches(0), 2);
  EXPECT_EQ(g_WindowState.wheelVertical, 250);
  // Consuming leaves 250 - 2 * 120 = 10 for the next notch to build on.
  EXPECT_EQ(Input_GetWheelNotches(1), 2);
  EXPECT_EQ(g_WindowState.wheelVertical, 10);
  // Truncation is towards zero: -130 gives -1 and leaves -10, where rounding down would give -2.
  g_WindowState.wheelVertical = -130;
  EXPECT_EQ(Input_GetWheelNotches(1), -1);
  EXPECT_EQ(g_WindowState.wheelVertical, -10);
}

// With DirectInput running, the wheel is summed in directInputWheel instead: two SDL notches
// become 2 * 120 = 240.
TEST_F(WheelTest, TheDirectInputMouseSumsItsOwnWheel) {
  StartInput();
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  SDL_PushEvent(&wheel);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_MIDDLE;
  SDL_PushEvent(&press);
  Library_PumpMessages();
  EXPECT_EQ(Input_GetMouseButtons(), 0x4);
  EXPECT_EQ(g_InputDeviceState.directInputWheel, 240);
  // 240 divides evenly, so a sum with a remainder is set by hand to show that consuming keeps the
  // 10.
  g_InputDeviceState.directInputWheel = 250;
  EXPECT_EQ(Input_GetWheelNotches(1), 2);
  EXPECT_EQ(g_InputDeviceState.directInputWheel, 10);
}

using TouchTest = InputTest;

// SDL gives finger positions as shares of the window from 0 to 1. All fingers use one touch
// device.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  SDL_PushEvent(&event);
}

struct Point {
  int x;
  int y;
  int id;
};

// Reads the current contacts in index order and checks on the way that each one reports device 0
// and value 0.
std::vector<Point> TouchPoints() {
  std::vector<Point> points;
  for (int i = 0; i < Input_GetTouchCount(); ++i) {
    Point p{};
    // Device and value start at -1, so the zeros expected below must have been written by the
    // call.
    int device = -1;
    float value = -1;
    EXPECT_EQ(Input_GetTouchPoint(i, &p.x, &p.y, &p.id, &device, &value), 0);
    EXPECT_EQ(device, 0);
    EXPECT_EQ(value, 0.0f);
    points.push_back(p);
  }
  return points;
}

TEST_F(TouchTest, TwoFingersDownMovedAndUpInScreenImageCoordinates) {
  StartInput();
  // Without contacts even index 0 is out of range.
  EXPECT_EQ(Input_GetTouchPoint(0, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  // A 640 x 480 client area at scale 1: the image position is the finger's
  // share of the client size.
  PushFinger(SDL_FINGERDOWN, 3, 0.25f, 0.5f);
  // 0.5 * 640 = 320 and 0.125 * 480 = 60; the first finger lands at 160, 240 in the same way.
  PushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.125f);
  Library_PumpMessages();
  std::vector<Point> points = TouchPoints();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 160);
  EXPECT_EQ(points[0].y, 240);
  EXPECT_EQ(points[0].id, 3);
  EXPECT_EQ(points[1].x, 320);
  EXPECT_EQ(points[1].y, 60);
  EXPECT_EQ(points[1].id, 5);

  // Only finger 3 moves, to 0.75 * 640 = 480 and 0.75 * 480 = 360. It keeps its index, and finger
  // 5 stays where it was.
  PushFinger(SDL_FINGERMOTION, 3, 0.75f, 0.75f);
  Library_PumpMessages();
  points = TouchPoints();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 480);
  EXPECT_EQ(points[0].y, 360);
  EXPECT_EQ(points[1].x, 320);

  PushFinger(SDL_FINGERUP, 5, 0.5f, 0.125f);
  Library_PumpMessages();
  points = TouchPoints();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].id, 3);
  PushFinger(SDL_FINGERUP, 3, 0.75f, 0.75f);
  Library_PumpMessages();
  EXPECT_EQ(Input_GetTouchCount(), 0);
  EXPECT_EQ(Input_GetTouchPoint(0, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

// Twenty fingers go down before a single pump, so all of them are waiting when the contacts are
// gathered.
TEST_F(TouchTest, MoreContactsThanAFrameHoldsKeepTheFirstSixteen) {
  StartInput();
  for (int finger = 0; finger < 20; ++finger) PushFinger(SDL_FINGERDOWN, finger, finger / 20.0f, 0.0f);
  Library_PumpMessages();
  ASSERT_EQ(Input_GetTouchCount(), 16);
  int id = -1;
  // Id 15 at the last index shows that the first sixteen were kept; keeping the last sixteen would
  // give 19. Outputs that are not wanted may be null.
  ASSERT_EQ(Input_GetTouchPoint(15, nullptr, nullptr, &id, nullptr, nullptr), 0);
  EXPECT_EQ(id, 15);
}

}  // namespace
}  // namespace input_test
