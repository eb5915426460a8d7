// Moving, erasing and dropping the queued commands of shown pictures, and
// the queued commands' word layouts and coming due, as the frames see them.

#include "game/pictures/picture_move_erase.h"

#include <gtest/gtest.h>

#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_info.h"
#include "game/pictures/picture_update.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/startup_globals.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace {

using picture_test::PictureTest;

// Plays picture commands against the global list and lets time pass by calling UpdatePictures once
// per frame, then reads the outcome from the records, GetPictureInfo and the cache. A command
// without delay changes the record at once and later updates carry out its timed part; one with a
// delay is queued on the record and run by the update in which it comes due. Tests therefore
// depend on the exact number of updates between commands. The white 32 x 48 a.png serves as the
// picture file.
class PictureMoveEraseTest : public PictureTest {
 protected:
  PictureMoveEraseTest() : savedZoom_(g_ScreenZoom), savedLine_(g_RunningLine) {
    // The base constructor has just installed the empty builder table, so the game's own goes in
    // here, after it; the base destructor puts the saved table back.
    g_PictureCommandBuilders = GamePictureCommandBuilders();
    WriteImage("a.png", 32, 48, [](int, int) { return 0xFFFFFFu; });
  }
  ~PictureMoveEraseTest() override {
    g_ScreenZoom = savedZoom_;
    g_RunningLine = savedLine_;
  }

  static PictureShowParameters Show(std::int32_t x, std::int32_t y, std::int32_t frames) {
    PictureShowParameters show;
    show.name = "a.png";
    show.x = x;
    show.y = y;
    show.frames = frames;
    return show;
  }
  static PictureMoveParameters Move(std::int32_t x, std::int32_t y, std::int32_t frames) {
    PictureMoveParameters move;
    move.x = x;
    move.y = y;
    move.frames = frames;
    return move;
  }
  static PictureRecord& Picture(std::int32_t number) {
    // The lookup gives the first number not below the one sought, so a number that is not in the
    // list would yield another record or run past the end.
    return g_PictureList.records[g_PictureList.FindPictureIndex(number)];
  }

  game_test_support::ReportRecorder reports_;
  std::int32_t savedZoom_;
  std::int32_t savedLine_;
};

TEST_F(PictureMoveEraseTest, AMoveInTheMiddleOfAnotherStartsWhereThePictureIs) {
  ShowPictures(1, 1, Show(0, 0, 0));
  UpdatePictures();
  MovePictures(1, 1, Move(600, 0, 60));
  for (int i = 0; i < 30; ++i) UpdatePictures();
  MovePictures(1, 1, Move(0, 0, 60));
  // The move first counts the timer down one frame: 600 + (0 - 600) x 29 / 60.
  EXPECT_EQ(Picture(1).previousX, 310);
  EXPECT_EQ(GetPictureInfo(1, 0), 310);
  UpdatePictures();
  // One frame into the second move 59 of its 60 frames remain: 310 x 59 / 60 = 304.8, read back as
  // the whole number 304.
  EXPECT_EQ(GetPictureInfo(1, 0), 310 * 59 / 60);
}

TEST_F(PictureMoveEraseTest, MovesReachOnlyPicturesThatExist) {
  ShowPictures(7, 7, Show(0, 0, 0));
  ShowPictures(50, 50, Show(0, 0, 0));
  g_RunningLine = 12;
  // The range covers 100 numbers but only two pictures; no record is made for the other 98. The
  // erase range 8 to 49 lies just between the two, so neither may start erasing.
  MovePictures(1, 100, Move(5, 6, 0));
  ErasePictures(8, 49, 0, 0, kKeepPictureColour);
  CancelPictureDelays(1, 100);
  ASSERT_EQ(g_PictureList.records.size(), 2u);
  for (const std::int32_t number : {7, 50}) {
    EXPECT_EQ(Picture(number).targetX, 5);
    EXPECT_EQ(Picture(number).targetY, 6);
    EXPECT_EQ(Picture(number).movedByOrigin.line, 12);
    EXPECT_FALSE(Picture(number).erasing);
  }
}

TEST_F(PictureMoveEraseTest, ZoomModesOfAMove) {
  ShowPictures(1, 1, Show(0, 0, 0));
  PictureMoveParameters move = Move(0, 0, 0);
  // Both zooms change together or not at all.
  move.zoomX = 100;
  move.zoomY = 50;
  MovePictures(1, 1, move);
  EXPECT_EQ(Picture(1).zoomX, 100);
  EXPECT_EQ(Picture(1).zoomY, 50);
  // The 30 is discarded because the other zoom says keep, so 100 and 50 from the first move stay.
  move.zoomX = 30;
  move.zoomY = kKeepPictureValue;
  MovePictures(1, 1, move);
  EXPECT_EQ(Picture(1).zoomX, 100);
  EXPECT_EQ(Picture(1).zoomY, 50);
}

// A 32 x 48 picture at rest at (100, 100), anchor 1, zoom 105: its
// rectangle from the centre less half the zoomed size, the far edges
// rounded at screen zoom 1 and truncated on a zoomed screen.
TEST_F(PictureMoveEraseTest, AFirstCornerMoveStartsFromTheRectangleThePictureCovers) {
  struct Case {
    std::int32_t screenZoom;
    double right;
  };
  // The width is 32 x 1.05 = 33.6, so x runs from 100 - 16.8 = 83.2 to 116.8: 83 on the left, 117
  // or 116 on the right. The height is 50.4, so y runs from 74.8 to 125.2, giving 74 and 125
  // whether the far edge is rounded or truncated.
  for (const Case c : {Case{1, 117}, Case{2, 116}}) {
    g_ScreenZoom = c.screenZoom;
    ClearPictureList(g_PictureList, true);
    PictureShowParameters show = Show(100, 100, 0);
    show.anchor = 1;
    show.zoomX = show.zoomY = 105;
    ShowPictures(1, 1, show);
    UpdatePictures();
    // A relative corner move adds to the corners it starts from. This one adds nothing, so the
    // starting rectangle itself can be read from both the previous and the target corners.
    PictureMoveParameters still;
    still.relative = true;
    MovePicturesFreeTransform(1, 1, still);
    const PictureRecord& p = Picture(1);
    ASSERT_TRUE(p.freeTransform);
    const std::array<double, 4> xs{83, c.right, 83, c.right};
    const std::array<double, 4> ys{74, 74, 125, 125};
    EXPECT_EQ(p.previousCornerX, xs) << c.screenZoom;
    EXPECT_EQ(p.previousCornerY, ys) << c.screenZoom;
    EXPECT_EQ(p.cornerX, xs) << c.screenZoom;
    EXPECT_EQ(p.cornerY, ys) << c.screenZoom;
    EXPECT_EQ(p.drawnX2, c.right);
  }
}

TEST_F(PictureMoveEraseTest, MovesOfAFourCornerPicture) {
  ShowPictures(1, 1, Show(0, 0, 0));
  PictureMoveParameters corners;
  // Four x, y pairs in the order upper left, upper right, lower left, lower right; the record
  // keeps the x and y values in separate arrays in that order.
  corners.corners = {10, 10, 50, 10, 0, 40, 60, 41};
  MovePicturesFreeTransform(1, 1, corners);
  // The reference is held across the updates and moves below, which works because no record is
  // added to or removed from the list meanwhile.
  PictureRecord& p = Picture(1);
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{10, 50, 0, 60}));
  UpdatePictures();
  // Relative: every corner shifts by (10, 0).
  PictureMoveParameters by = Move(10, 0, 0);
  by.relative = true;
  MovePictures(1, 1, by);
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{20, 60, 10, 70}));
  EXPECT_EQ(p.cornerY, (std::array<double, 4>{10, 10, 40, 41}));
  UpdatePictures();
  // Absolute: the centre (40, 25.25 -> 25) lands on (100, 100), the shape stays.
  MovePictures(1, 1, Move(100, 100, 0));
  // The shift is 100 - 40 = 60 across and 100 - 25 = 75 down, the same for each corner: 20 + 60 =
  // 80, 41 + 75 = 116.
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{80, 120, 70, 130}));
  EXPECT_EQ(p.cornerY, (std::array<double, 4>{85, 85, 115, 116}));
  // A relative corner move adds to each corner.
  UpdatePictures();
  PictureMoveParameters each;
  each.relative = true;
  each.corners = {1, 2, 3, 4, 5, 6, 7, 8};
  MovePicturesFreeTransform(1, 1, each);
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{81, 123, 75, 137}));
  EXPECT_EQ(p.cornerY, (std::array<double, 4>{87, 89, 121, 124}));
}

TEST_F(PictureMoveEraseTest, ACornerMoveOfASizedPictureIsAnOrdinaryMove) {
  PictureShowParameters shape = Show(0, 0, 0);
  shape.name = "<SQUARE>";
  shape.sized = true;
  shape.divisionsX = shape.divisionsY = 20;
  ShowPictures(1, 1, shape);
  PictureMoveParameters corners;
  // Only the first pair is used, as the x and y of the move; the 99s must leave no trace.
  corners.corners = {30, 40, 99, 99, 99, 99, 99, 99};
  MovePicturesFreeTransform(1, 1, corners);
  EXPECT_FALSE(Picture(1).freeTransform);
  EXPECT_EQ(Picture(1).targetX, 30);
  EXPECT_EQ(Picture(1).targetY, 40);
}

TEST_F(PictureMoveEraseTest, APatternAboveTheCellsIsReportedAndTheTimersStay) {
  PictureShowParameters grid = Show(0, 0, 0);
  grid.divisionsX = 2;
  ShowPictures(1, 1, grid);
  UpdatePictures();
  PictureMoveParameters move = Move(50, 0, 10);
  // Two columns in one row make 2 cells, so 3 is one too many.
  move.pattern = 3;
  MovePictures(1, 1, move);
  ASSERT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(reports_.reports()[0].substr(0, reports_.reports()[0].find('|')),
            "ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID1 パターン3(Max2)");
  // -1 means no change is running. The rejected move asked for 10 frames, and its timer must not
  // have started.
  EXPECT_EQ(Picture(1).remainingFrames, -1);
}

TEST_F(PictureMoveEraseTest, EraseRules) {
  // 0 frames: gone in the same frame, its image released from the cache.
  ShowPictures(1, 1, Show(0, 0, 0));
  UpdatePictures();
  ASSERT_EQ(g_PictureImageCache.EntryCount(), 1u);
  ErasePictures(1, 1, 0, 0, kKeepPictureColour);
  // The picture already reads as gone here, though its record and cache entry are released only by
  // the next update.
  EXPECT_EQ(GetPictureInfo(1, 9), 0);
  UpdatePictures();
  EXPECT_TRUE(g_PictureList.records.empty());
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 0u);

  // A file another picture still shows stays in the cache.
  ShowPictures(1, 2, Show(0, 0, 0));
  UpdatePictures();
  ErasePictures(1, 1, 0, 0, kKeepPictureColour);
  UpdatePictures();
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 1u);
  ClearPictureList(g_PictureList, true);

  // An erase while another runs is ignored: the first fade goes on.
  ShowPictures(1, 1, Show(0, 0, 0));
  UpdatePictures();
  ErasePictures(1, 1, 10, 0, kKeepPictureColour);
  UpdatePictures();
  ErasePictures(1, 1, 100, 0, kKeepPictureColour);
  EXPECT_EQ(Picture(1).totalFrames, 10);
  // One update ran before the second erase, so nine more complete the first fade's 10 frames.
  for (int i = 0; i < 9; ++i) UpdatePictures();
  EXPECT_TRUE(g_PictureList.records.empty());

  // Delay 10: fully visible in the frame of the command and the 9 after it,
  // gone in the 11th.
  ShowPictures(1, 1, Show(0, 0, 0));
  UpdatePictures();
  ErasePictures(1, 1, 0, 10, kKeepPictureColour);
  for (int frame = 0; frame < 10; ++frame) {
    UpdatePictures();
    EXPECT_EQ(GetPictureInfo(1, 5), 255) << frame;
  }
  UpdatePictures();
  EXPECT_EQ(GetPictureInfo(1, 9), 0);
}

TEST_F(PictureMoveEraseTest, CancellingDropsADelayedShowThatHadNotRun) {
  PictureShowParameters later = Show(0, 0, 0);
  later.delay = 3;
  // A delayed show makes the record at once, with the command queued on it and no content yet.
  // Cancelling drops the command but leaves that empty, undrawn record in the list.
  ShowPictures(5, 5, later);
  UpdatePictures();
  CancelPictureDelays(1, 10);
  // Ten updates go well past the delay of 3, so a show still queued would have run by now.
  for (int i = 0; i < 10; ++i) UpdatePictures();
  ASSERT_EQ(g_PictureList.records.size(), 1u);
  EXPECT_TRUE(Picture(5).empty);
  EXPECT_FALSE(WorkOutPictureGeometry(Picture(5), true).visible);
}

// The words each kind of queued command is stored with (they are saved with
// the game): delay, kind, then the arguments in the order of the command.
TEST_F(PictureMoveEraseTest, QueuedCommandWords) {
  ShowPictures(1, 1, Show(0, 0, 0));
  PictureRecord& p = Picture(1);
  PictureShowParameters show;
  show.name = "n";
  show.divisionsX = 2;
  show.divisionsY = 3;
  show.x = 4;
  show.y = 5;
  show.corners = {21, 22, 23, 24, 25, 26, 27, 28};
  show.pattern = 6;
  show.opacity = 7;
  show.blendCode = 8;
  show.frames = 9;
  show.zoomX = 10;
  show.zoomY = 11;
  show.angle = 12;
  show.anchor = 13;
  show.colour = 14;
  show.delay = 99;
  show.relative = true;
  PictureMoveParameters move;
  move.x = 4;
  move.y = 5;
  move.corners = show.corners;
  move.pattern = 6;
  move.opacity = 7;
  move.blendCode = 8;
  move.frames = 9;
  move.zoomX = 10;
  move.zoomY = 11;
  move.angle = 12;
  move.colour = 14;
  move.delay = 99;
  move.relative = true;
  // The builders are called directly with a delay of 99, so the commands are queued and not run.
  // The arguments have different numbers, which makes a swapped or dropped word show up.
  BuildFilePicture(p, show);
  BuildStringPicture(p, show);
  show.sized = true;
  BuildFilePicture(p, show);
  BuildFreeTransformPicture(p, show);
  SetPictureMove(p, move);
  SetPictureErase(p, 9, 99, 14);
  SetPictureMoveFreeTransform(p, move);
  // Kind 4 is the file show with sized set and has the same words as kind 0. The string show
  // leaves out the divisions, the moves leave out the anchor, and the corner forms 5 and 6 put
  // eight corner words where x and y would be. The erase keeps only frames and colour. Changing an
  // order or a kind number would make existing saves read back wrongly.
  const std::vector<PictureDelayedCommand> expected{
      {99, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1},
      {99, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1},
      {99, 4, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1},
      {99, 5, 2, 3, 21, 22, 23, 24, 25, 26, 27, 28, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1},
      {99, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 1},
      {99, 3, 9, 14},
      {99, 6, 21, 22, 23, 24, 25, 26, 27, 28, 6, 7, 8, 9, 10, 11, 12, 14, 1},
  };
  EXPECT_EQ(std::vector<PictureDelayedCommand>(p.delayedCommands.begin(), p.delayedCommands.end()), expected);
  // One name per queued command, in the same order; moves and erases hold an empty one so that the
  // two queues stay in step.
  EXPECT_EQ(p.pendingNames, (std::vector<std::string>{"n", "n", "n", "n", "", "", ""}));
}

TEST_F(PictureMoveEraseTest, QueuedCommandsRunAsTheyWereGiven) {
  ShowPictures(1, 1, Show(0, 0, 0));
  UpdatePictures();
  PictureMoveParameters corners;
  corners.corners = {10, 10, 50, 10, 0, 40, 60, 41};
  corners.opacity = 100;
  corners.delay = 2;
  MovePicturesFreeTransform(1, 1, corners);
  PictureMoveParameters later = Move(7, 0, 0);
  later.relative = true;
  // Both commands come due in the same update and must run in the order given: corners first, then
  // 7 added to each x, so 10 becomes 17. The other way round the absolute corners would end at 10,
  // 50, 0 and 60.
  later.delay = 2;
  MovePictures(1, 1, later);
  // A kind no command has is dropped without running.
  Picture(1).delayedCommands.push_back({0, 9, 1, 2, 3});
  Picture(1).pendingNames.emplace_back();
  UpdatePictures();
  // The unknown kind had no delay and is gone after one update, while the two real commands still
  // wait; a delay of 2 comes due in the third.
  EXPECT_EQ(Picture(1).delayedCommands.size(), 2u);
  EXPECT_FALSE(Picture(1).freeTransform);
  UpdatePictures();
  UpdatePictures();
  const PictureRecord& p = Picture(1);
  EXPECT_TRUE(p.delayedCommands.empty());
  EXPECT_TRUE(p.pendingNames.empty());
  ASSERT_TRUE(p.freeTransform);
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{17, 57, 7, 67}));
  EXPECT_EQ(p.opacity, 100);
}

}  // namespace
