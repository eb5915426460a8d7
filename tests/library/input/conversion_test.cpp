// The pad readings' conversions: result bits of a raw state, the joystick
// functions' positions, XInput's sticks, triggers and D-pad.

#include <gtest/gtest.h>

#include "library/input/RzInputWin.h"

namespace input_test {
namespace {

using namespace RuZiv;

// Feeds each pad conversion its input and compares the result exactly, so rounding and end values
// are pinned as well. The bit tests make a fresh state with Centred for each case, so nothing set
// for one case reaches the next. The position tests call the InputWin functions directly with
// plain numbers.
PadRawState Centred() { return Input_ClearedRawState(); }

// Angles are hundredths of a degree clockwise from up; the bits are 1 down, 2 left, 4 right and 8
// up, so 4500 gives 8 + 4 = 0xC. An angle in between, such as 4000, is not rounded to a neighbour,
// and 36000 is not wrapped to 0.
TEST(PadBits, FirstHatGivesDirectionsOnlyAtItsEightAngles) {
  const struct {
    int angle;
    int bits;
  } cases[] = {{0, 0x8},     {4500, 0xC},  {9000, 0x4}, {13500, 0x5}, {18000, 0x1}, {22500, 0x3},
               {27000, 0x2}, {31500, 0xA}, {4000, 0},   {-1, 0},      {36000, 0},   {100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    PadRawState raw = Centred();
    raw.POV[0] = c.angle;
    EXPECT_EQ(Input_PadBitsFromRawState(raw), c.bits);
  }
  // The other hats give nothing.
  PadRawState raw = Centred();
  raw.POV[1] = 0;
  EXPECT_EQ(Input_PadBitsFromRawState(raw), 0);
}

TEST(PadBits, AxesGiveDirectionsBySign) {
  const struct {
    int x;
    int y;
    int bits;
  } cases[] = {{0, 0, 0},   {-1, 0, 0x2}, {1, 0, 0x4},       {0, -1000, 0x8},
               {0, 1, 0x1}, {-5, 7, 0x3}, {1000, -1000, 0xC}};
  for (const auto& c : cases) {
    PadRawState raw = Centred();
    raw.X = c.x;
    raw.Y = c.y;
    raw.Z = raw.Rx = raw.Ry = raw.Rz = 1000;  // not directions
    EXPECT_EQ(Input_PadBitsFromRawState(raw), c.bits) << c.x << "," << c.y;
  }
}

TEST(PadBits, ButtonsUpTo23AreReportedAndLaterOnesHidden) {
  for (int button = 0; button < 32; ++button) {
    SCOPED_TRACE(button);
    PadRawState raw = Centred();
    raw.Buttons[button] = 0x80;
    // Buttons sit above the four direction bits: button 0 gives 0x10, button 23 gives 0x8000000.
    EXPECT_EQ(Input_PadBitsFromRawState(raw), button < 24 ? 0x10 << button : 0);
    raw.Buttons[button] = 0x7F;  // bit 7 alone counts
    EXPECT_EQ(Input_PadBitsFromRawState(raw), 0);
  }
}

// Dead zone 0.35 (0x5999): 11468 of 32768 about the centre.
constexpr int kZone = 0x5999;

// 54000 lies 21232 above the centre 32768, so 9764 beyond the zone; 9764 * 1000 / 21299 is cut to
// 458.
TEST(PadConversion, JoystickPositions) {
  const struct {
    unsigned position;
    int zone;
    int axis;
  } cases[] = {{0, kZone, -1000},    {10650, kZone, -500}, {21299, kZone, 0},   {32767, kZone, 0},
               {44236, kZone, 0},    {44237, kZone, 0},    {54000, kZone, 458}, {65534, kZone, 999},
               {65535, kZone, 1000}, {16384, 0, -500},     {32768, 0, 0},       {49152, 0, 500}};
  for (const auto& c : cases) EXPECT_EQ(InputWin_JoystickAxis(c.position, c.zone), c.axis) << c.position;
}

TEST(PadConversion, XInputSticks) {
  const struct {
    int value;
    int axis;
  } cases[] = {{-32768, -1000}, {-32767, -1000}, {-32766, -999}, {-20000, -400}, {-11469, 0},  {-11468, 0},
               {0, 0},          {11468, 0},      {11469, 0},     {20000, 400},   {32766, 999}, {32767, 1000}};
  for (const auto& c : cases) EXPECT_EQ(InputWin_StickAxis(c.value, kZone), c.axis) << c.value;
  // Without a dead zone.
  EXPECT_EQ(InputWin_StickAxis(16384, 0), 500);
  EXPECT_EQ(InputWin_StickAxis(-16384, 0), -500);
}

// The left trigger counts up and the right one down, and equal pulls cancel. For 100 against 0, 11
// of the 166 steps beyond the dead zone give 66.
TEST(PadConversion, TriggersMakeTheZAxis) {
  // The triggers' dead zone: 89 of 255.
  const struct {
    int left;
    int right;
    int z;
  } cases[] = {{0, 0, 0},      {89, 89, 0},     {100, 0, 66}, {255, 0, 1000},
               {0, 200, -668}, {0, 255, -1000}, {255, 255, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(InputWin_TriggerAxis(c.left, c.right, kZone), c.z) << c.left << "," << c.right;
}

// Where opposite directions are held, up wins over down and right over left, so all four give
// 4500. Bits above the low four are ignored.
TEST(PadConversion, DpadCombinations) {
  constexpr unsigned U = 0x1, D = 0x2, L = 0x4, R = 0x8;
  const struct {
    unsigned buttons;
    int hat;
  } cases[] = {{0, -1},       {U, 0},         {U | R, 4500},      {R, 9000},          {R | D, 13500},
               {D, 18000},    {D | L, 22500}, {L, 27000},         {L | U, 31500},     {U | D | L | R, 4500},
               {L | R, 9000}, {U | D, 0},     {D | L | R, 13500}, {U | D | L, 31500}, {0xF0F0, -1}};
  for (const auto& c : cases) EXPECT_EQ(InputWin_DpadToHat(c.buttons), c.hat) << c.buttons;
}

}  // namespace
}  // namespace input_test
