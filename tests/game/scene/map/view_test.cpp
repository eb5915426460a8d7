// Scrolling, the screen shakes and the map zoom, as the map's update moves
// them frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map/map_zoom.h"
#include "game/scene/map/screen_shake.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/map/map_world.h"

namespace {

using map_test::MapWorld;

// Tile size 16 and a 320 x 240 screen (MapWorld): a 100 x 100 map is 6400
// quarter pixels wide, the screen 1280.
class ViewTest : public ::testing::Test {
 protected:
  ViewTest() { world.UseMap(100, 100); }

  MapWorld world;
};

TEST_F(ViewTest, SingleMovesStayInsideTheMapUnlessItLoops) {
  struct Case {
    const char* name;
    std::int32_t width;
    bool loops;
    std::int32_t start;
    void (*move)(std::int32_t);
    std::int32_t amount;
    std::int32_t scrollX;
  };
  const std::vector<Case> cases{
      {"ANarrowMapNeverScrolls", 15, false, 0, ScrollMapRight, 40, 0},
      {"RightStopsAtTheLastScreen", 40, false, 1000, ScrollMapRight, 1000, 40 * 64 - 1280},
      {"LeftStopsAtZero", 40, false, 100, ScrollMapLeft, 1000, 0},
      {"LeftWrapsOnALoopingMap", 40, true, 0, ScrollMapLeft, 4, 40 * 64 - 4},
      {"RightGrowsOnALoopingMap", 40, true, 2556, ScrollMapRight, 100, 2656},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UseMap(c.width, 30, c.loops, false);
    g_CurrentMap.scrollX = c.start;
    c.move(c.amount);
    EXPECT_EQ(g_CurrentMap.scrollX, c.scrollX);
  }
  world.UseMap(20, 30);
  ScrollMapDown(5000);
  EXPECT_EQ(g_CurrentMap.scrollY, 30 * 64 - 960);
  ScrollMapUp(100);
  EXPECT_EQ(g_CurrentMap.scrollY, 30 * 64 - 960 - 100);
}

TEST_F(ViewTest, CentringOnACharacter) {
  // Half tile 40 is pixel 320; its tile's centre 328 comes to the screen's
  // centre 160 at scroll 168 pixels.
  CentreViewOn(40, 30);
  EXPECT_EQ(g_CurrentMap.scrollX, 168 * 4);
  EXPECT_EQ(g_CurrentMap.scrollY, (240 + 8 - 120) * 4);
  g_SystemState.viewOffsetX = 10;
  g_SystemState.viewOffsetY = -5;
  CentreViewOn(40, 30);
  EXPECT_EQ(g_CurrentMap.scrollX, 158 * 4);
  EXPECT_EQ(g_CurrentMap.scrollY, (128 + 5) * 4);
  g_SystemState.viewOffsetX = 0;
  g_SystemState.viewOffsetY = 0;
  CentreViewOn(2, 199);
  EXPECT_EQ(g_CurrentMap.scrollX, 0);
  EXPECT_EQ(g_CurrentMap.scrollY, 6400 - 960);
  world.UseMap(100, 100, true, true);
  CentreViewOn(2, 0);
  EXPECT_EQ(g_CurrentMap.scrollX, (16 + 8 - 160) * 4);
  EXPECT_EQ(g_CurrentMap.scrollY, (8 - 120) * 4);
}

// Frames of UpdateMap until the scroll command has ended.
std::int32_t FramesUntilStill() {
  std::int32_t frames = 0;
  while (MapIsScrolling() && frames < 100000) {
    UpdateMap();
    ++frames;
  }
  return frames;
}

TEST_F(ViewTest, ATimedScrollTakesItsFrames) {
  StartMapScroll(1000, 0, 1);
  EXPECT_EQ(g_CurrentMap.scrollSpeedX, 4);
  UpdateMap();
  EXPECT_EQ(g_CurrentMap.scrollX, 4);
  EXPECT_EQ(FramesUntilStill() + 1, 250);
  EXPECT_EQ(g_CurrentMap.scrollX, 1000);
  EXPECT_EQ(g_CurrentMap.scrollY, 0);

  StartMapScroll(-1000, 0, 8);
  EXPECT_EQ(FramesUntilStill(), 1);
  EXPECT_EQ(g_CurrentMap.scrollX, 0);
}

TEST_F(ViewTest, ADiagonalScrollIsSplitAlongTheLine) {
  struct Case {
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t level;
    std::int32_t speedX;
    std::int32_t speedY;
  };
  const std::vector<Case> cases{
      {300, 400, 3, 9, 12},                         // 16 x 0.6 and 16 x 0.8
      {-300, -400, 3, 9, 12}, {300, 400, 0, 1, 1},  // 2 x 0.6 and 2 x 0.8, at least 1
      {0, 100, 7, 1, 256},    {100, 0, -1, 1, 1},  {100, 0, -5, 1, 1}, {0, 100, 9, 1, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " level " << c.level);
    StartMapScroll(c.dx, c.dy, c.level);
    EXPECT_EQ(g_CurrentMap.scrollSpeedX, c.speedX);
    EXPECT_EQ(g_CurrentMap.scrollSpeedY, c.speedY);
    EXPECT_EQ(g_CurrentMap.scrollDirectionX, c.dx > 0 ? 6 : 4);
    EXPECT_EQ(g_CurrentMap.scrollDirectionY, c.dy > 0 ? 2 : 8);
  }
  g_CurrentMap.scrollX = 2000;
  g_CurrentMap.scrollY = 2000;
  StartMapScroll(-300, -400, 3);
  UpdateMap();
  EXPECT_EQ(g_CurrentMap.scrollX, 2000 - 9);
  EXPECT_EQ(g_CurrentMap.scrollY, 2000 - 12);
  FramesUntilStill();
  EXPECT_EQ(g_CurrentMap.scrollX, 1700);
  EXPECT_EQ(g_CurrentMap.scrollY, 1600);
}

// The shake value of each frame of UpdateMap until the shake has ended:
// its frames are used up and it is back at 0.
std::vector<std::int32_t> ShakeValues(bool horizontal) {
  const ScreenShakeState& shake = g_CurrentMap.shake;
  std::vector<std::int32_t> values;
  do {
    UpdateMap();
    values.push_back(horizontal ? shake.valueA : shake.valueB);
  } while (((horizontal ? shake.framesLeftA : shake.framesLeftB) > 0 || values.back() != 0) &&
           values.size() < 1000);
  return values;
}

TEST_F(ViewTest, AShakeSwingsBy102PerFrameAndTurnsBeyond512) {
  // Amplitude 4, speed 4: 4 x 4 x 64 / 10 = 102 per frame; it turns back
  // beyond 4 x 128, and on its last frames it eases back to 0.
  StartScreenShake(2, 2, 1, 10);
  EXPECT_EQ(ShakeValues(true),
            (std::vector<std::int32_t>{102, 204, 306, 408, 510, 612, 510, 408, 306, 204, 102, 0}));
  EXPECT_EQ(g_CurrentMap.shake.offsetX, 0);

  StartScreenShake(2, 2, 0, 24);
  const std::vector<std::int32_t> values = ShakeValues(false);
  ASSERT_GE(values.size(), 19u);
  EXPECT_EQ(std::vector<std::int32_t>(values.begin(), values.begin() + 18),
            (std::vector<std::int32_t>{102, 204, 306, 408, 510, 612, 510, 408, 306, 204, 102, 0, -102, -204,
                                       -306, -408, -510, -612}));
  EXPECT_EQ(values[18], -510);  // turned back beyond -512
  EXPECT_EQ(g_CurrentMap.shake.valueA, 0);

  // The offsets: tile size x value / 2048.
  StartScreenShake(2, 2, 1, 10);
  for (std::int32_t expected : {0, 1, 2, 3, 3, 4}) {
    UpdateMap();
    EXPECT_EQ(g_CurrentMap.shake.offsetX, expected);
  }
}

TEST_F(ViewTest, AShakeAtFrameStepTwoMovesHalfAsFarPerFrame) {
  // After its three frames the shake finishes its swing: on past 512, then
  // back to 0.
  g_FrameStep = 2;
  StartScreenShake(2, 2, 0, 3);
  EXPECT_EQ(ShakeValues(false),
            (std::vector<std::int32_t>{51,  102, 153, 204, 255, 306, 357, 408, 459, 510, 561,
                                       510, 459, 408, 357, 306, 255, 204, 153, 102, 51,  0}));
}

TEST_F(ViewTest, StoppingAShakeLetsItSwingBackToZero) {
  StartScreenShake(2, 2, 1, 100);
  for (int i = 0; i < 4; ++i) UpdateMap();
  ASSERT_EQ(g_CurrentMap.shake.valueA, 408);
  StopScreenShake();
  EXPECT_EQ(ShakeValues(true), (std::vector<std::int32_t>{510, 612, 510, 408, 306, 204, 102, 0}));
  // Other axes start nothing.
  StartScreenShake(2, 2, 2, 10);
  UpdateMap();
  EXPECT_EQ(g_CurrentMap.shake.valueA, 0);
  EXPECT_EQ(g_CurrentMap.shake.valueB, 0);
}

TEST_F(ViewTest, AZoomFromNoneMovesTheCentreAtOnce) {
  StartScreenZoom(100, 50, 200, 10);
  UpdateMap();
  const MapZoomState& zoom = g_CurrentMap.zoom;
  EXPECT_EQ(zoom.zoom, 110);
  EXPECT_EQ(zoom.centreX, 100);
  EXPECT_EQ(zoom.centreY, 50);
  for (int i = 0; i < 9; ++i) UpdateMap();
  EXPECT_EQ(zoom.zoom, 200);
  EXPECT_EQ(zoom.zoomStart, 200);
  EXPECT_EQ(zoom.remainingFrames, 0);
  UpdateMap();
  EXPECT_EQ(zoom.zoom, 200);
}

TEST_F(ViewTest, AZoomFromAnotherZoomMovesTheCentreAlong) {
  MapZoomState& zoom = g_CurrentMap.zoom;
  StartScreenZoom(20, 30, 150, 0);
  UpdateMap();
  ASSERT_EQ(zoom.zoom, 150);
  StartScreenZoom(100, 50, 200, 10);
  UpdateMap();
  EXPECT_EQ(zoom.centreX, 100 - 80 * 9 / 10);
  EXPECT_EQ(zoom.centreY, 50 - 20 * 9 / 10);
  EXPECT_EQ(zoom.zoom, 200 - 50 * 9 / 10);
  // Restarted half-way, the zoom starts from where it is.
  for (int i = 0; i < 4; ++i) UpdateMap();
  ASSERT_EQ(zoom.zoom, 175);
  StartScreenZoom(0, 0, 100, 5);
  EXPECT_EQ(zoom.zoomStart, 175);
  EXPECT_EQ(zoom.centreXStart, zoom.centreX);
  for (int i = 0; i < 5; ++i) UpdateMap();
  EXPECT_EQ(zoom.zoom, 100);
  EXPECT_EQ(zoom.centreX, 0);
}

}  // namespace
