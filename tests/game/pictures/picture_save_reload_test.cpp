// A picture list read from save data into the running game makes each
// picture's content again (images through the cache, shapes, texts laid
// out); read into a kept game state it makes none. A list as the picture
// commands leave it saves and loads back whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/variables/save_version.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_effects.h"
#include "game/pictures/picture_move_erase.h"
#include "game/pictures/picture_reload.h"
#include "game/pictures/picture_update.h"
#include "game/save/picture_list_save.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace {

using picture_test::PictureTest;

class PictureSaveReloadTest : public PictureTest {
 protected:
  PictureSaveReloadTest() : savedVersion_(g_SaveVersion) { g_SaveVersion = kSaveFormatVersion; }
  ~PictureSaveReloadTest() override { g_SaveVersion = savedVersion_; }

  static std::vector<std::uint8_t> Saved() {
    PictureList list;
    PictureRecord image = ConstructPictureRecord(1);
    image.fileName = "a.png";
    image.sizedWidth = 2;
    image.sizedHeight = 1;
    image.opacity = 255;
    image.targetX = 30;
    PictureRecord shape = ConstructPictureRecord(2);
    shape.fileName = "<SQUARE>";
    shape.isSized = true;
    shape.sizedWidth = 50;
    shape.sizedHeight = 20;
    shape.shapeKind = 0;
    PictureRecord text = ConstructPictureRecord(3);
    text.isString = true;
    text.textBlock.text = "AB";
    PictureRecord missing = ConstructPictureRecord(4);
    missing.fileName = "gone.png";
    list.records = {image, shape, text, missing};
    DataWriter save;
    WritePictureList(list, save);
    return save.bytes();
  }

  game_test_support::ReportRecorder reports_;

 private:
  std::int16_t savedVersion_;
};

TEST_F(PictureSaveReloadTest, ALiveLoadMakesEachPicturesContentAgain) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0x00FF00u; });
  g_SystemState.defaultTextSpeed = 7;
  DataBuffer buffer;
  buffer.Assign(Saved());
  ASSERT_TRUE(ReadPictureList(g_PictureList, buffer, true));
  ASSERT_EQ(g_PictureList.records.size(), 4u);
  const PictureRecord& image = g_PictureList.records[0];
  EXPECT_FALSE(image.empty);
  EXPECT_EQ(image.imageHandle, g_PictureImageCache.imageHandles[0]);
  EXPECT_EQ(image.cellHandles[0].size(), 2u);
  EXPECT_EQ(image.cellWidth, 4);
  EXPECT_FALSE(g_PictureList.records[1].empty);  // a shape needs no file
  EXPECT_EQ(g_PictureList.records[1].sizedWidth, 50);
  const PictureRecord& text = g_PictureList.records[2];
  EXPECT_FALSE(text.empty);
  EXPECT_EQ(text.textBlock.typingSpeed, 7.0);
  EXPECT_GT(text.cellWidth, 0);
  EXPECT_GT(text.cellHeight, 0);
  EXPECT_TRUE(g_PictureList.records[3].empty);  // reported, kept, not drawn
  EXPECT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(g_PictureList.indexedCount, 4);
  DrawPicturesInRange(0);
  EXPECT_EQ(Pixel(31, 1), 0x00FF00u);
}

TEST_F(PictureSaveReloadTest, AKeptStateIsReadWithoutImages) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0x00FF00u; });
  PictureList kept;
  DataBuffer buffer;
  buffer.Assign(Saved());
  ASSERT_TRUE(ReadPictureList(kept, buffer));
  for (const PictureRecord& p : kept.records) EXPECT_TRUE(p.empty);
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 0u);
  EXPECT_TRUE(reports_.reports().empty());
}

// A copy onto a picture that is still fading out puts the copy in front of
// it, and both stay until the fade ends: the save holds the number twice in
// a row, and the load takes it back as it was.
TEST_F(PictureSaveReloadTest, ACopyOntoAFadingPictureLoadsBackAndFadesOnAfterTheLoad) {
  WriteImage("a.png", 8, 4, [](int, int) { return 0x00FF00u; });
  WriteImage("b.png", 8, 4, [](int, int) { return 0xFF0000u; });
  ShowImage(3, "a.png", 0, 0);
  ShowImage(11, "b.png", 40, 0);
  ErasePictures(11, 11, 30, 0, 0);
  ApplyPictureEffect(10, 12, kPictureCopyToRange, 3, 0, 0, 0);
  const auto described = [] {
    std::vector<std::string> pictures;
    for (const PictureRecord& p : g_PictureList.records)
      pictures.push_back(std::to_string(p.number) + " " + p.fileName);
    return pictures;
  };
  const std::vector<std::string> copied = {"3 a.png", "10 a.png", "11 a.png", "11 b.png", "12 a.png"};
  ASSERT_EQ(described(), copied);

  DataWriter save;
  WritePictureList(g_PictureList, save);
  ClearPictureList(g_PictureList, true);
  DataBuffer buffer;
  buffer.Assign(save.bytes());
  ASSERT_TRUE(ReadPictureList(g_PictureList, buffer, true));
  EXPECT_FALSE(buffer.damaged());
  EXPECT_EQ(buffer.remaining(), 0);
  EXPECT_EQ(described(), copied);
  DataWriter again;
  WritePictureList(g_PictureList, again);
  EXPECT_EQ(again.bytes(), save.bytes());

  for (int frame = 0; frame < 40; ++frame) UpdatePictures();
  EXPECT_EQ(described(), (std::vector<std::string>{"3 a.png", "10 a.png", "11 a.png", "12 a.png"}));
  EXPECT_TRUE(reports_.reports().empty());
}

// A grid read from a save, or kept on a record through a reload that makes
// new graphs, meets the limits a show's grid meets: a 400 x 300 grid would
// make 120,000 graphs. It is reported, makes no cache entry and leaves the
// picture without an image; a grid within the limits loads as before.
TEST_F(PictureSaveReloadTest, GridsFromASaveOrAReloadMeetTheShowsLimits) {
  WriteImage("big.png", 400, 300, [](int x, int y) { return static_cast<std::uint32_t>(x * 256 + y); });
  struct Case {
    const char* name;
    std::int32_t across;
    std::int32_t down;
    bool loads;
  };
  const Case cases[] = {{"too many cells", 400, 300, false}, {"within the limits", 4, 2, true}};
  const auto picture = [](const Case& c) {
    PictureRecord p = ConstructPictureRecord(1);
    p.fileName = "big.png";
    p.sizedWidth = c.across;
    p.sizedHeight = c.down;
    p.opacity = 255;
    p.empty = false;
    return p;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t graphsBefore = RuZiv::Graphics_Graph_Count();
    PictureList saved;
    saved.records = {picture(c)};
    DataWriter save;
    WritePictureList(saved, save);
    DataBuffer buffer;
    buffer.Assign(save.bytes());
    ASSERT_TRUE(ReadPictureList(g_PictureList, buffer, true));
    EXPECT_EQ(g_PictureList.records[0].empty, !c.loads);
    EXPECT_EQ(g_PictureImageCache.EntryCount(), c.loads ? 1u : 0u);
    EXPECT_EQ(RuZiv::Graphics_Graph_Count() - graphsBefore, c.loads ? 1 + c.across * c.down : 0);
    EXPECT_EQ(reports_.reports().size(), c.loads ? 0u : 1u);
    ClearPictureList(g_PictureList, true);

    // A reload that makes new graphs gives every record its grid again.
    Insert(picture(c));
    RePictureControl(g_PictureList, 1);
    EXPECT_EQ(g_PictureList.records[0].empty, !c.loads);
    EXPECT_EQ(g_PictureImageCache.EntryCount(), c.loads ? 1u : 0u);
    EXPECT_EQ(RuZiv::Graphics_Graph_Count() - graphsBefore, c.loads ? 1 + c.across * c.down : 0);
    EXPECT_EQ(reports_.reports().size(), c.loads ? 0u : 2u);
    ClearPictureList(g_PictureList, true);
    reports_.ClearReports();
  }
}

}  // namespace
