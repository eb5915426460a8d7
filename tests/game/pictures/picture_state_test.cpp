// The picture record's values as they stand during a timed change, and the
// mouse test on the place where the picture was last drawn, against values
// worked out by hand from the interpolation rule.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/pictures/picture_info.h"
#include "game/pictures/picture_list.h"

namespace {

PictureRecord Timed(std::int32_t remaining, std::int32_t total) {
  PictureRecord record;
  record.remainingFrames = remaining;
  record.totalFrames = total;
  return record;
}

TEST(PictureStateTest, IntegerValuesMultiplyFirstAndTruncateTowardZero) {
  struct Case {
    const char* name;
    std::int32_t remaining;
    std::int32_t total;
    std::int32_t target;
    std::int32_t previous;
    std::int32_t value;
  };
  const Case cases[] = {
      {"HalfwayUp", 5, 10, 255, 0, 128},
      {"AThirdDown", 1, 3, 0, 255, 85},
      {"NegativeChangeTruncatesTowardZero", 1, 2, 100, -7, 47},
      {"AtTheStart", 10, 10, 900, 0, 0},
      {"RunOut", -1, 10, 900, 0, 900},
      {"NoLength", 0, 0, 900, 0, 900},
      {"NoLengthButFramesLeft", 2, 0, 10, 4, -2},
      {"LargeValuesDoNotOverflow", 1, 2, 2000000000, -2000000000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CurrentPictureValue(Timed(c.remaining, c.total), c.target, c.previous), c.value);
  }
}

TEST(PictureStateTest, FloatingValuesAreExact) {
  EXPECT_DOUBLE_EQ(CurrentPictureValue(Timed(1, 4), 150.0, 50.0), 125.0);
  EXPECT_DOUBLE_EQ(CurrentPictureValue(Timed(-1, 4), 150.0, 50.0), 150.0);
}

TEST(PictureStateTest, APositionIsTruncatedAndAFreeTransformOneAveragesItsCorners) {
  PictureRecord moving = Timed(1, 4);
  moving.targetX = 10.0;
  moving.previousX = 19.0;
  moving.targetY = -10.0;
  moving.previousY = -19.0;
  EXPECT_EQ(CurrentPicturePosition(moving), (std::array<std::int32_t, 2>{12, -12}));

  // The sum is truncated after each corner: 0 + 0 + 0 + 1 for x, where the
  // exact sum would give 4 / 4 = 1.
  PictureRecord corners = Timed(-1, 1);
  corners.freeTransform = true;
  corners.cornerX = {0.99, 0.99, 0.99, 1.03};
  corners.cornerY = {10.0, 20.0, 30.0, 41.0};
  EXPECT_EQ(CurrentPicturePosition(corners), (std::array<std::int32_t, 2>{0, 25}));
  EXPECT_EQ(CurrentPictureCorners(corners),
            (std::array<std::array<std::int32_t, 2>, 4>{{{0, 10}, {0, 20}, {0, 30}, {1, 41}}}));

  // Corners near the integer limits: their sum would not fit in 32 bits,
  // their average does.
  corners.cornerX = {2.0e9, 2.0e9, 2.0e9, 2.0e9};
  corners.cornerY = {-2.0e9, -2.0e9, -2.0e9, -2.0e9};
  EXPECT_EQ(CurrentPicturePosition(corners), (std::array<std::int32_t, 2>{2000000000, -2000000000}));
}

TEST(PictureStateTest, TheMouseIsOnThePictureWhereItWasLastDrawnEdgesIncluded) {
  PictureRecord box;
  box.drawnX1 = 10.0;
  box.drawnY1 = 20.0;
  box.drawnX2 = 50.0;
  box.drawnY2 = 60.0;
  PictureRecord corners;
  corners.freeTransform = true;
  corners.drawnCorners = {{{100.0, 100.0}, {200.0, 90.0}, {110.0, 210.0}, {190.0, 200.0}}};
  struct Case {
    const char* name;
    const PictureRecord& record;
    std::int32_t x;
    std::int32_t y;
    bool on;
  };
  const Case cases[] = {
      {"Inside", box, 30, 40, true},
      {"TopLeftCorner", box, 10, 20, true},
      {"BottomRightCorner", box, 50, 60, true},
      {"LeftOfIt", box, 9, 40, false},
      {"BelowIt", box, 30, 61, false},
      {"InsideTheCorners", corners, 150, 150, true},
      {"OnTheCornersBounds", corners, 100, 90, true},
      {"RightOfTheCorners", corners, 201, 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsMouseOverPicture(c.record, c.x, c.y), c.on);
  }
  box.erased = true;
  EXPECT_FALSE(IsMouseOverPicture(box, 30, 40));
  // A picture never drawn lies at -100.
  EXPECT_FALSE(IsMouseOverPicture(PictureRecord(), 0, 0));
}

}  // namespace
