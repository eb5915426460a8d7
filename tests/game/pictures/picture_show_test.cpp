// Showing, moving and erasing image pictures and shapes over ranges, at once
// and after a delay, as the frames see them.

#include "game/pictures/picture_show.h"

#include <gtest/gtest.h>

#include <climits>

#include "game/pictures/picture_command_builders.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_info.h"
#include "game/pictures/picture_move_erase.h"
#include "game/pictures/picture_update.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsGraph.h"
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

TEST_F(PictureShowTest, ARangeOfTenThousandNumbersOrMoreIsReportedAndRefused) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0xFFFFFFu; });
  struct Case {
    std::int32_t first;
    std::int32_t last;
    std::string line2;
  };
  const Case cases[] = {
      {5, 10009, "5 - 10009"},
      {10009, 5, "10009 - 5"},
      // Ends read from variables may be anything: the distance must not
      // overflow on its way to the check.
      {INT_MIN, INT_MAX, "-2147483648 - 2147483647"},
  };
  for (const Case& c : cases) {
    reports_.ClearReports();
    ShowPictures(c.first, c.last, FileShow("a.png", 0));
    ASSERT_EQ(reports_.reports().size(), 1u) << c.line2;
    EXPECT_EQ(
        reports_.reports()[0].substr(0, reports_.reports()[0].find('|', 0)),
        "[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！");
    EXPECT_NE(reports_.reports()[0].find("|" + c.line2 + "|"), std::string::npos) << reports_.reports()[0];
    ASSERT_TRUE(g_PictureList.records.empty()) << c.line2;
  }
  // 9999 numbers apart is still one show.
  reports_.ClearReports();
  ShowPictures(1, 10000, FileShow("a.png", 0));
  EXPECT_TRUE(reports_.reports().empty());
  EXPECT_EQ(g_PictureList.records.size(), 10000u);
}

TEST_F(PictureShowTest, AnAnchorChangeDoesNotMoveThePicture) {
  WriteImage("b.png", 32, 48, [](int, int) { return 0xFFFFFFu; });
  PictureShowParameters show = FileShow("b.png", 0);
  show.x = 100;
  show.y = 100;
  ShowPictures(1, 1, show);
  UpdatePictures();
  // The same place by its centre, over 10 frames: the top-left corner stays.
  show.anchor = 1;
  show.x = 116;
  show.y = 124;
  show.frames = 10;
  ShowPictures(1, 1, show);
  for (int frame = 0; frame <= 10; ++frame) {
    const PictureGeometry g = WorkOutPictureGeometry(g_PictureList.records[0], false);
    EXPECT_EQ(g.left, 100) << frame;
    EXPECT_EQ(g.top, 100) << frame;
    UpdatePictures();
  }
  // A moving picture given another anchor goes on from where it is.
  show.anchor = 4;
  show.x = 200;
  show.y = 100;
  ShowPictures(1, 1, show);
  for (int frame = 0; frame < 5; ++frame) UpdatePictures();
  show.anchor = 0;
  ShowPictures(1, 1, show);
  const PictureGeometry g = WorkOutPictureGeometry(g_PictureList.records[0], false);
  // The show first counts the running change down one frame: 4 of 10 frames
  // left on the way from left 100 to left 200 - 32.
  EXPECT_EQ(g.left, static_cast<std::int32_t>(168 + (100 - 168) * 4 / 10.0));
}

TEST_F(PictureShowTest, ShapeNames) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t parameter;
    std::int32_t fill;
    bool reported;
  };
  // The parameter a record had before: 7.
  const Case cases[] = {
      {"<SQUARE>", 0, 7, 1, false},
      {"<SQUARE>FRAME", 0, 7, 0, false},
      {"<LINE>FRAME", 1, 7, 1, false},
      {"<CIRCLE>xFRAMEx", 2, 7, 0, false},
      {"<TRI-DOWN>", 3, 1, 1, false},
      {"<TRI-LEFT>FRAME", 3, 2, 0, false},
      {"<TRI-RIGHT>", 3, 3, 1, false},
      {"<TRI-UP>", 3, 4, 1, false},
      {"<TRI-up>", 3, 7, 1, true},
      {"<GRADX-999-000>", 4, 999000, 1, false},
      {"<GRADY-911-119>", 5, 911119, 1, false},
      {"<GRADX-12a-456>", 4, 12, 1, false},
  };
  for (const Case& c : cases) {
    reports_.ClearReports();
    ClearPictureList(g_PictureList, true);
    PictureShowParameters show = FileShow(c.name, 0);
    show.sized = true;
    PictureRecord& record = Insert(ConstructPictureRecord(1));
    record.shapeParameter = 7;
    BuildFilePicture(record, show);
    EXPECT_FALSE(record.erased) << c.name;
    EXPECT_EQ(record.shapeKind, c.kind) << c.name;
    EXPECT_EQ(record.shapeParameter, c.parameter) << c.name;
    EXPECT_EQ(record.shapeFill, c.fill) << c.name;
    EXPECT_EQ(reports_.reports().size(), c.reported ? 1u : 0u) << c.name;
  }
  // Names that are no shape: reported with the list of shapes, not shown.
  for (const char* name : {"<GRADX-999-00>", "<GRADX-999-0000>", "<STAR>", "<square>"}) {
    reports_.ClearReports();
    PictureShowParameters show = FileShow(name, 0);
    show.sized = true;
    PictureRecord& record = Insert(ConstructPictureRecord(2));
    BuildFilePicture(record, show);
    EXPECT_TRUE(record.erased) << name;
    ASSERT_EQ(reports_.reports().size(), 1u) << name;
    EXPECT_EQ(reports_.reports()[0].substr(0, reports_.reports()[0].find('|')),
              "[ピクチャ表示]対応する図形モードがありません　＞　FileName");
    ClearPictureList(g_PictureList, true);
  }
  // A window image shown on a record that was a shape is drawn as the image,
  // cut into its nine parts.
  WriteImage("win.png", 12, 12, [](int, int) { return 0x808080u; });
  PictureShowParameters shape = FileShow("<CIRCLE>", 0);
  shape.sized = true;
  ShowPictures(3, 3, shape);
  PictureShowParameters window = FileShow("win.png", 0);
  window.sized = true;
  ShowPictures(3, 3, window);
  EXPECT_EQ(g_PictureList.records[0].shapeKind, -1);
  EXPECT_EQ(g_PictureList.records[0].cellHandles[0].size(), 9u);
}

TEST_F(PictureShowTest, DivisionChecks) {
  WriteImage("c.png", 12, 12, [](int, int) { return 0xFFFFFFu; });
  struct Case {
    std::int32_t across;
    std::int32_t down;
    std::int32_t testPlay;
    bool shown;
    std::int32_t gridX;
    std::int32_t gridY;
    std::string report;
  };
  const Case cases[] = {
      {0, 2, 1, true, 1, 2, "[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ 1 が分割数(ｻｲｽﾞ)0以下です！ > 横0 縦2"},
      {3, -4, 1, true, 3, 1, "[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ 1 が分割数(ｻｲｽﾞ)0以下です！ > 横3 縦-4"},
      {0, 2, 0, true, 1, 2, ""},
      {100, 100, 0, false, 0, 0, "【エラー】ﾋﾟｸﾁｬ 1 の分割数が10000個以上です！ > 横100 縦100"},
      // The product is taken in 64 bits.
      {65536, 65536, 0, false, 0, 0, "【エラー】ﾋﾟｸﾁｬ 1 の分割数が10000個以上です！ > 横65536 縦65536"},
  };
  const std::int32_t savedTestPlay = g_TestPlay;
  for (const Case& c : cases) {
    g_TestPlay = c.testPlay;
    reports_.ClearReports();
    ClearPictureList(g_PictureList, true);
    PictureShowParameters show = FileShow("c.png", 0);
    show.divisionsX = c.across;
    show.divisionsY = c.down;
    ShowPictures(1, 1, show);
    const PictureRecord& record = g_PictureList.records[0];
    EXPECT_EQ(!record.erased, c.shown) << c.across << "x" << c.down;
    if (c.shown) {
      EXPECT_EQ(record.sizedWidth, c.gridX);
      EXPECT_EQ(record.sizedHeight, c.gridY);
      EXPECT_EQ(record.cellHandles[0].size(), static_cast<std::size_t>(c.gridX * c.gridY));
    }
    if (c.report.empty()) {
      EXPECT_TRUE(reports_.reports().empty());
    } else {
      ASSERT_EQ(reports_.reports().size(), 1u);
      EXPECT_EQ(reports_.reports()[0].substr(0, reports_.reports()[0].find('|')), c.report);
    }
  }
  g_TestPlay = savedTestPlay;
  // A sized picture's divisions are its size: no check.
  reports_.ClearReports();
  PictureShowParameters shape = FileShow("<SQUARE>", 0);
  shape.sized = true;
  shape.divisionsX = 200;
  shape.divisionsY = 100;
  ShowPictures(2, 2, shape);
  EXPECT_TRUE(reports_.reports().empty());
  EXPECT_EQ(GetPictureInfo(2, 2), 200);
}

TEST_F(PictureShowTest, AMapLinkedShowTakesTheScrollInWholePixels) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0xFFFFFFu; });
  g_CurrentMap.scrollX = 40;
  g_CurrentMap.scrollY = -6;
  PictureShowParameters show = FileShow("a.png", 0);
  show.blendCode = kPictureOnMapFlag;
  ShowPictures(1, 1, show);
  const PictureRecord& p = g_PictureList.records[0];
  EXPECT_TRUE(p.onMap);
  EXPECT_EQ(p.targetX, 40 + 10);
  EXPECT_EQ(p.targetY, 30 - 1);
  EXPECT_EQ(p.blendIndex, 0);
  // Positions read from variables may lie at the ends of the 32-bit range:
  // the scroll added to them stops there.
  show.x = INT_MAX;
  show.y = INT_MIN;
  ShowPictures(2, 2, show);
  EXPECT_EQ(g_PictureList.records[1].targetX, INT_MAX);
  EXPECT_EQ(g_PictureList.records[1].targetY, INT_MIN);
}

TEST_F(PictureShowTest, AFileShowOnAFourCornerPicture) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0xFFFFFFu; });
  WriteImage("b.png", 8, 4, [](int, int) { return 0xFF0000u; });
  PictureShowParameters corners = FileShow("a.png", 0);
  corners.corners = {10, 20, 50, 20, 10, 60, 50, 61};
  corners.zoomX = corners.zoomY = corners.angle = kKeepPictureValue;
  ShowPicturesFreeTransform(1, 1, corners);
  UpdatePictures();
  const PictureRecord& p = g_PictureList.records[0];
  ASSERT_TRUE(p.freeTransform);
  EXPECT_EQ(GetPictureInfo(1, 13), 10);
  EXPECT_EQ(GetPictureInfo(1, 20), 61);
  // The same file: the corners keep their shape, their centre (30, 40) goes
  // to (100, 100).
  ShowPictures(1, 1, [] {
    PictureShowParameters s = FileShow("a.png", 0);
    s.x = s.y = 100;
    return s;
  }());
  EXPECT_TRUE(p.freeTransform);
  EXPECT_EQ(p.cornerX, (std::array<double, 4>{80, 120, 80, 120}));
  EXPECT_EQ(p.cornerY, (std::array<double, 4>{80, 80, 120, 121}));
  UpdatePictures();
  // Another file: an ordinary picture at the corners' centre (the mean of
  // 80, 80, 120, 121 is 100.25), then shown at (40, 30).
  PictureShowParameters other = FileShow("b.png", 10);
  ShowPictures(1, 1, other);
  EXPECT_FALSE(p.freeTransform);
  EXPECT_EQ(p.previousX, 100);
  EXPECT_EQ(p.previousY, 100.25);
  EXPECT_EQ(p.targetX, 40);
}

TEST_F(PictureShowTest, AStringPictureStartsAgainOnEveryShow) {
  PictureShowParameters text = FileShow("Hello", 20);
  ShowStringPictures(4, 4, text);
  const PictureRecord& p = g_PictureList.records[0];
  EXPECT_TRUE(p.isString);
  EXPECT_EQ(p.textBlock.requestedText, "Hello");
  EXPECT_GT(p.cellWidth, 0);
  EXPECT_GT(p.cellHeight, 0);
  for (int i = 0; i < 20; ++i) UpdatePictures();
  EXPECT_EQ(GetPictureInfo(4, 5), 255);
  text.x = 90;
  ShowStringPictures(4, 4, text);
  EXPECT_EQ(p.previousOpacity, 0);
  EXPECT_EQ(p.previousX, 90);
  EXPECT_EQ(p.textBlock.originX, 90.0F);
}

// A show that fails (too many cells, a missing file, a name that is no
// shape) erases the picture; the file it showed until then is let go like
// that of any erased picture.
TEST_F(PictureShowTest, APictureErasedByAFailedShowReleasesItsFile) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0xFFFFFFu; });
  struct Case {
    const char* name;
    std::int32_t across;
    bool sized;
  };
  const Case cases[] = {{"a.png", 100, false}, {"missing.png", 1, false}, {"<STAR>", 1, true}};
  for (const Case& c : cases) {
    ShowPictures(1, 1, FileShow("a.png", 0));
    UpdatePictures();
    ASSERT_EQ(g_PictureImageCache.EntryCount(), 1u) << c.name;
    PictureShowParameters failing = FileShow(c.name, 0);
    failing.divisionsX = failing.divisionsY = c.across;
    failing.sized = c.sized;
    ShowPictures(1, 1, failing);
    UpdatePictures();
    EXPECT_TRUE(g_PictureList.records.empty()) << c.name;
    EXPECT_EQ(g_PictureImageCache.EntryCount(), 0u) << c.name;
  }
}

TEST_F(PictureShowTest, AFourCornerShowNowAndAfterADelayBuildTheSame) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0xFFFFFFu; });
  PictureShowParameters corners = FileShow("a.png", 12);
  corners.corners = {10, 20, 50, 20, 10, 60, 50, 61};
  corners.zoomX = corners.zoomY = corners.angle = kKeepPictureValue;
  corners.pattern = 1;
  corners.opacity = 200;
  ShowPicturesFreeTransform(1, 1, corners);
  corners.delay = 1;
  ShowPicturesFreeTransform(2, 2, corners);
  // Picture 1 has run one frame when picture 2's show comes due.
  UpdatePictures();
  UpdatePictures();
  const PictureRecord& now = g_PictureList.records[0];
  const PictureRecord& later = g_PictureList.records[1];
  ASSERT_TRUE(later.freeTransform);
  for (const PictureRecord* p : {&now, &later}) {
    // A fresh picture starts on its corners, from transparency, unturned.
    EXPECT_EQ(p->cornerX, (std::array<double, 4>{10, 50, 10, 50}));
    EXPECT_EQ(p->cornerY, (std::array<double, 4>{20, 20, 60, 61}));
    EXPECT_EQ(p->previousCornerX, p->cornerX);
    EXPECT_EQ(p->previousCornerY, p->cornerY);
    EXPECT_EQ(p->previousOpacity, 0);
    EXPECT_EQ(p->opacity, 200);
    EXPECT_EQ(p->previousAngle, 0);
    EXPECT_EQ(p->zoomX, 100);
    EXPECT_EQ(p->totalFrames, 12);
  }
  EXPECT_EQ(now.remainingFrames, 12 - 2);
  EXPECT_EQ(later.remainingFrames, 12 - 1);
}

// Every graph of the graphics layer counts toward its limit of 32000: a
// show whose cells would reach it is refused.
TEST_F(PictureShowTest, AShowWhoseCellsWouldReachTheGraphLimitIsRefused) {
  WriteImage("grid.png", 100, 100, [](int, int) { return 0xFFFFFFu; });
  const std::int32_t grids[][2] = {{99, 100}, {100, 99}, {98, 100}};
  for (std::int32_t i = 0; i < 3; ++i) {
    PictureShowParameters show = FileShow("grid.png", 0);
    show.divisionsX = grids[i][0];
    show.divisionsY = grids[i][1];
    ShowPictures(i + 1, i + 1, show);
    ASSERT_FALSE(g_PictureList.records.back().erased) << i;
  }
  const std::int64_t before = RuZiv::Graphics_Graph_Count();
  ASSERT_LT(before, 32000 - 100);
  PictureShowParameters show = FileShow("grid.png", 0);
  show.divisionsX = static_cast<std::int32_t>(32000 - before);
  ShowPictures(4, 4, show);
  EXPECT_TRUE(g_PictureList.records.back().erased);
  ASSERT_EQ(reports_.reports().size(), 1u);
  const std::string& report = reports_.reports()[0];
  EXPECT_EQ(report.substr(0, report.find('|')),
            "総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、"
            "ピクチャの分割数を減らしてください");
  // The position is the second line, the third is empty.
  EXPECT_EQ(report.back(), '|');
  // One fewer cell fits.
  reports_.ClearReports();
  show.divisionsX -= 1;
  ShowPictures(5, 5, show);
  EXPECT_FALSE(g_PictureList.records.back().erased);
}

}  // namespace
