// The pictures' frame: command timers at 30 frames per second against the
// effect timers, delayed commands, the removal of runs of erased records,
// and the properties the event commands read (zoom, movie position, the
// mouse on a picture, turned and four-corner ones included, and a text
// picture shown over a four-corner one).

#include "game/pictures/picture_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_info.h"
#include "game/pictures/picture_show.h"
#include "tests/game/pictures/picture_fixture.h"

namespace {

using picture_test::PictureTest;

class PictureUpdateTest : public PictureTest {};

TEST_F(PictureUpdateTest, AtFrameStepTwoTheChangeRunsOutInHalfTheUpdatesOfAnEffect) {
  g_FrameStep = 2;
  PictureRecord& shown = Insert(ConstructPictureRecord(1));
  shown.remainingFrames = 30;
  shown.totalFrames = 30;
  shown.flashRemaining = 30;
  shown.flashTotal = 30;
  int changeEnded = 0;
  int flashEnded = 0;
  for (int frame = 1; frame <= 40; ++frame) {
    UpdatePictures();
    const PictureRecord& p = g_PictureList.records[0];
    if (changeEnded == 0 && p.remainingFrames <= 0) changeEnded = frame;
    if (flashEnded == 0 && p.flashRemaining == 0) flashEnded = frame;
  }
  EXPECT_EQ(changeEnded, 15);
  EXPECT_EQ(flashEnded, 30);
  EXPECT_EQ(g_PictureList.records[0].remainingFrames, -1);
}

TEST_F(PictureUpdateTest, ADelayOfNRunsInUpdateNPlusOneAndUnknownKindsAreDropped) {
  std::vector<std::string> ran;
  g_PictureCommandBuilders.buildFile = [&](PictureRecord&, const PictureDelayedCommand& c,
                                           const std::string& name) {
    ran.push_back("show " + name + " kind " + std::to_string(c[1]));
  };
  g_PictureCommandBuilders.setMove = [&](PictureRecord&, const PictureDelayedCommand&) {
    ran.push_back("move");
  };
  PictureRecord& p = Insert(ConstructPictureRecord(3));
  p.delayedCommands = {{1, 0}, {0, 9}, {2, 2}, {0, 4}};
  p.pendingNames = {"a.png", "", "", "b.png"};
  UpdatePictures();
  EXPECT_EQ(ran, (std::vector<std::string>{"show b.png kind 4"}));  // the 9 went without a trace
  UpdatePictures();
  EXPECT_EQ(ran, (std::vector<std::string>{"show b.png kind 4", "show a.png kind 0"}));
  UpdatePictures();
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran.back(), "move");
  EXPECT_TRUE(g_PictureList.records[0].delayedCommands.empty());
  EXPECT_TRUE(g_PictureList.records[0].pendingNames.empty());
}

TEST_F(PictureUpdateTest, RunsOfErasedRecordsGoTogetherAndQueuedOnesStay) {
  for (std::int32_t n = 1; n <= 7; ++n) Insert(ConstructPictureRecord(n));
  for (const std::int32_t n : {1, 2, 3, 5, 6, 7})
    g_PictureList.records[static_cast<std::size_t>(n - 1)].erased = true;
  g_PictureList.records[5].delayedCommands = {{5, 0}};  // number 6 waits to be shown again
  std::int32_t updatedFour = 0;
  g_PictureList.records[3].remainingFrames = 10;
  UpdatePictures();
  std::vector<std::int32_t> left;
  for (const PictureRecord& p : g_PictureList.records) left.push_back(p.number);
  EXPECT_EQ(left, (std::vector<std::int32_t>{4, 6}));
  updatedFour = g_PictureList.records[0].remainingFrames;
  EXPECT_EQ(updatedFour, 9);  // once
  EXPECT_EQ(g_PictureList.indexedCount, 2);
}

TEST_F(PictureUpdateTest, ZoomPropertyTakesTheVerticalOnlyAtExactlyOneHundred) {
  PictureRecord& p = Insert(ConstructPictureRecord(1));
  p.empty = false;
  p.zoomX = p.previousZoomX = 100;
  p.zoomY = p.previousZoomY = 50;
  EXPECT_EQ(GetPictureInfo(1, 7), 50);
  p.zoomX = p.previousZoomX = 120;
  EXPECT_EQ(GetPictureInfo(1, 7), 120);
  EXPECT_EQ(GetPictureInfo(2, 7), -1);
  EXPECT_EQ(GetPictureInfo(2, 9), 0);
  EXPECT_EQ(GetPictureInfo(1, 9), 1);
  EXPECT_EQ(GetPictureInfo(1, 23), -1);
}

TEST_F(PictureUpdateTest, AStoppedMovieCloseToItsEndReadsItsFullLength) {
  // 100 frames of 33,333 microseconds: 3,333 ms.
  std::int32_t position = 3313;
  g_PictureMovieCalls.getTotalFrames = [](std::int32_t) { return 100; };
  g_PictureMovieCalls.getFrameDuration = [](std::int32_t) { return 33333; };
  g_PictureMovieCalls.getPosition = [&](std::int32_t) { return position; };
  PictureRecord& p = Insert(ConstructPictureRecord(1));
  p.moviePlaying = 0;
  EXPECT_EQ(GetPictureInfo(1, 22), 3333);
  EXPECT_EQ(GetPictureInfo(1, 21), 3333);  // 20 ms short
  position = 3300;
  EXPECT_EQ(GetPictureInfo(1, 21), 3300);  // 33 ms short
  g_PictureList.records[0].moviePlaying = 1;
  position = 3330;
  EXPECT_EQ(GetPictureInfo(1, 21), 3330);  // still playing
}

TEST_F(PictureUpdateTest, ALoopingMovieStartsAgainWhenItStops) {
  std::vector<std::string> calls;
  std::int32_t state = 1;
  g_PictureMovieCalls.getState = [&](std::int32_t) { return state; };
  g_PictureMovieCalls.getPosition = [&](std::int32_t) { return 99; };
  g_PictureMovieCalls.seek = [&](std::int32_t, std::int32_t f) {
    calls.push_back("seek " + std::to_string(f));
    return 0;
  };
  g_PictureMovieCalls.play = [&](std::int32_t, int, int) {
    calls.push_back("play");
    return 0;
  };
  PictureRecord& p = Insert(ConstructPictureRecord(1));
  p.movieLoop = 1;
  p.moviePlaying = 1;
  UpdatePictures();
  EXPECT_TRUE(calls.empty());
  state = 0;
  UpdatePictures();
  EXPECT_EQ(calls, (std::vector<std::string>{"seek 0", "play"}));
  EXPECT_EQ(g_PictureList.records[0].moviePlaying, 1);
  EXPECT_EQ(g_PictureList.records[0].movieFrame, 0);
}

TEST_F(PictureUpdateTest, TheMouseIsOnABoxATurnedPictureAndFourCorners) {
  WriteImage("box.png", 40, 20, [](int, int) { return 0xFFFFFFu; });
  PictureRecord& box = ShowImage(1, "box.png", 100, 100);
  struct Case {
    const char* name;
    std::int32_t x;
    std::int32_t y;
    std::int32_t on;
  };
  for (const Case& c : {Case{"Inside", 120, 110, 1}, Case{"RightEdge", 140, 120, 1},
                        Case{"Beyond", 141, 110, 0}, Case{"Above", 120, 99, 0}}) {
    SCOPED_TRACE(c.name);
    g_GameInput.mouseX = c.x;
    g_GameInput.mouseY = c.y;
    EXPECT_EQ(GetPictureInfo(1, 8), c.on);
  }
  // Turned a quarter about its centre (120, 110): 20 wide, 40 high now.
  box.angle = box.previousAngle = 900;
  for (const Case& c : {Case{"TurnedInsideTall", 120, 126, 1}, Case{"TurnedOutsideWide", 137, 110, 0}}) {
    SCOPED_TRACE(c.name);
    g_GameInput.mouseX = c.x;
    g_GameInput.mouseY = c.y;
    EXPECT_EQ(GetPictureInfo(1, 8), c.on);
  }
  // A four-corner picture: a diamond around (200, 200).
  PictureRecord corners = ConstructPictureRecord(2);
  corners.empty = false;
  corners.freeTransform = true;
  corners.opacity = corners.previousOpacity = 255;
  corners.cornerX = corners.previousCornerX = {200, 250, 150, 200};
  corners.cornerY = corners.previousCornerY = {150, 200, 200, 250};
  Insert(corners);
  for (const Case& c : {Case{"DiamondCentre", 200, 200, 1}, Case{"DiamondBoxCorner", 160, 160, 0}}) {
    SCOPED_TRACE(c.name);
    g_GameInput.mouseX = c.x;
    g_GameInput.mouseY = c.y;
    EXPECT_EQ(GetPictureInfo(2, 8), c.on);
  }
  // Older data tests the box of the corners.
  g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 229;
  EXPECT_EQ(GetPictureInfo(2, 8), 1);
}

// A string show on a number that held a four-corner picture leaves the
// corner flag and the old corners behind; the picture is tested and read
// back as the text it draws, both by the box test and, turned a whole
// turn, by the outline test.
TEST_F(PictureUpdateTest, ATextPictureShownOverFourCornersIsTestedAndReadAsItsText) {
  WriteImage("box.png", 40, 20, [](int, int) { return 0xFFFFFFu; });
  PictureShowParameters corners;
  corners.name = "box.png";
  corners.corners = {150, 150, 250, 150, 150, 250, 250, 250};
  ShowPicturesFreeTransform(1, 1, corners);
  PictureShowParameters text;
  text.name = "Hi";
  text.x = 400;
  text.y = 300;
  ShowStringPictures(1, 1, text);
  PictureRecord& p = g_PictureList.records.at(0);
  ASSERT_TRUE(p.freeTransform);
  p.textBlock.typingProgress = 1000000.0;
  EXPECT_EQ(GetPictureInfo(1, 0), 400);
  EXPECT_EQ(GetPictureInfo(1, 1), 300);
  EXPECT_EQ(GetPictureInfo(1, 13), -1);
  for (const std::int32_t angle : {0, 3600}) {
    SCOPED_TRACE(angle);
    p.angle = p.previousAngle = angle;
    ClearScreen();
    DrawPicturesInRange(0);
    // Every pixel of the drawn text is on the picture; the outline test,
    // which truncates its distances, is asked only off the outline's edge.
    const bool outline = angle != 0;
    int drawn = 0;
    int hits = 0;
    for (int y = 0; y < window_test::kScreenHeight; ++y) {
      for (int x = 0; x < window_test::kScreenWidth; ++x) {
        if (Pixel(x, y) == 0) continue;
        if (outline && (x <= p.drawnX1 || x >= p.drawnX2 || y <= p.drawnY1 || y >= p.drawnY2)) continue;
        ++drawn;
        g_GameInput.mouseX = x;
        g_GameInput.mouseY = y;
        hits += GetPictureInfo(1, 8);
      }
    }
    EXPECT_GT(drawn, 20);
    EXPECT_EQ(hits, drawn);
    // The old corners' middle is not on it.
    g_GameInput.mouseX = 200;
    g_GameInput.mouseY = 200;
    EXPECT_EQ(GetPictureInfo(1, 8), 0);
  }
}

}  // namespace
