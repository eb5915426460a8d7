// Showing, moving and erasing image pictures and shapes over ranges, at once
// and after a delay, as the frames see them.

#include "game/pictures/picture_show.h"

#include <gtest/gtest.h>

#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_info.h"
#include "game/pictures/picture_update.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace {

using picture_test::PictureTest;

class PictureShowTest : public PictureTest {
 protected:
  PictureShowTest() { g_PictureCommandBuilders = GamePictureCommandBuilders(); }

  game_test_support::ReportRecorder reports_;
};

PictureShowParameters FileShow(const std::string& name, std::int32_t frames) {
  PictureShowParameters show;
  show.name = name;
  show.x = 40;
  show.y = 30;
  show.frames = frames;
  return show;
}

TEST_F(PictureShowTest, AFreshPictureFadesInWhereItIsShownAndMovesFromWhereItStands) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0xFFFFFFu; });
  ShowPictures(3, 5, FileShow("a.png", 10));
  ASSERT_EQ(g_PictureList.records.size(), 3u);
  EXPECT_EQ(GetPictureInfo(4, 5), 0);  // opacity rising from 0
  for (int i = 0; i < 5; ++i) UpdatePictures();
  EXPECT_EQ(GetPictureInfo(4, 5), 128);
  EXPECT_EQ(GetPictureInfo(4, 0), 40);
  PictureMoveParameters move;
  move.x = 140;
  move.y = 30;
  move.frames = 4;
  MovePictures(4, 9, move);
  // The move starts from the current state: the fade goes on with it.
  EXPECT_EQ(GetPictureInfo(4, 0), 40);
  EXPECT_EQ(GetPictureInfo(3, 0), 40);
  for (int i = 0; i < 2; ++i) UpdatePictures();
  EXPECT_EQ(GetPictureInfo(4, 0), 90);
  for (int i = 0; i < 2; ++i) UpdatePictures();
  EXPECT_EQ(GetPictureInfo(4, 0), 140);
}

TEST_F(PictureShowTest, AnEraseFadesOutAndTheRecordGoes) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0xFFFFFFu; });
  ShowPictures(1, 1, FileShow("a.png", 0));
  UpdatePictures();
  ErasePictures(1, 1, 6, 0, kKeepPictureColour);
  EXPECT_EQ(GetPictureInfo(1, 9), 1);
  for (int i = 0; i < 5; ++i) UpdatePictures();
  EXPECT_EQ(GetPictureInfo(1, 9), 1);
  UpdatePictures();
  EXPECT_EQ(GetPictureInfo(1, 9), 0);
  EXPECT_TRUE(g_PictureList.records.empty());
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 0u);
}

TEST_F(PictureShowTest, ADelayedShowRunsWhenDueAndShapesNeedNoFile) {
  PictureShowParameters shape = FileShow("<GRADX-900-009>", 0);
  shape.sized = true;
  shape.divisionsX = 20;
  shape.divisionsY = 3;
  shape.delay = 1;
  ShowPictures(7, 7, shape);
  EXPECT_EQ(GetPictureInfo(7, 9), 1);  // a record, nothing drawn yet
  EXPECT_TRUE(g_PictureList.records[0].empty);
  UpdatePictures();
  EXPECT_TRUE(g_PictureList.records[0].empty);
  UpdatePictures();
  const PictureRecord& p = g_PictureList.records[0];
  EXPECT_FALSE(p.empty);
  EXPECT_EQ(p.shapeKind, 4);
  EXPECT_EQ(p.shapeParameter, 900009);
  EXPECT_EQ(GetPictureInfo(7, 2), 20);
  // A name that is no shape is reported and the picture goes.
  PictureShowParameters wrong = shape;
  wrong.name = "<STAR>";
  wrong.delay = 0;
  ShowPictures(8, 8, wrong);
  EXPECT_EQ(reports_.reports().size(), 1u);
  UpdatePictures();
  EXPECT_EQ(GetPictureInfo(8, 9), 0);
}

}  // namespace
