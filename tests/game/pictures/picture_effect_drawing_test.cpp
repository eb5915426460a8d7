// What the picture effects draw: an effect is started as the effect command
// starts it, the picture's frames run, and the screen is compared with a
// reference worked out by hand from the effect's formulas: the tint of the
// flashes and the tone, the place of the shift, shake and local shift, the
// size of the focus zoom, the swell and the zoom multiplier, and the cell
// the pattern animation shows frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_effects.h"
#include "game/pictures/picture_update.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/support/same_screen.h"

namespace {

using picture_test::Pattern;
using picture_test::PictureTest;
using window_test::kScreenHeight;
using window_test::kScreenWidth;

// Where every picture of these tests stands, top-left anchored.
constexpr int kLeft = 100;
constexpr int kTop = 80;

constexpr std::uint32_t kSolid = 0x30C050;

// A percentage channel from an intensity of the effect command.
int Percent(int intensity) { return std::clamp(intensity / 2 + 100, 0, 200); }

class PictureEffectDrawingTest : public PictureTest {
 protected:
  // Starts the effect on picture 1 and runs `frames` of its frames.
  static void Run(PictureRecord& p, std::int32_t effect, std::int32_t a, std::int32_t b, std::int32_t c,
                  std::int32_t d, int frames) {
    SetPictureEffect(p, effect, a, b, c, d);
    for (int i = 0; i < frames; ++i) UpdatePicture(p);
  }

  static std::vector<std::uint32_t> Drawn() {
    ClearScreen();
    DrawPicturesInRange(0);
    return Pixels();
  }

  // The screen with colour(x, y) over [left, right) x [top, bottom) on black.
  template <typename Colour>
  static std::vector<std::uint32_t> Rectangle(int left, int top, int right, int bottom, Colour colour) {
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = std::max(top, 0); y < std::min(bottom, kScreenHeight); ++y)
      for (int x = std::max(left, 0); x < std::min(right, kScreenWidth); ++x)
        screen[static_cast<std::size_t>(y) * kScreenWidth + x] = colour(x - left, y - top);
    return screen;
  }
};

// ---- Tints -------------------------------------------------------------------

// The grey of the tinted image: one channel value per channel.
constexpr std::array<int, 3> kGrey = {100, 140, 180};

// A channel of the image drawn over black with a tint offset o: the first
// pass copies it tinted by 255 + o, the second, when it runs, adds it
// tinted by o; tints are held to 0..255.
int TintedChannel(int value, int offset, bool secondPass) {
  const int first = value * std::clamp(255 + offset, 0, 255) / 255;
  const int second = secondPass ? value * std::clamp(offset, 0, 255) / 255 : 0;
  return std::min(255, first + second);
}

// The rasteriser's add works on all three channels at once and may let a
// channel's overflow or low bit reach its neighbour's lowest bit.
constexpr int kAddRounding = 1;

std::uint32_t Tinted(const std::array<int, 3>& offset) {
  const bool secondPass = offset[0] > 0 || offset[1] > 0 || offset[2] > 0;
  std::uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c)
    pixel = pixel << 8 | static_cast<std::uint32_t>(TintedChannel(kGrey[c], offset[c], secondPass));
  return pixel;
}

struct TintCase {
  const char* name;
  std::int32_t effect;
  std::array<std::int32_t, 3> intensity;
  std::int32_t frames;  // the effect's d
  int run;              // frames run after the start
  // The offset of a channel of percentage p, after `run` frames.
  int (*offset)(int p, int d, int run);
};

int FlashOffset(int p, int d, int run) {
  const int remaining = std::max(d - run, 0);
  return static_cast<int>(std::trunc((p - 100) * 2.55 * 2 * remaining / d));
}

int PulseOffset(int p, int d, int run) {
  const int remaining = d - run;
  if (remaining <= 0) return 0;
  const int h = d / 2;
  const double k = static_cast<double>(h - std::abs(remaining - h)) / h;
  return static_cast<int>(std::trunc((p - 100) * 2.55 * k));
}

// The tone starts from neutral (100) and reaches p after d frames.
int ToneOffset(int p, int d, int run) {
  const int remaining = std::max(d - run, 0);
  const int channel = p + (100 - p) * remaining / d;
  return static_cast<int>(std::trunc((channel - 100) * 2.55 * 2));
}

// Triangle wave: the phase runs 0 .. 2d - 1 and the strength is |phase - d|.
int BlinkTriangleOffset(int p, int d, int run) {
  const int phase = run % (2 * d);
  return static_cast<int>(std::trunc((p - 100) * 2.55 * 2 * std::abs(phase - d) / d));
}

// Saw-tooth: the phase runs 0 .. d - 1 and the strength is d - phase.
int BlinkSawToothOffset(int p, int d, int run) {
  const int phase = run % d;
  return static_cast<int>(std::trunc((p - 100) * 2.55 * 2 * (d - phase) / d));
}

TEST_F(PictureEffectDrawingTest, TintEffectsColourThePictureByTheirFormulas) {
  WriteImage("grey.png", 4, 4,
             [](int, int) { return static_cast<std::uint32_t>(kGrey[0] << 16 | kGrey[1] << 8 | kGrey[2]); });
  const TintCase cases[] = {
      {"flash at its start", kPictureFlash, {200, -100, 0}, 20, 0, FlashOffset},
      {"flash halfway", kPictureFlash, {200, -100, 0}, 20, 10, FlashOffset},
      {"flash three quarters", kPictureFlash, {-160, 120, 60}, 20, 15, FlashOffset},
      {"flash over", kPictureFlash, {200, -100, 0}, 20, 20, FlashOffset},
      {"pulse rising", kPicturePulse, {-200, 0, 100}, 20, 5, PulseOffset},
      {"pulse at its top", kPicturePulse, {-200, 0, 100}, 20, 10, PulseOffset},
      {"pulse falling", kPicturePulse, {-200, 0, 100}, 20, 16, PulseOffset},
      {"tone on its way", kPictureTone, {-100, 200, 60}, 10, 4, ToneOffset},
      {"tone reached", kPictureTone, {-100, 200, 60}, 10, 10, ToneOffset},
      {"tone held", kPictureTone, {-100, 200, 60}, 10, 25, ToneOffset},
      {"triangle blink rising", kPictureBlinkTriangle, {200, 0, -200}, 8, 3, BlinkTriangleOffset},
      {"triangle blink in its second half",
       kPictureBlinkTriangle,
       {200, 0, -200},
       8,
       13,
       BlinkTriangleOffset},
      {"saw-tooth blink", kPictureBlinkSawTooth, {200, 0, -200}, 8, 3, BlinkSawToothOffset},
      {"saw-tooth blink wrapped", kPictureBlinkSawTooth, {200, 0, -200}, 8, 10, BlinkSawToothOffset},
  };
  for (const TintCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowImage(1, "grey.png", kLeft, kTop);
    Run(p, c.effect, c.intensity[0], c.intensity[1], c.intensity[2], c.frames, c.run);
    std::array<int, 3> offset{};
    for (int ch = 0; ch < 3; ++ch) offset[ch] = c.offset(Percent(c.intensity[ch]), c.frames, c.run);
    EXPECT_TRUE(test_support::SameScreen(
        Drawn(), Rectangle(kLeft, kTop, kLeft + 4, kTop + 4, [&](int, int) { return Tinted(offset); }),
        kScreenWidth, kAddRounding))
        << "offsets " << offset[0] << " " << offset[1] << " " << offset[2];
  }
}

// The tints add up, each truncated in turn: flash, then tone.
TEST_F(PictureEffectDrawingTest, AFlashOverAToneAddsToIt) {
  WriteImage("grey.png", 4, 4,
             [](int, int) { return static_cast<std::uint32_t>(kGrey[0] << 16 | kGrey[1] << 8 | kGrey[2]); });
  PictureRecord& p = ShowImage(1, "grey.png", kLeft, kTop);
  Run(p, kPictureTone, -100, -100, 100, 0, 0);
  Run(p, kPictureFlash, 100, -60, 0, 10, 5);
  std::array<int, 3> offset{};
  const std::array<int, 3> flash = {100, -60, 0};
  const std::array<int, 3> tone = {-100, -100, 100};
  for (int ch = 0; ch < 3; ++ch) {
    const int afterFlash = FlashOffset(Percent(flash[ch]), 10, 5);
    offset[ch] = static_cast<int>(std::trunc((Percent(tone[ch]) - 100) * 2.55 * 2 + afterFlash));
  }
  EXPECT_TRUE(test_support::SameScreen(
      Drawn(), Rectangle(kLeft, kTop, kLeft + 4, kTop + 4, [&](int, int) { return Tinted(offset); }),
      kScreenWidth, kAddRounding));
}

// ---- Displacement ------------------------------------------------------------

struct MoveCase {
  const char* name;
  std::int32_t effect;
  std::int32_t a;
  std::int32_t b;
  std::int32_t c;
  std::int32_t d;
  int run;
  int dx;
  int dy;
};

TEST_F(PictureEffectDrawingTest, DisplacementEffectsMoveThePictureByTheirFormulas) {
  WriteImage("p.png", 8, 6, Pattern);
  // Worked out by hand:
  // shift: s - (s - 0) x remaining / d;
  // shake (amplitudes 6, 3; 3 swings; half period 4): the phase counts down
  //   from 8, a swing ends at 0; odd swings count +, even ones -; below
  //   the half period the offset grows as a x q / h, above it falls as
  //   a - (q - h) x a / h;
  // local shift at angle 0 and zoom 100: the shift itself, by its timer.
  const MoveCase cases[] = {
      {"shift at its start", kPictureShift, 30, -20, 0, 10, 0, 0, 0},
      {"shift on its way", kPictureShift, 30, -20, 0, 10, 4, 30 - 30 * 6 / 10, -20 + 20 * 6 / 10},
      {"shift reached", kPictureShift, 30, -20, 0, 10, 12, 30, -20},
      {"shake at its start", kPictureShake, 6, 3, 3, 4, 0, 6 - 4 * 6 / 4, 3 - 4 * 3 / 4},
      {"shake falling", kPictureShake, 6, 3, 3, 4, 3, 6 - 1 * 6 / 4, 3 - 1 * 3 / 4},
      {"shake rising", kPictureShake, 6, 3, 3, 4, 5, 6 * 3 / 4, 3 * 3 / 4},
      {"shake second swing", kPictureShake, 6, 3, 3, 4, 10, -(6 - 2 * 6 / 4), -(3 - 2 * 3 / 4)},
      {"shake last swing", kPictureShake, 6, 3, 3, 4, 19, 6 - 1 * 6 / 4, 3 - 1 * 3 / 4},
      {"shake over", kPictureShake, 6, 3, 3, 4, 24, 0, 0},
      {"local shift on its way", kPictureLocalShift, 15, -7, 0, 10, 5, 15 - 15 * 5 / 10, -7 + 7 * 5 / 10},
      {"local shift reached", kPictureLocalShift, 15, -7, 0, 10, 10, 15, -7},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowImage(1, "p.png", kLeft, kTop);
    Run(p, c.effect, c.a, c.b, c.c, c.d, c.run);
    EXPECT_TRUE(test_support::SameScreen(
        Drawn(), Rectangle(kLeft + c.dx, kTop + c.dy, kLeft + c.dx + 8, kTop + c.dy + 6, Pattern),
        kScreenWidth));
  }
}

// The local shift runs along the picture's own axes: scaled by its zoom and
// turned by its angle. Turned, the picture with a shift of (12, 0) is drawn
// as the same turned picture placed (12 cos a, 12 sin a) further: a quarter
// turn moves it down, a half turn left.
TEST_F(PictureEffectDrawingTest, LocalShiftFollowsThePicturesZoomAndTurn) {
  WriteImage("p.png", 8, 6, Pattern);
  struct Turn {
    const char* name;
    std::int32_t angle;  // tenths of a degree
    int dx;
    int dy;
  };
  for (const Turn& t : {Turn{"quarter turn", 900, 0, 12}, Turn{"half turn", 1800, -12, 0}}) {
    SCOPED_TRACE(t.name);
    ClearPictureList(g_PictureList, false);
    PictureRecord& moved = ShowImage(1, "p.png", kLeft + t.dx, kTop + t.dy);
    moved.angle = moved.previousAngle = t.angle;
    const std::vector<std::uint32_t> reference = Drawn();
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowImage(1, "p.png", kLeft, kTop);
    p.angle = p.previousAngle = t.angle;
    Run(p, kPictureLocalShift, 12, 0, 0, 0, 1);
    EXPECT_GT(CountNonZero(reference), 40);
    EXPECT_TRUE(test_support::SameScreen(Drawn(), reference, kScreenWidth));
  }
}

TEST_F(PictureEffectDrawingTest, LocalShiftFollowsThePicturesZoom) {
  WriteImage("solid.png", 10, 8, [](int, int) { return kSolid; });
  PictureRecord& p = ShowImage(1, "solid.png", kLeft, kTop);
  p.zoomX = p.previousZoomX = 200;
  p.zoomY = p.previousZoomY = 50;
  Run(p, kPictureLocalShift, 12, 10, 0, 0, 1);
  // dx = 12 x 200 / 100, dy = 10 x 50 / 100.
  EXPECT_TRUE(test_support::SameScreen(
      Drawn(),
      Rectangle(kLeft + 24, kTop + 5, kLeft + 24 + 20, kTop + 5 + 4, [](int, int) { return kSolid; }),
      kScreenWidth));
}

// ---- Scaling -----------------------------------------------------------------

struct ScaleCase {
  const char* name;
  std::int32_t effect;
  std::int32_t a;
  std::int32_t b;
  std::int32_t c;
  std::int32_t d;
  int run;
  // The rectangle expected, by hand from the formulas.
  int left;
  int top;
  int right;
  int bottom;
};

TEST_F(PictureEffectDrawingTest, ScalingEffectsSizeThePictureByTheirFormulas) {
  WriteImage("solid.png", 10, 8, [](int, int) { return kSolid; });
  // The picture covers [100, 110) x [80, 88) unscaled.
  // Focus zoom about (fx, fy) to k: every edge c becomes c + (c - f) x (k - 100) / 100,
  //   k on its way 100 + (k - 100) x (d - remaining) / d.
  // Swell (a %, b %, period 4): m = 4 - |phase - 4| with the phase counting
  //   down from 8; zoom 100 + m x a / 4.
  // Multiplier (a %, b %): zoom x (100 + (a - 100) x done / d) / 100.
  const ScaleCase cases[] = {
      {"focus about the origin, halfway", kPictureFocusZoom, 0, 0, 200, 10, 5, 150, 120, 165, 132},
      {"focus about a point right of it, halfway", kPictureFocusZoom, 200, 100, 200, 10, 5, 100 - 50, 80 - 10,
       110 - 45, 88 - 6},
      {"focus out, reached", kPictureFocusZoom, 200, 100, 50, 10, 10, 100 + 50, 80 + 10, 110 + 45, 88 + 6},
      {"swell rising", kPictureBreath, 50, 20, 0, 4, 2, 100, 80, 100 + 10 * 125 / 100, 80 + 8 * 110 / 100},
      {"swell at its widest", kPictureBreath, 50, 20, 0, 4, 4, 100, 80, 115, 80 + 8 * 120 / 100},
      {"swell over, before the next", kPictureBreath, 50, 20, 3, 4, 9, 100, 80, 110, 88},
      {"zoom multiplier on its way", kPictureExtraZoom, 200, 50, 0, 10, 5, 100, 80, 115, 86},
      {"zoom multiplier reached", kPictureExtraZoom, 200, 50, 0, 10, 10, 100, 80, 120, 84},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowImage(1, "solid.png", kLeft, kTop);
    Run(p, c.effect, c.a, c.b, c.c, c.d, c.run);
    EXPECT_TRUE(test_support::SameScreen(
        Drawn(), Rectangle(c.left, c.top, c.right, c.bottom, [](int, int) { return kSolid; }), kScreenWidth));
  }
}

// The focus scaling comes before the shift: a shift is not scaled.
TEST_F(PictureEffectDrawingTest, AShiftIsAddedAfterTheFocusScaling) {
  WriteImage("solid.png", 10, 8, [](int, int) { return kSolid; });
  PictureRecord& p = ShowImage(1, "solid.png", kLeft, kTop);
  Run(p, kPictureFocusZoom, 0, 0, 200, 0, 0);
  Run(p, kPictureShift, 7, 3, 0, 0, 1);
  EXPECT_TRUE(test_support::SameScreen(
      Drawn(), Rectangle(200 + 7, 160 + 3, 220 + 7, 176 + 3, [](int, int) { return kSolid; }), kScreenWidth));
}

// ---- Pattern animation -------------------------------------------------------

// Cell i of the four-cell strip is one colour.
std::uint32_t CellColour(int cell) { return static_cast<std::uint32_t>(0x200000 * (cell + 1) | 0x80 | cell); }

TEST_F(PictureEffectDrawingTest, PatternAnimationShowsItsCellsFrameByFrame) {
  WriteImage("cells.png", 8, 2, [](int x, int) { return CellColour(x / 2); });
  struct Case {
    const char* name;
    std::int32_t effect;
    std::int32_t first;
    std::int32_t last;
    std::int32_t interval;
    // The pattern drawn before the first frame and after each frame.
    std::vector<int> patterns;
  };
  // By hand from the stepping rules: each `interval` frames one step; once
  // stops on its last cell; the loop starts again at its first; back and
  // forth turns at both ends.
  const Case cases[] = {
      {"once, two frames a step", kPictureAnimateOnce, 2, 4, 2, {2, 2, 3, 3, 4, 4, 4, 4, 4}},
      {"once, backwards", kPictureAnimateOnce, 4, 2, 1, {4, 3, 2, 2, 2}},
      {"loop", kPictureAnimateLoop, 2, 4, 1, {2, 3, 4, 2, 3, 4, 2}},
      {"back and forth", kPictureAnimateBackAndForth, 1, 3, 1, {1, 2, 3, 2, 1, 2, 3, 2}},
      {"back and forth, backwards", kPictureAnimateBackAndForth, 4, 2, 1, {4, 3, 2, 3, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowImage(1, "cells.png", kLeft, kTop, 4, 1);
    p.pattern = 1;
    SetPictureEffect(p, c.effect, c.first, c.last, 0, c.interval);
    for (std::size_t frame = 0; frame < c.patterns.size(); ++frame) {
      if (frame > 0) UpdatePicture(p);
      const int cell = c.patterns[frame] - 1;
      EXPECT_TRUE(test_support::SameScreen(
          Drawn(), Rectangle(kLeft, kTop, kLeft + 2, kTop + 2, [&](int, int) { return CellColour(cell); }),
          kScreenWidth))
          << "frame " << frame << " pattern " << c.patterns[frame];
    }
  }
}

}  // namespace
